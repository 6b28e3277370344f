/*
 * Tests the XML reader through parseText, parseBuffer and parseFile. Each test parses a literal
 * document and checks the parts the content loader relies on: the element tree with its same-name,
 * group-head and document-order links, gathered text, decoded references and entities, attribute
 * white space set by the declared type, declared defaults, error messages with their line, and
 * bounds on entity expansion. A parse error does not throw away what was read before it, so
 * several tests check both the error text and the part of the tree that was kept.
 */
#include "content/XmlReader.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>

namespace bf {
namespace {

// EXPECT_NE rather than ASSERT_NE, because a gtest assertion can only return from a function that
// returns void, and this one returns the document.
std::unique_ptr<XmlDocument> parse(std::string_view text)
{
    auto doc = XmlDocument::parseText(text);
    EXPECT_NE(doc, nullptr);
    return doc;
}

std::string attr(const XmlElement* e, const char* name)
{
    const char* v = e != nullptr ? e->attribute(name) : nullptr;
    return v != nullptr ? v : "<none>";
}

TEST(XmlReader, BuildsTreeWithAllLinks)
{
    const auto doc = parse(
        "<?xml version=\"1.0\"?>\n"
        "<InstDef V=\"210\" Empty=''>\n"
        "  <Instrument Id=\"1\"><Sound Group=\"1\"/></Instrument>\n"
        "  <Other/>\n"
        "  <Instrument Id='2'/>\n"
        "  <Third/>\n"
        "</InstDef>\n");
    ASSERT_EQ(doc->error(), "");
    const XmlElement* root = doc->root();
    EXPECT_STREQ(root->name(), "InstDef");
    EXPECT_EQ(attr(root, "V"), "210");
    EXPECT_EQ(attr(root, "Empty"), "");
    EXPECT_EQ(attr(root, "Missing"), "<none>");
    // Only the two written attributes are counted, in the order they were written, so index 1 is
    // Empty.
    EXPECT_EQ(root->attributeCount(), 2u);
    EXPECT_STREQ(root->attributeAt(1).name, "Empty");

    // Same-name walk visits only the Instrument elements.
    const XmlElement* first = root->firstChild();
    ASSERT_NE(first, nullptr);
    // Elements of one name form one group even when other elements lie between them; nextSameName
    // walks that group and skips Other.
    const XmlElement* second = first->nextSameName();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(attr(second, "Id"), "2");
    EXPECT_EQ(second->nextSameName(), nullptr);

    // Group heads: Instrument -> Other -> Third.
    const XmlElement* other = first->nextSibling();
    ASSERT_NE(other, nullptr);
    EXPECT_STREQ(other->name(), "Other");
    ASSERT_NE(other->nextSibling(), nullptr);
    EXPECT_STREQ(other->nextSibling()->name(), "Third");
    // The second Instrument can only be reached through nextSameName from the first one.
    EXPECT_EQ(second->nextSibling(), nullptr);  // not a group head

    // Document order and parents.
    EXPECT_EQ(first->nextInOrder(), other);
    EXPECT_EQ(other->nextInOrder(), second);
    EXPECT_STREQ(second->nextInOrder()->name(), "Third");
    EXPECT_EQ(first->firstChild()->parent(), first);
    EXPECT_EQ(first->parent(), root);
    // child returns the first direct child of that name, which is the same node that the head
    // chain reaches.
    EXPECT_EQ(root->child("Third"), other->nextSibling());
    EXPECT_EQ(root->child("Nope"), nullptr);

    // The XML declaration is kept as a processing instruction: its target is "xml" and the text
    // after the target is its data.
    ASSERT_EQ(doc->processingInstructions().size(), 1u);
    EXPECT_STREQ(doc->processingInstructions()[0].target, "xml");
    EXPECT_STREQ(doc->processingInstructions()[0].data, "version=\"1.0\"");
}

TEST(XmlReader, TextCollectsCharacterDataAndCData)
{
    // The text is only the element's own character data: the child b and the comment are skipped,
    // and CDATA is copied as written, so the &amp; inside it stays undecoded.
    const auto doc = parse("<a>one<b>inner</b>two<![CDATA[<&amp;>]]>three<!-- no --></a>");
    ASSERT_EQ(doc->error(), "");
    EXPECT_STREQ(doc->root()->text(), "onetwo<&amp;>three");
    EXPECT_STREQ(doc->root()->firstChild()->text(), "inner");
    // An empty element gives an empty string, not null.
    EXPECT_STREQ(parse("<a/>")->root()->text(), "");
}

struct DecodeCase
{
    const char* raw;
    const char* decoded;
};

class XmlDecoding : public testing::TestWithParam<DecodeCase>
{};

// Each case is decoded once in an attribute value and once in element text, so both decoding paths
// must give the same result.
TEST_P(XmlDecoding, InAttributeAndText)
{
    const DecodeCase c = GetParam();
    const auto doc = parse(std::string("<a v=\"") + c.raw + "\">" + c.raw + "</a>");
    ASSERT_EQ(doc->error(), "") << c.raw;
    EXPECT_EQ(attr(doc->root(), "v"), c.decoded);
    EXPECT_STREQ(doc->root()->text(), c.decoded);
}

// Character references are written out as UTF-8, which is why &#x20AC; becomes three bytes and
// &#x1F600; becomes four. &#0;, &#x110000;, an empty or non-numeric reference, and a reference
// without its closing semicolon all stay as written.
INSTANTIATE_TEST_SUITE_P(
    References, XmlDecoding,
    testing::Values(DecodeCase{"&amp;", "&"}, DecodeCase{"&#65;", "A"},
                    DecodeCase{"&#x20AC;", "\xE2\x82\xAC"}, DecodeCase{"&#xe9;", "\xC3\xA9"},
                    DecodeCase{"&#x1F600;", "\xF0\x9F\x98\x80"},
                    DecodeCase{"&lt;&gt;&apos;&quot;", "<>'\""},
                    // A decoded ampersand is final: it does not start a new reference.
                    DecodeCase{"&amp;lt;", "&lt;"}, DecodeCase{"&amp;#65;", "&#65;"},
                    // Not references (or not valid ones): kept as written.
                    DecodeCase{"&nosuch;", "&nosuch;"}, DecodeCase{"a & b", "a & b"},
                    DecodeCase{"&#;", "&#;"}, DecodeCase{"&#x;", "&#x;"},
                    DecodeCase{"&#12a;", "&#12a;"}, DecodeCase{"&#0;", "&#0;"},
                    DecodeCase{"&#x110000;", "&#x110000;"}, DecodeCase{"&#65", "&#65"},
                    DecodeCase{"&amp", "&amp"}, DecodeCase{"100%", "100%"}));

TEST(XmlReader, LineEndsBecomeLineFeeds)
{
    // CRLF and a lone CR each become one LF. The "\n\r" at the end counts as two line ends, which
    // gives the double LF. The CRLF after </a> lies outside the root.
    const auto doc = parse("<a v=\"x\r\ny\">1\r\n2\r3\n\r</a>\r\n");
    ASSERT_EQ(doc->error(), "");
    EXPECT_STREQ(doc->root()->text(), "1\n2\n3\n\n");
    // In an attribute value every white-space character becomes a space.
    EXPECT_EQ(attr(doc->root(), "v"), "x y");
}

// An NMTOKENS attribute is trimmed and its runs of white space shrink to one space. A CDATA
// attribute, or one that was never declared, only has each white-space character turned into a
// space.
TEST(XmlReader, AttributeWhiteSpaceDependsOnDeclaredType)
{
    const auto doc = parse(
        "<!DOCTYPE a [\n"
        "  <!ATTLIST a tok NMTOKENS #IMPLIED plain CDATA #IMPLIED>\n"
        "]>\n"
        "<a tok=\"  x \t\n y  \" plain=\"  x \t y  \" other=\" p\tq \"/>");
    ASSERT_EQ(doc->error(), "");
    EXPECT_EQ(attr(doc->root(), "tok"), "x y");
    EXPECT_EQ(attr(doc->root(), "plain"), "  x   y  ");
    EXPECT_EQ(attr(doc->root(), "other"), " p q ");
}

TEST(XmlReader, DeclaredDefaultsAreFoundByLookup)
{
    // Defaults are given out by attribute() but are not counted by attributeCount, since the first
    // s writes no attributes. A #REQUIRED attribute has no value. The first ATTLIST for kind
    // binds. The ID default is trimmed.
    const auto doc = parse(
        "<!DOCTYPE r [\n"
        "  <!ELEMENT r ANY>\n"
        "  <!ATTLIST s kind (x|y) \"y\" fixed CDATA #FIXED 'f&amp;g' req CDATA #REQUIRED>\n"
        "  <!ATTLIST s kind CDATA \"ignored: the first declaration binds\">\n"
        "  <!ATTLIST t note NOTATION (n1|n2) #IMPLIED tabbed ID \" a \">\n"
        "]>\n"
        "<r><s/><s kind=\"x\"/><t/></r>");
    ASSERT_EQ(doc->error(), "");
    const XmlElement* s1 = doc->root()->firstChild();
    EXPECT_EQ(attr(s1, "kind"), "y");
    EXPECT_EQ(attr(s1, "fixed"), "f&g");
    EXPECT_EQ(attr(s1, "req"), "<none>");
    EXPECT_EQ(s1->attributeCount(), 0u);
    EXPECT_EQ(attr(s1->nextSameName(), "kind"), "x");
    const XmlElement* t = doc->root()->child("t");
    EXPECT_EQ(attr(t, "kind"), "<none>");  // defaults belong to their element name
    EXPECT_EQ(attr(t, "tabbed"), "a");
}

TEST(XmlReader, DeclaredEntitiesExpandAndAreDecodedAgain)
{
    // The parameter entity %pre; expands inside entity values. In content it stays literal, and so
    // does the external &ext;. The later redefinition of name is ignored, because both still gives
    // "Boomforge".
    const auto doc = parse(
        "<!DOCTYPE a [\n"
        "  <!ENTITY % pre \"Boom\">\n"
        "  <!ENTITY name \"%pre;forge\">\n"
        "  <!ENTITY both \"&name; &amp; &#38;name;\">\n"
        "  <!ENTITY ext SYSTEM \"file.xml\">\n"
        "  <!ENTITY name \"redefined\">\n"
        "]>\n"
        "<a v=\"&both;\">&both;|&ext;|%pre;</a>");
    ASSERT_EQ(doc->error(), "");
    // "&#38;name;" becomes "&name;" in the entity value and then expands where used.
    EXPECT_EQ(attr(doc->root(), "v"), "Boomforge & Boomforge");
    EXPECT_STREQ(doc->root()->text(), "Boomforge & Boomforge|&ext;|%pre;");
}

struct ErrorCase
{
    const char* document;
    const char* error;
};

class XmlErrors : public testing::TestWithParam<ErrorCase>
{};

// The expected string includes the "[error near line N]" prefix, so each case checks the message
// and the line count together.
TEST_P(XmlErrors, AreReportedWithLine)
{
    const ErrorCase c = GetParam();
    const auto doc = parse(c.document);
    EXPECT_EQ(doc->error(), c.error) << c.document;
}

INSTANTIATE_TEST_SUITE_P(
    Malformed, XmlErrors,
    testing::Values(
        ErrorCase{"<a b=\"x></a>", "[error near line 1]: missing \""},
        ErrorCase{"<a>\n<b c='x/></a>", "[error near line 2]: missing '"},
        ErrorCase{"<a", "[error near line 1]: missing >"},
        ErrorCase{"<a x=\"1\"", "[error near line 1]: missing >"},
        ErrorCase{"<a/ >", "[error near line 1]: missing >"},
        ErrorCase{"<a></a", "[error near line 1]: missing >"},
        ErrorCase{"<a>\r\n\r\n</b>", "[error near line 3]: unexpected closing tag </b>"},
        ErrorCase{"<a><b></a>", "[error near line 1]: unexpected closing tag </a>"},
        ErrorCase{"</a>", "[error near line 1]: unexpected closing tag </a>"},
        ErrorCase{"<a><!-- x</a>", "[error near line 1]: unclosed <!--"},
        ErrorCase{"<a><![CDATA[x</a>", "[error near line 1]: unclosed <![CDATA["},
        ErrorCase{"<a>\n<?pi x</a>", "[error near line 2]: unclosed <?"},
        ErrorCase{"<!DOCTYPE a [ <!ENTITY x \"y\">", "[error near line 1]: unclosed <!DOCTYPE"},
        ErrorCase{"<!DOCTYPE a", "[error near line 1]: unclosed <!DOCTYPE"},
        ErrorCase{"<!DOCTYPE a [<!ENTITY e \"x&e;\">]><a/>",
                  "[error near line 1]: circular entity declaration &e"},
        ErrorCase{"<!DOCTYPE a [<!ENTITY p \"&q;\">\n<!ENTITY q \"&r;\">\n<!ENTITY r \"&p;\">]>"
                  "<a/>",
                  "[error near line 3]: circular entity declaration &r"},
        ErrorCase{"<!DOCTYPE a [<!ATTLIST a b CDATA", "[error near line 1]: unclosed <!ATTLIST"},
        ErrorCase{"<!DOCTYPE a [<!ATTLIST a b CDATA #BOGUS>]><a/>",
                  "[error near line 1]: malformed <!ATTLIST"},
        ErrorCase{"<!DOCTYPE a [<!ATTLIST a b CDATA \"x>]><a/>",
                  "[error near line 1]: malformed <!ATTLIST"},
        ErrorCase{"<a>< b</a>", "[error near line 1]: unexpected <"},
        ErrorCase{"<a><!x></a>", "[error near line 1]: unexpected <"},
        ErrorCase{"<a/>\n<b/>", "[error near line 2]: markup outside of root element"},
        ErrorCase{"", "[error near line 1]: root tag missing"},
        ErrorCase{"<?xml version='1.0'?>\n<!-- only -->\n",
                  "[error near line 3]: root tag missing"},
        ErrorCase{"<a>\n<b>", "[error near line 2]: unclosed tag <b>"}));

TEST(XmlReader, KeepsTreeReadBeforeAnError)
{
    // Parsing stops at the first error, but the elements read up to that point stay in the tree. d
    // comes after the error and is never added.
    const auto doc = parse("<a k=\"1\"><b x=\"2\">t</b><c>open</a><d/>");
    EXPECT_EQ(doc->error(), "[error near line 1]: unexpected closing tag </a>");
    const XmlElement* root = doc->root();
    EXPECT_STREQ(root->name(), "a");
    EXPECT_EQ(attr(root, "k"), "1");
    EXPECT_EQ(attr(root->child("b"), "x"), "2");
    EXPECT_STREQ(root->child("b")->text(), "t");
    ASSERT_NE(root->child("c"), nullptr);
    EXPECT_STREQ(root->child("c")->text(), "open");  // still-open elements keep their text
    EXPECT_EQ(root->child("d"), nullptr);
}

TEST(XmlReader, AttributeOddities)
{
    // A name without a value is empty; an unquoted value is read as the next name.
    const auto doc = parse("<a flag b=c d = 'e' b=\"dup\"/>");
    ASSERT_EQ(doc->error(), "");
    EXPECT_EQ(attr(doc->root(), "flag"), "");
    EXPECT_EQ(attr(doc->root(), "b"), "");  // the first of two equal names wins
    // c is read as a name of its own and is an empty attribute. It is not the value of b.
    EXPECT_EQ(attr(doc->root(), "c"), "");
    EXPECT_EQ(attr(doc->root(), "d"), "e");
}

// A crafted document must not be able to make the reader expand entities without bound.
TEST(XmlReader, EntityExpansionIsBounded)
{
    // Twelve levels of ten references each would expand to 10^12 copies of "lol". The reader has
    // to stop with an error, and the time check fails the test if it only gets there after a long
    // expansion.
    std::string laughs = "<!DOCTYPE a [<!ENTITY l0 \"lol\">\n";
    for (int i = 1; i <= 12; ++i) {
        laughs += "<!ENTITY l" + std::to_string(i) + " \"";
        for (int k = 0; k < 10; ++k)
            laughs += "&l" + std::to_string(i - 1) + ";";
        laughs += "\">\n";
    }
    laughs += "]><a>&l12;</a>";
    const auto start = std::chrono::steady_clock::now();
    const auto doc = parse(laughs);
    EXPECT_NE(doc->error().find("entity expansion too large"), std::string::npos);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));

