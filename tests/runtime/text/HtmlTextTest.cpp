/*
 * Parses HTML text over one base format, writes it out again and checks the result against a fixed
 * form that must itself read back unchanged. One table states the written form for each piece of
 * markup; the other states the decoded plain text and parses the written form once more to show
 * that no character is lost. Separate tests look at styles after misnested tags, at a template
 * split around one character, and at markup joined from random tokens. Each parse starts from the
 * same base format, so an attribute absent from the markup comes out as that format's face, size
 * or colour.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "runtime/display/HtmlText.h"
#include "runtime/display/TextDocument.h"

namespace {

// Bold and alignment are left at the defaults of TextFormat. The expected strings rely on those
// defaults being not bold and left aligned.
rt::TextFormat base() {
    rt::TextFormat f;
    f.font = "IPAexGothic";
    f.size = 24;
    f.color = 0xFFFFFF;
    return f;
}

// The read-back form of one paragraph holding one run.
std::string para(const std::string& body, const char* align = "LEFT", int size = 24,
                 const char* color = "#FFFFFF", const char* face = "IPAexGothic") {
    // body and face are inserted as they are, so a caller passes them already escaped, as with
    // a&quot;b for a face holding a quote. Attribute order and quoting are part of what the tests
    // compare.
    return std::string("<P ALIGN=\"") + align + "\"><FONT FACE=\"" + face + "\" SIZE=\"" +
           std::to_string(size) + "\" COLOR=\"" + color + "\">" + body + "</FONT></P>";
}

// One parse followed by one write. Applying it to its own output is how the tests show that the
// written form is stable.
std::string readBack(const std::string& html) {
    return rt::HtmlText::write(rt::HtmlText::parse(html, base()));
}

struct ReadBackCase {
    const char* name;
    std::string html;
    std::string expected;
};

// GoogleTest finds this by argument-dependent lookup and then names a failing case instead of
// dumping the bytes of the struct.
void PrintTo(const ReadBackCase& c, std::ostream* os) {
    *os << c.name;
}

class HtmlReadBack : public ::testing::TestWithParam<ReadBackCase> {};

TEST_P(HtmlReadBack, WritesTheFixedFormAndReadsItBackUnchanged) {
    const auto& c = GetParam();
    const std::string once = readBack(c.html);
    EXPECT_EQ(once, c.expected);
    // Catches a written form that the parser would read differently, such as an escape or an
    // alignment lost on the way back, even where the first output looked right.
    EXPECT_EQ(readBack(once), once);
}

// Differs from the base format in colour alone. It serves both as input markup and as expected
// output, since the written form is valid input.
const std::string kRed = "<FONT FACE=\"IPAexGothic\" SIZE=\"24\" COLOR=\"#EA3B65\">";
// The tag written for a run in the base format, so it also marks text that had no attributes of
// its own.
const std::string kWhite = "<FONT FACE=\"IPAexGothic\" SIZE=\"24\" COLOR=\"#FFFFFF\">";

// Relative sizes count from the base size of 24: +6 gives 30 and -4 gives 20. An attribute with an
// invalid value leaves the current value in place, so two runs with different invalid attributes
// end up equal in style and merge into one. A style change, by contrast, closes the FONT element
// and opens another instead of nesting.
INSTANTIATE_TEST_SUITE_P(
    Html, HtmlReadBack,
    ::testing::Values(
        ReadBackCase{"PlainCharacterTakesTheBaseFormat", "あ", para("あ")},
        ReadBackCase{"EmptyTextIsOneEmptyParagraph", "", para("")},
        ReadBackCase{"ParagraphAndFontAttributesInAnyCase",
                     "<p align=\"center\"><font face=\"Foo\" size=\"30\" "
                     "color=\"#ea3b65\">x</font></p>",
                     para("x", "CENTER", 30, "#EA3B65", "Foo")},
        ReadBackCase{"SingleQuotedAndUnquotedAttributes", "<FONT SIZE=30 COLOR='#00ff00'>x</FONT>",
                     para("x", "LEFT", 30, "#00FF00")},
        ReadBackCase{"BrSplitsTheParagraphKeepingItsAlign", "<P ALIGN=\"RIGHT\">a<br>b<BR/>c</P>",
                     para("a", "RIGHT") + para("b", "RIGHT") + para("c", "RIGHT")},
        ReadBackCase{"TwoParagraphs", "<P>a</P><P ALIGN=\"CENTER\">b</P>",
                     para("a") + para("b", "CENTER")},
        ReadBackCase{"TextBeforeAParagraphIsItsOwnParagraph", "a<P ALIGN=\"RIGHT\">b",
                     para("a") + para("b", "RIGHT")},
        ReadBackCase{"RawLineFeedIsALineBreak", "a\nb\r\nc", para("a") + para("b") + para("c")},
        ReadBackCase{"TrailingBrLeavesAnEmptyLastLine", "a<br>", para("a") + para("")},
        ReadBackCase{"EmptyParagraphKeepsItsFont",
                     "<P>a</P><P><FONT SIZE=\"40\"></FONT></P><P>b</P>",
                     para("a") + para("", "LEFT", 40) + para("b")},
        ReadBackCase{"NestedFontGivesOneElementPerRun",
                     "<FONT SIZE=\"24\">ab<FONT COLOR=\"#EA3B65\">c</FONT>d</FONT>",
                     "<P ALIGN=\"LEFT\">" + kWhite + "ab</FONT>" + kRed + "c</FONT>" + kWhite +
                         "d</FONT></P>"},
        ReadBackCase{"RunsOfEqualStyleMerge",
                     "<FONT SIZE=\"20\">a</FONT><FONT SIZE=\"20\" COLOR=\"#FFFFFF\">b</FONT>",
                     para("ab", "LEFT", 20)},
        ReadBackCase{"RelativeSizes", "<FONT SIZE=\"+6\">a</FONT><FONT SIZE=\"-4\">b</FONT>",
                     "<P ALIGN=\"LEFT\"><FONT FACE=\"IPAexGothic\" SIZE=\"30\" "
                     "COLOR=\"#FFFFFF\">a</FONT><FONT FACE=\"IPAexGothic\" SIZE=\"20\" "
                     "COLOR=\"#FFFFFF\">b</FONT></P>"},
        ReadBackCase{"InvalidSizeAndColourAreIgnored",
                     "<FONT SIZE=\"big\" COLOR=\"red\">a</FONT><FONT SIZE=\"0\" "
                     "COLOR=\"#12345\">b</FONT>",
                     para("ab")},
        ReadBackCase{"BoldInsideItsRun", "<B>x</B>y",
                     "<P ALIGN=\"LEFT\">" + kWhite + "<B>x</B></FONT>" + kWhite + "y</FONT></P>"},
        ReadBackCase{"UnknownTagsDroppedTextKept",
                     "<TEXTFORMAT LEADING=\"2\"><I>x</I><U>y</U></TEXTFORMAT>", para("xy")},
        ReadBackCase{"CommentsDropped", "a<!-- <B>b</B> -->c", para("ac")},
        ReadBackCase{"OnlyLessGreaterAndAmpersandEscaped", "a &lt;b&gt; &amp; &quot;c&apos;",
                     para("a &lt;b&gt; &amp; \"c'")},
        ReadBackCase{"QuoteInFaceEscaped", "<FONT FACE='a\"b'>x</FONT>",
                     para("x", "LEFT", 24, "#FFFFFF", "a&quot;b")},
        ReadBackCase{"GreaterThanInsideAQuotedValue", "<FONT FACE=\"a>b\">x</FONT>",
                     para("x", "LEFT", 24, "#FFFFFF", "a&gt;b")},
        // The typewriter's use: a line template around lines joined by <br>, with coloured words.
        ReadBackCase{
            "LinesOfATemplateJoinedByBr", para("あ<br>い" + kRed + "う</FONT>"),
            para("あ") + "<P ALIGN=\"LEFT\">" + kWhite + "い</FONT>" + kRed + "う</FONT></P>"}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(HtmlText, TemplateSplitsAtItsTextLikeTheTypewriterExpects) {
    const std::string back = readBack("あ");
    const auto at = back.find("あ");
    ASSERT_NE(at, std::string::npos);
    // find gives a byte offset, so the tail starts after the character's length in bytes, which is
    // 3 in UTF-8, and not after one.
    const std::string start = back.substr(0, at), end = back.substr(at + std::string("あ").size());
    EXPECT_EQ(start, "<P ALIGN=\"LEFT\">" + kWhite);
    EXPECT_EQ(end, "</FONT></P>");
    // The break falls inside a FONT and a P that are still open. It must split the paragraph
    // there, and it shows as a carriage return in the plain text.
    const auto doc = rt::HtmlText::parse(start + "ab<br>cd" + end, base());
    EXPECT_EQ(doc.plainText(), "ab\rcd");
}

// The unnamed namespace keeps this type local, so another test file can define a PlainCase of its
// own.
struct PlainCase {
    const char* name;
    std::string html;
    std::string plain;
};

void PrintTo(const PlainCase& c, std::ostream* os) {
    *os << c.name;
}

class HtmlPlain : public ::testing::TestWithParam<PlainCase> {};

// The second parse matters for characters that the writer must escape: &lt; decodes to a less-than
// sign, is written as &lt; again and has to decode to the same sign.
TEST_P(HtmlPlain, DecodesToThePlainText) {
    const auto& c = GetParam();
    const auto doc = rt::HtmlText::parse(c.html, base());
    EXPECT_EQ(doc.plainText(), c.plain);
    // Whatever came in, the written form reads back to the same text.
    EXPECT_EQ(rt::HtmlText::parse(rt::HtmlText::write(doc), base()).plainText(), c.plain);
}

// A reference is decoded only when complete, so a name without its semicolon or a number without
// digits stays as typed. Hex 3042 equals decimal 12354, hence the same kana twice. 1114112 is
// 0x110000, one past the last code point; it, zero and the surrogate D800 each become U+FFFD.
INSTANTIATE_TEST_SUITE_P(
    Entities, HtmlPlain,
    ::testing::Values(
        PlainCase{"Named", "&lt;&gt;&amp;&quot;&apos;", "<>&\"'"},
        PlainCase{"NamedInAnyCase", "&LT;&Amp;", "<&"},
        PlainCase{"NoBreakSpace", "a&nbsp;b", "a\u00A0b"},
        PlainCase{"Decimal", "&#65;&#12354;", "Aあ"}, PlainCase{"Hex", "&#x41;&#X3042;", "Aあ"},
        PlainCase{"UnknownNameStaysText", "&bogus; &", "&bogus; &"},
        PlainCase{"MissingSemicolonStaysText", "&amp &lt", "&amp &lt"},
        PlainCase{"EmptyNumberStaysText", "&#; &#x;", "&#; &#x;"},
        PlainCase{"OutOfRangeBecomesReplacement", "&#1114112;&#0;&#xD800;", "\uFFFD\uFFFD\uFFFD"},
        PlainCase{"EntityInsideAttributeValue", "<FONT FACE=\"&lt;x&gt;\">y</FONT>", "y"}),
    [](const auto& row) { return std::string(row.param.name); });

// A less-than sign that does not begin a complete tag is kept as text, and later tags are still
// read: after the unterminated quote the B tags vanish while the rest stays. The cut-off bytes E3
// 81 give two replacement characters, one for each byte. The huge size does not fit a 32-bit int,
// and its case pins only that the text survives.
INSTANTIATE_TEST_SUITE_P(
    Malformed, HtmlPlain,
    ::testing::Values(PlainCase{"LoneLessThan", "<", "<"}, PlainCase{"LessThanAtEnd", "a<", "a<"},
                      PlainCase{"SpacedComparison", "a < b > c", "a < b > c"},
                      PlainCase{"UnterminatedTagIsText", "a<FONT SIZE=\"30\"",
                                "a<FONT SIZE=\"30\""},
                      PlainCase{"UnterminatedQuoteIsText", "<FONT FACE=\"x>y", "<FONT FACE=\"x>y"},
                      PlainCase{"UnterminatedComment", "a<!-- b", "a<!-- b"},
                      PlainCase{"TagAfterAnUnterminatedQuoteStillReads", "<FONT FACE=\"x <B>y</B>",
                                "<FONT FACE=\"x y"},
                      PlainCase{"ManyUnterminatedTags", "<a<b x<c='<d", "<a<b x<c='<d"},
                      PlainCase{"UnterminatedCommentsAfterOneThatEnds", "a<!-- b -->c<!-- d<!-- e",
                                "ac<!-- d<!-- e"},
                      PlainCase{"StrayClosingTags", "</FONT></B></P>x</I>", "x"},
                      PlainCase{"EmptyAttributeValue", "<P ALIGN=>x", "x"},
                      PlainCase{"DoubledBrackets", "<<B>>", "<>"},
                      PlainCase{"BadUtf8Replaced", "x\xFFy\xE3\x81", "x\uFFFDy\uFFFD\uFFFD"},
                      PlainCase{"HugeSize", "<FONT SIZE=\"99999999999999\">x</FONT>", "x"}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(HtmlText, MisnestedCloseEndsTheElementsOpenedInside) {
    // </FONT> closes the FONT and the B opened inside it; the text after has the base style.
    const auto doc = rt::HtmlText::parse("<FONT SIZE=\"30\"><B>a</FONT>b", base());
    EXPECT_EQ(doc.styleAt(0).size, 30);
    EXPECT_TRUE(doc.styleAt(0).bold);
    // Comparing the whole style shows that bold ended as well, although no closing B tag was
    // given.
    EXPECT_EQ(doc.styleAt(1), base().style());
}

TEST(HtmlText, RandomMarkupNeverThrowsAndItsReadBackIsStable) {
    // Pieces of tags, quotes, entities and comments, with a lone UTF-8 lead byte among them, so
    // that random joins often come close to real markup.
    const std::vector<std::string> tokens = {
        "<",  ">",  "</", "P",   "FONT", "B",      "BR", " SIZE=", " COLOR=", " ALIGN=", "\"",
        "'",  "=",  "&",  ";",   "#",    "x",      "あ", "lt",     "#FF0000", "30",      "+2",
        "\n", "\r", "/",  "!--", "-->",  "CENTER", " ",  "\xE3",   "&amp;",   "<br>"};
    // The fixed seed gives the same inputs on each run. std::mt19937 is specified exactly and the
    // modulo keeps that, whereas standard distributions may differ between libraries. Adding or
    // removing a token changes the inputs of the rounds.
    std::mt19937 rng(12345);
    for (int round = 0; round < 3000; ++round) {
        std::string html;
        // Between 0 and 23 tokens, so empty input can come up too.
        const int n = static_cast<int>(rng() % 24);
        for (int k = 0; k < n; ++k) html += tokens[rng() % tokens.size()];
        const std::string once = readBack(html);
        // The first output may differ from the input; only the second must equal the first. The
        // assertion stops at the first unstable input and prints it, ready to become a case in a
        // table above.
        ASSERT_EQ(readBack(once), once) << "input: " << html;
    }
}

}  // namespace
