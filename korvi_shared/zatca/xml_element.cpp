/*
 * Holds a small XML tree and turns it into text of a fixed form and back. Writing runs recursively
 * through writeElement, which sends text through the normaliser and attribute values through their
 * own escaper; both read their input with the same UTF-8 decoder. Reading goes through libxml2:
 * parseXml parses, fromLibxml copies the nodes into XmlElement values, and the libxml2 document is
 * freed afterwards. Text is stored in the tree as given and is normalised when it is written.
 */
#include "korvi_shared/zatca/xml_element.h"

#include "korvi_shared/zatca/zatca_error.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <cstdint>
#include <cstdio>

namespace korvi {

// Appends without looking for the name, so a name set twice is written twice. The order of the
// calls is the order in the output.
XmlElement& XmlElement::setAttribute(std::string name, std::string value) {
    _attributes.emplace_back(std::move(name), std::move(value));
    return *this;
}

XmlElement& XmlElement::setText(std::string text) {
    _text = std::move(text);
    return *this;
}

XmlElement& XmlElement::add(std::string name) {
    _children.emplace_back(std::move(name));
    return _children.back();
}

// An empty string still counts as text: the child is then written with an opening and a closing
// tag, while an absent value gives a self-closed element.
XmlElement& XmlElement::addText(std::string name, std::optional<std::string> text) {
    XmlElement& child = add(std::move(name));
    if (text) child.setText(std::move(*text));
    return child;
}

XmlElement& XmlElement::append(XmlElement child) {
    _children.push_back(std::move(child));
    return _children.back();
}

void XmlElement::insert(size_t index, XmlElement child) {
    // An index past the end means append, which keeps the iterator below inside the vector.
    if (index > _children.size()) index = _children.size();
    _children.insert(_children.begin() + long(index), std::move(child));
}

std::string XmlElement::localName() const {
    const auto colon = _name.find(':');
    return colon == std::string::npos ? _name : _name.substr(colon + 1);
}

// Compares the whole name, prefix included, and looks at direct children alone. The pointer goes
// stale once the child list changes.
const XmlElement* XmlElement::firstChild(const std::string& name) const {
    for (const auto& c : _children)
        if (c._name == name) return &c;
    return nullptr;
}

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Decodes one UTF-8 sequence at `i`; malformed input yields U+FFFD and consumes one byte.
char32_t decodeUtf8(const std::string& s, size_t& i) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    if (b0 < 0x80) {
        ++i;
        return b0;
    }
    int len = 0;
    char32_t cp = 0;
    if ((b0 & 0xE0) == 0xC0) len = 2, cp = b0 & 0x1F;
    else if ((b0 & 0xF0) == 0xE0) len = 3, cp = b0 & 0x0F;
    else if ((b0 & 0xF8) == 0xF0) len = 4, cp = b0 & 0x07;
    else {
        ++i;
        return kReplacement;
    }
    // A sequence cut off by the end of the string costs one byte, and the bytes after it are
    // decoded again on their own.
    if (i + size_t(len) > s.size()) {
        ++i;
        return kReplacement;
    }
    for (int k = 1; k < len; ++k) {
        const auto b = static_cast<unsigned char>(s[i + size_t(k)]);
        if ((b & 0xC0) != 0x80) {
            ++i;
            return kReplacement;
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    // Refuses forms longer than needed, surrogates and values past U+10FFFF. The bytes C0 AF would
    // give 0x2F with a length of 2; as that is below 0x80 they are not read as a slash but become
    // two U+FFFD, one for each byte.
    const bool overlong = (len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000);
    if (overlong || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++i;
        return kReplacement;
    }
    i += size_t(len);
    return cp;
}

// Expects a code point as decodeUtf8 gives it. U+00E9 takes two bytes: 0xC0 | 3 is C3, and 0x80 |
// 0x29 is A9.
void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out.push_back(char(cp));
    } else if (cp < 0x800) {
        out.push_back(char(0xC0 | (cp >> 6)));
        out.push_back(char(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(char(0xE0 | (cp >> 12)));
        out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(char(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(char(0xF0 | (cp >> 18)));
        out.push_back(char(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(char(0x80 | (cp & 0x3F)));
    }
}

// Wider than the white space of XML itself. Vertical tab and form feed count as well, so they
// separate words, although isXmlChar would drop them.
bool isWhiteSpace(char32_t c) {
    return c == ' ' || (c >= 0x09 && c <= 0x0D) || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) ||
           c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000 || c == 0xFEFF;
}

// Characters of the XML 1.0 production Char (tab, line feed and carriage return included).
bool isXmlChar(char32_t c) {
    return c == 0x09 || c == 0x0A || c == 0x0D || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}

// Upper-case hex without padding, the way canonical XML writes such references: a line feed gets
// the single digit A.
void appendReference(std::string& out, unsigned c) {
    char buf[16];
    const int n = std::snprintf(buf, sizeof buf, "&#x%X;", c);
    out.append(buf, size_t(n));
}

// The next character of `s` at `i`; ASCII, the bulk of an invoice, without the decoder.
char32_t nextChar(const std::string& s, size_t& i) {
    const auto b = static_cast<unsigned char>(s[i]);
    if (b < 0x80) {
        ++i;
        return b;
    }
    return decodeUtf8(s, i);
}

// Calls `emit` with each character of the normalised text (see normaliseXmlText).
template <typename Emit>
void forEachNormalisedChar(const std::string& text, Emit&& emit) {
    // A space is held back until another character follows, so a run at the end vanishes, and
    // `written` keeps a run at the start from counting. " a  b " emits a, one space, b.
    bool pendingSpace = false;
    bool written = false;
    for (size_t i = 0; i < text.size();) {
        const char32_t c = nextChar(text, i);
        if (isWhiteSpace(c)) {
            pendingSpace = written;
            continue;
        }
        // A dropped character leaves the pending space as it is, so spaces on both sides of it
        // still merge into one.
        if (!isXmlChar(c)) continue;
        if (pendingSpace) emit(U' ');
        pendingSpace = false;
        written = true;
        emit(c);
    }
}

// The normalised text, escaped, appended to `out`.
void appendTextContent(std::string& out, const std::string& text) {
    forEachNormalisedChar(text, [&out](char32_t c) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            default: appendUtf8(out, c);
        }
    });
}

// The value with characters that XML cannot carry dropped and broken UTF-8 replaced, escaped.
void appendAttributeValue(std::string& out, const std::string& value) {
    for (size_t i = 0; i < value.size();) {
        const char32_t c = nextChar(value, i);
        if (!isXmlChar(c)) continue;
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '"': out += "&quot;"; break;
            // A parser turns a raw tab or line break inside an attribute into a space, so these go
            // out as references and survive being read back.
            case '\t':
            case '\n':
            case '\r': appendReference(out, unsigned(c)); break;
            default: appendUtf8(out, c);
        }
    }
}

// Writes no line feed after its own end; the parent places the breaks between its children, which
// is why the root ends without one.
void writeElement(std::string& out, const XmlElement& e, int depth) {
    out.append(size_t(depth) * 4, ' ');
    out.push_back('<');
    out += e.name();
    for (const auto& [name, value] : e.attributes()) {
        out.push_back(' ');
        out += name;
        out += "=\"";
        appendAttributeValue(out, value);
        out.push_back('"');
    }
    // Children win over text: an element that has both writes its children and leaves its text
    // out, as text between indented children would change the fixed form.
    if (!e.children().empty()) {
        out.push_back('>');
        for (const auto& c : e.children()) {
            out.push_back('\n');
            writeElement(out, c, depth + 1);
        }
        out.push_back('\n');
        out.append(size_t(depth) * 4, ' ');
    } else if (e.text()) {
        out.push_back('>');
        appendTextContent(out, *e.text());
    } else {
        out += "/>";
        return;
    }
    out += "</";
    out += e.name();
    out.push_back('>');
}

}  // namespace

std::string normaliseXmlText(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    forEachNormalisedChar(text, [&out](char32_t c) { appendUtf8(out, c); });
    return out;
}

// Neither normalises nor drops anything, so text has to pass normaliseXmlText first to match what
// writeElement gives. Going byte by byte works because each byte of a multi-byte UTF-8 sequence is
// 0x80 or above and cannot be taken for one of these characters.
std::string escapeXmlText(const std::string& text) {
    std::string out;
    out.reserve(text.size() + 8);
    for (char ch : text) {
        switch (ch) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '\r': out += "&#xD;"; break;
            default: out.push_back(ch);
        }
    }
    return out;
}