    // Empty replacement texts cost as well: expansions are counted, not only their output.
    std::string empties = "<!DOCTYPE a [<!ENTITY e0 \"\">\n";
    // Eight references over fourteen levels give about 4.4 * 10^12 expansions that produce no
    // output at all. The error here shows that the count covers expansions, not only the length of
    // the text they produce.
    for (int i = 1; i <= 14; ++i) {
        empties += "<!ENTITY e" + std::to_string(i) + " \"";
        for (int k = 0; k < 8; ++k)
            empties += "&e" + std::to_string(i - 1) + ";";
        empties += "\">\n";
    }
    empties += "]><a v=\"&e14;\"/>";
    EXPECT_NE(parse(empties)->error().find("entity expansion too large"), std::string::npos);

    std::string deep = "<!DOCTYPE a [<!ENTITY d0 \"x\">\n";
    // Twenty nested single references exceed the depth limit and ten stay within it, so the limit
    // lies between these two depths.
    for (int i = 1; i <= 20; ++i)
        deep += "<!ENTITY d" + std::to_string(i) + " \"&d" + std::to_string(i - 1) + ";\">\n";
    deep += "]><a>&d20;</a>";
    EXPECT_NE(parse(deep)->error().find("nested too deeply"), std::string::npos);

    // Within the bounds nesting works.
    std::string fine = "<!DOCTYPE a [<!ENTITY d0 \"x\">\n";
    for (int i = 1; i <= 10; ++i)
        fine += "<!ENTITY d" + std::to_string(i) + " \"&d" + std::to_string(i - 1) + ";\">\n";
    fine += "]><a>&d10;</a>";
    const auto fineDoc = parse(fine);
    EXPECT_EQ(fineDoc->error(), "");
    EXPECT_STREQ(fineDoc->root()->text(), "x");
}

