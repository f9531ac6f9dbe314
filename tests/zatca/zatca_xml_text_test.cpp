// The pretty text must survive a canonical (C14N 1.1) rewrite byte for byte: the invoice hash is
// taken over it and a verifier takes it over the canonical form.
#include "korvi_shared/zatca/xml_element.h"
#include "korvi_shared/zatca/zatca_error.h"
#include "tests/zatca/zatca_test_support.h"

#include <gtest/gtest.h>
#include <libxml/c14n.h>

using namespace korvi;

namespace {

// The null node set takes in the whole document. Malformed input gives a marker text instead of an
// exception, so the comparison fails and shows it.
std::string c14n(const std::string& xml) {
    xmlDocPtr doc = xmlReadMemory(xml.data(), int(xml.size()), nullptr, "UTF-8", XML_PARSE_NONET);
    if (!doc) return "<not well-formed>";
    xmlChar* out = nullptr;
    const int n = xmlC14NDocDumpMemory(doc, nullptr, XML_C14N_1_1, nullptr, 0, &out);
    std::string s(reinterpret_cast<char*>(out), size_t(n));
    xmlFree(out);
    xmlFreeDoc(doc);
    return s;
}

}  // namespace

// Attributes keep the order they were set in, and a missing value is written as a closed tag while
// an empty one gets a pair of tags. C14N would sort b after a and open up the closed tag, so this
// text is only checked for layout, not against c14n.
TEST(ZatcaXmlText, PrettyTextLayout) {
    XmlElement root("r");
    root.setAttribute("xmlns", "urn:x").setAttribute("b", "1").setAttribute("a", "2");
    root.addText("empty", "");
    root.addText("absent", std::nullopt);
    XmlElement& inner = root.add("inner");
    inner.addText("name", "  two   words\there  ");
    inner.addText("blank", " \n\t ");
    EXPECT_EQ(prettyDocument(root),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<r xmlns=\"urn:x\" b=\"1\" a=\"2\">\n"
              "    <empty></empty>\n"
              "    <absent/>\n"
              "    <inner>\n"
              "        <name>two words here</name>\n"
              "        <blank></blank>\n"
              "    </inner>\n"
              "</r>");
}

TEST(ZatcaXmlText, AwkwardTextIsWrittenAsItsCanonicalForm) {
    struct Case {
        std::string text;
        std::string written;
    };
    // Some literals are split because a hex escape swallows every hex digit after it: "\x07and"
    // would read the a as part of the number. Vertical tab and form feed act as whitespace and
    // become one space, whereas other control characters vanish; a broken UTF-8 byte becomes
    // U+FFFD.
    const std::vector<Case> cases = {
        {"قلم  أزرق", "قلم أزرق"},
        {"A & B <c> \"q\" 'a'", "A &amp; B &lt;c&gt; \"q\" 'a'"},
        {"]]> end", "]]&gt; end"},
        {"bell\x07" "and\x01" "nul", "bellandnul"},      // not XML characters: dropped
        {"c1\xC2\x80" "del\x7F", "c1\xC2\x80" "del\x7F"},  // XML characters, written as they are
        {"line\r\nbreak\x0B\x0C" "x", "line break x"},
        {"bad\xFF" "utf8", "bad\xEF\xBF\xBD" "utf8"},
        {"\xEF\xBF\xBE" "nonchar", "nonchar"},
        {"", ""},
        {"   ", ""},
    };
    for (const auto& c : cases) {
        XmlElement root("Invoice");
        // Attributes follow other escaping rules than element text: C14N escapes the double quote
        // there and leaves > bare. Each case therefore passes through both places.
        root.setAttribute("xmlns:cbc", "urn:cbc").setAttribute("note", "tab\there \"q\" & <x> \n" + c.text);
        root.addText("cbc:Name", c.text);
        root.addText("cbc:Empty", "");
        // prettyText is used because C14N output has no XML declaration.
        const std::string text = prettyText(root);
        EXPECT_NE(text.find("<cbc:Name>" + c.written + "</cbc:Name>"), std::string::npos) << text;
        // This is also the only check on how the attribute was written.
        EXPECT_EQ(c14n(text), text) << c.text;
    }
}

TEST(ZatcaXmlText, ParsingKeepsStructureAndTextAndWritesTheSameText) {
    XmlElement root("Invoice");
    root.setAttribute("xmlns", "urn:i").setAttribute("xmlns:cbc", "urn:cbc");
    // The text holds a literal "&amp;", so its ampersand must be escaped again and survive parsing
    // as text.
    root.addText("cbc:A", "x &amp; > y");
    root.addText("cbc:B", "");
    root.add("cbc:C").addText("cbc:D", "عميل").setAttribute("k", "v\"w");
    const std::string text = prettyDocument(root);
    // Indentation taken in as content, or an escape undone twice, would change the second text.
    EXPECT_EQ(prettyDocument(parseXml(text)), text);
    EXPECT_THROW(parseXml("<a><b></a>"), ZatcaError);
}