std::string escapeXmlAttribute(const std::string& value) {
    std::string out;
    out.reserve(value.size() + 8);
    appendAttributeValue(out, value);
    return out;
}

void appendPrettyText(std::string& out, const XmlElement& element, int depth) { writeElement(out, element, depth); }

std::string prettyText(const XmlElement& element) {
    std::string out;
    out.reserve(4096);
    writeElement(out, element, 0);
    return out;
}

std::string prettyDocument(const XmlElement& root) {
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    out.reserve(65536);
    writeElement(out, root, 0);
    return out;
}

namespace {

// libxml2 keeps the prefix apart from the local name, so it is joined on again here. A default
// namespace has no prefix and leaves the bare name.
std::string qualifiedName(const xmlNode* node) {
    const auto* local = reinterpret_cast<const char*>(node->name);
    if (node->ns && node->ns->prefix) return std::string(reinterpret_cast<const char*>(node->ns->prefix)) + ":" + local;
    return local;
}

XmlElement fromLibxml(const xmlNode* node) {
    XmlElement e(qualifiedName(node));
    // libxml2 holds namespace declarations in a list of their own, so in the tree they come before
    // the ordinary attributes, whatever their order in the source.
    for (const xmlNs* ns = node->nsDef; ns; ns = ns->next) {
        const std::string href = ns->href ? reinterpret_cast<const char*>(ns->href) : "";
        if (ns->prefix) e.setAttribute("xmlns:" + std::string(reinterpret_cast<const char*>(ns->prefix)), href);
        else e.setAttribute("xmlns", href);
    }
    for (const xmlAttr* a = node->properties; a; a = a->next) {
        // Returns a new string with the references resolved; it belongs to this loop and goes back
        // through xmlFree once copied.
        xmlChar* v = xmlNodeGetContent(reinterpret_cast<const xmlNode*>(a));
        std::string name = reinterpret_cast<const char*>(a->name);
        if (a->ns && a->ns->prefix) name = std::string(reinterpret_cast<const char*>(a->ns->prefix)) + ":" + name;
        e.setAttribute(std::move(name), v ? reinterpret_cast<const char*>(v) : "");
        xmlFree(v);
    }
    std::string text;
    for (const xmlNode* c = node->children; c; c = c->next) {
        if (c->type == XML_ELEMENT_NODE) e.append(fromLibxml(c));
        else if ((c->type == XML_TEXT_NODE || c->type == XML_CDATA_SECTION_NODE) && c->content)
            text += reinterpret_cast<const char*>(c->content);
    }
    // An element with children loses the text collected around them. A childless one gets a text
    // even if it is empty, so an element read as self-closed is written back with a closing tag.
    if (e.children().empty()) e.setText(std::move(text));
    return e;
}

}  // namespace

XmlElement parseXml(const std::string& text) {
    // The flags keep libxml2 off the network and stop it from printing its messages; a failure
    // shows as a null document and leaves here as an exception.
    xmlDoc* doc = xmlReadMemory(text.data(), int(text.size()), nullptr, "UTF-8", XML_PARSE_NONET | XML_PARSE_NOERROR |
                                                                                      XML_PARSE_NOWARNING);
    if (!doc) throw ZatcaError("The invoice XML could not be read");
    const xmlNode* root = xmlDocGetRootElement(doc);
    if (!root) {
        xmlFreeDoc(doc);
        throw ZatcaError("The invoice XML has no root element");
    }
    // The tree holds copies of the strings, so the document can be freed before the tree is
    // returned.
    XmlElement out = fromLibxml(root);
    xmlFreeDoc(doc);
    return out;
}

}  // namespace korvi