TEST(XmlReader, ParsesFilesAndRejectsMissingOnes)
{
    // The random seed in the file name keeps runs with different seeds from writing the same file.
    const auto path =
        std::filesystem::temp_directory_path() /
        ("bf_xml_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + ".xml");
    std::FILE* f = std::fopen(path.string().c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("<r a=\"1\">x</r>\r\n", f);
    std::fclose(f);
    const auto doc = XmlDocument::parseFile(path.string().c_str());
    // The file is removed before the checks, so a failing ASSERT cannot leave it behind.
    std::filesystem::remove(path);
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->error(), "");
    EXPECT_EQ(attr(doc->root(), "a"), "1");

    // A missing file, a null path and a folder all give null rather than a document that carries
    // an error.
    EXPECT_EQ(XmlDocument::parseFile((path.string() + ".missing").c_str()), nullptr);
    EXPECT_EQ(XmlDocument::parseFile(nullptr), nullptr);
    // A folder is not a document.
    EXPECT_EQ(XmlDocument::parseFile(path.parent_path().string().c_str()), nullptr);
}

TEST(XmlReader, ParseBufferTakesNullAsEmpty)
{
    // A null buffer with a nonzero length is read as empty. The result is a document with an
    // empty-named root and the root-missing error, so root() can still be called.
    const auto doc = XmlDocument::parseBuffer(nullptr, 100);
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->error(), "[error near line 1]: root tag missing");
    EXPECT_STREQ(doc->root()->name(), "");
    EXPECT_EQ(doc->root()->firstChild(), nullptr);
}

}  // namespace
}  // namespace bf
