#pragma once
// A small XML tree with one fixed text form (the "pretty text"): the invoice hash is taken over
// text, so the indentation, escaping and element order written here are part of the e-invoice.
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace korvi {

class XmlElement {
public:
    explicit XmlElement(std::string name) : _name(std::move(name)) {}

    const std::string& name() const { return _name; }
    const std::vector<std::pair<std::string, std::string>>& attributes() const { return _attributes; }
    const std::vector<XmlElement>& children() const { return _children; }
    std::vector<XmlElement>& children() { return _children; }
    // Absent text and no children: the element is written self-closed.
    const std::optional<std::string>& text() const { return _text; }

    XmlElement& setAttribute(std::string name, std::string value);
    XmlElement& setText(std::string text);
    // Appends a child and returns it (a reference valid until the next append to this element).
    XmlElement& add(std::string name);
    // Appends a child holding text; an absent value leaves the child without content.
    XmlElement& addText(std::string name, std::optional<std::string> text);
    XmlElement& append(XmlElement child);
    void insert(size_t index, XmlElement child);

    // Local name without the prefix ("cbc:ID" -> "ID").
    std::string localName() const;
    const XmlElement* firstChild(const std::string& name) const;

private:
    std::string _name;
    std::vector<std::pair<std::string, std::string>> _attributes;
    std::optional<std::string> _text;
    std::vector<XmlElement> _children;
};

// Text content as written: surrounding white space removed, inner runs of white space made one
// space, characters that XML 1.0 cannot carry dropped and broken UTF-8 replaced by U+FFFD.
std::string normaliseXmlText(const std::string& text);
// Escaping of text content and attribute values so that a canonical (C14N 1.1) rewrite of the
// parsed document gives the very same bytes.
std::string escapeXmlText(const std::string& normalisedText);
std::string escapeXmlAttribute(const std::string& value);

// The element and its descendants, the element at depth 0, four spaces per level, lines joined
// by a line feed, no line feed at the end.
std::string prettyText(const XmlElement& element);
// The pretty text of the element standing at `depth`, appended to `out`.
void appendPrettyText(std::string& out, const XmlElement& element, int depth);
// The declaration line, a line feed and the root's pretty text.
std::string prettyDocument(const XmlElement& root);

// Parses XML text into a tree: white space between elements is dropped, an element without
// children holds its (normalised) text, which is empty for an empty element. Throws ZatcaError
// on text that is not well-formed.
XmlElement parseXml(const std::string& text);

}  // namespace korvi
