/*
 * Exercises a text field from outside: storing and reading back text and HTML, wrapping, aligning,
 * scrolling and fitting its box, then typing, caret and focus. Most tests build their fields
 * through a fixture whose font file does not exist, so that widths and heights are small whole
 * numbers that can be added up by hand; two near the end measure with the real font. Appending is
 * checked by growing one field piece by piece and comparing it with a new field given the whole
 * text at once. The log sink, the focused field and the field factory belong to no single field,
 * so tests set or clear them as they need.
 */
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "runtime/core/Log.h"
#include "runtime/display/ClipDef.h"
#include "runtime/display/FontMetrics.h"
#include "runtime/display/TextField.h"
#include "runtime/input/PointerEvent.h"

namespace {

// Fallback metrics make every number exact: at size 10 a wide character is 10 wide, any other
// 5, and a line is 10 high. The box's gutter is 2 on each side.
struct FieldFixture : ::testing::Test {
    FieldFixture() {
        // The metrics member is already constructed here, as members are initialised before the
        // constructor body. The font is then asked for once, with the sink emptied, before a test
        // body starts.
        rt::setLogSink({});
        (void)metrics.hasFont();
        // Face and alignment stay at the defaults of TextFormat, which the HTML tests expect to
        // read back as IPAexGothic and LEFT.
        format.size = 10;
        format.color = 0xFFFFFF;
    }
    // The default box leaves 100 by 100 for text once the gutters are taken off. The fixture's
    // metrics are passed in here; the tests that want the real font construct a field without
    // them.
    std::shared_ptr<rt::TextField> make(double w = 104, double h = 104) {
        auto f = std::make_shared<rt::TextField>(metrics);
        f->setDefaultTextFormat(format);
        f->setWidth(w);
        f->setHeight(h);
        return f;
    }
    // As a member of the fixture it outlives the fields that a test body holds in local variables.
    rt::FontMetrics metrics{"/nonexistent/nofont.ttf"};
    rt::TextFormat format;
};

struct PlainCase {
    const char* name;
    std::string set;
    std::string readBack;
    int lines;
};

void PrintTo(const PlainCase& c, std::ostream* os) {
    *os << c.name;
}

// The parameter comes from WithParamInterface because TestWithParam derives from ::testing::Test
// itself, and together with FieldFixture that would make two Test bases.
class PlainText : public FieldFixture, public ::testing::WithParamInterface<PlainCase> {};

TEST_P(PlainText, LineBreaksReadBackAsCr) {
    const auto& c = GetParam();
    auto f = make();
    f->setText(c.set);
    EXPECT_EQ(f->text(), c.readBack);
    EXPECT_EQ(f->numLines(), c.lines);
}

// Only a carriage return followed by a line feed counts as one break; the reverse order is two,
// hence three lines. There is one line more than there are breaks, so an ending break leaves an
// empty last line and empty text still has one line.
INSTANTIATE_TEST_SUITE_P(
    Field, PlainText,
    ::testing::Values(PlainCase{"Cr", "a\rb", "a\rb", 2}, PlainCase{"Lf", "a\nb", "a\rb", 2},
                      PlainCase{"CrLfIsOneBreak", "a\r\nb", "a\rb", 2},
                      PlainCase{"LfCrIsTwoBreaks", "a\n\rb", "a\r\rb", 3},
                      PlainCase{"TwoCrLfs", "a\r\n\r\nb", "a\r\rb", 3},
                      PlainCase{"TrailingBreakMakesAnEmptyLine", "a\r", "a\r", 2},
                      PlainCase{"EmptyIsOneLine", "", "", 1}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(FieldFixture, HtmlTextSetsTextAndFormatAndReadsBackInTheFixedForm) {
    auto f = make();
    f->setHtmlText("<P ALIGN=\"CENTER\"><FONT SIZE=\"30\">a<br>b</FONT></P>");
    EXPECT_EQ(f->text(), "a\rb");
    // Index 2 is the b, as the break takes index 1. The format set before the break therefore
    // still holds after it.
    EXPECT_EQ(f->getTextFormat(2).size, 30);
    EXPECT_EQ(f->getTextFormat(2).align, rt::TextAlign::Center);
    const std::string p =
        "<P ALIGN=\"CENTER\"><FONT FACE=\"IPAexGothic\" SIZE=\"30\" COLOR=\"#FFFFFF\">";
    EXPECT_EQ(f->htmlText(), p + "a</FONT></P>" + p + "b</FONT></P>");

    // Plain text drops the formats that came with the HTML: size goes back from 30 to 10 and
    // alignment from CENTER to LEFT, both from the default format.
    f->setText("x");
    EXPECT_EQ(
        f->htmlText(),
        "<P ALIGN=\"LEFT\"><FONT FACE=\"IPAexGothic\" SIZE=\"10\" COLOR=\"#FFFFFF\">x</FONT></P>");
}

TEST_F(FieldFixture, EmptyFieldReadsBackItsDefaultFormat) {
    auto f = make();
    rt::TextFormat big = format;
    big.size = 40;
    big.color = 0x123456;
    // The default changes while the field holds no characters, so the new format can show only in
    // the empty paragraph that is written.
    f->setDefaultTextFormat(big);
    EXPECT_EQ(
        f->htmlText(),
        "<P ALIGN=\"LEFT\"><FONT FACE=\"IPAexGothic\" SIZE=\"40\" COLOR=\"#123456\"></FONT></P>");
    // An empty line still has the height of its format, so an empty field is 40 high here and not
    // 0.
    EXPECT_EQ(f->textHeight(), 40);
}

TEST_F(FieldFixture, AppendTextAddsLinesInTheDefaultFormat) {
    auto f = make();
    f->setHtmlText("<FONT SIZE=\"20\">a</FONT>");
    // The b joins the line of the a but takes the default size of 10, not the 20 of the character
    // before it.
    f->appendText("b\nc");
    EXPECT_EQ(f->text(), "ab\rc");
    EXPECT_EQ(f->getTextFormat(0).size, 20);
    EXPECT_EQ(f->getTextFormat(1).size, 10);
    EXPECT_EQ(f->numLines(), 2);
}

TEST_F(FieldFixture, SetTextFormatOnARangeSplitsTheRuns) {
    auto f = make();
    f->setText("abc\rd");
    rt::TextFormat red = format;
    red.color = 0xFF0000;
    red.align = rt::TextAlign::Right;
    // Colour applies to the one character at index 1, while alignment belongs to the paragraph and
    // so changes for index 0 too.
    f->setTextFormat(red, 1);  // one character
    EXPECT_EQ(f->getTextFormat(0).color, 0xFFFFFFu);
    EXPECT_EQ(f->getTextFormat(1).color, 0xFF0000u);
    EXPECT_EQ(f->getTextFormat(2).color, 0xFFFFFFu);
    EXPECT_EQ(f->getTextFormat(0).align, rt::TextAlign::Right);
    EXPECT_EQ(f->getTextFormat(4).align, rt::TextAlign::Left);  // the next paragraph is untouched
    // White a, red b and white c: a run ends wherever the style changes.
    EXPECT_EQ(f->lines()[0].runs.size(), 3u);
    f->setTextFormat(red);  // the whole text
    EXPECT_EQ(f->getTextFormat(4).color, 0xFF0000u);
    // With one style over the whole line the three runs join again into one.
    EXPECT_EQ(f->lines()[0].runs.size(), 1u);
}

// The typewriter reads the field's template around one character, then counts how many lines
// of its format fit in the box through textHeight, and measures candidate lines by textWidth.
TEST_F(FieldFixture, TypewriterTemplateAndMeasurements) {
    auto f = make(64, 44);
    f->setHtmlText("あ");
    const std::string back = f->htmlText();
    const auto at = back.find("あ");
    ASSERT_NE(at, std::string::npos);
    // The character takes 3 bytes in UTF-8, so the closing part begins 3 bytes after it.
    const std::string start = back.substr(0, at), end = back.substr(at + 3);

    std::string text = "あ";
    int lineMax = 1;
    // Each pass adds a line and sets the whole text again. The count rises only after the height
    // was found to fit, so the loop leaves with the last count that did: 40 is within 44, 50 is
    // not.
    for (;;) {
        text += "\rあ";
        f->setText(text);
        if (f->textHeight() > f->boxHeight()) break;
        ++lineMax;
    }
    EXPECT_EQ(lineMax, 4);  // 4 lines of 10 fit in 44, 5 do not

    f->setHtmlText(start + "あい<FONT SIZE=\"20\">う</FONT>" + end);
    EXPECT_EQ(f->textWidth(), 10 + 10 + 20);
    // The width is that of the widest line: the lines measure 10 and 30, so the result is 30.
    f->setHtmlText(start + "あ<br>あいう" + end);
    EXPECT_EQ(f->textWidth(), 30);
    EXPECT_EQ(f->numLines(), 2);
}

TEST_F(FieldFixture, WrapsOnTheBoxWidthLessTheGutters) {
    auto f = make(34, 104);  // 30 for the text
    f->setText("あいうえお");
    // Without wrapping the five characters stay on one line of 50, wider than the 30 available;
    // textWidth is not cut to the box.
    EXPECT_EQ(f->numLines(), 1);
    EXPECT_EQ(f->textWidth(), 50);
    f->setWordWrap(true);
    ASSERT_EQ(f->numLines(), 2);
    // Three characters fill the 30 exactly, so a line that just fits is not broken early.
    EXPECT_EQ(f->getLineText(0), "あいう");
    EXPECT_EQ(f->getLineText(1), "えお");
    EXPECT_EQ(f->textWidth(), 30);
    EXPECT_EQ(f->textHeight(), 20);
    f->setWidth(54);
    EXPECT_EQ(f->numLines(), 1);
    EXPECT_THROW(f->getLineText(1), std::out_of_range);
    EXPECT_THROW(f->getLineText(-1), std::out_of_range);
}

TEST_F(FieldFixture, AutoSizeLeftFitsTheBoxToTheText) {
    auto f = make(200, 200);
    f->setAutoSize(rt::TextField::AutoSize::Left);
    f->setText("ab\rあいう");
    // The second line is the widest with three characters of 10, against 10 for "ab". The gutters
    // of 2 on each side are added in both directions.
    EXPECT_EQ(f->boxWidth(), 30 + 4);
    EXPECT_EQ(f->boxHeight(), 20 + 4);
    EXPECT_EQ(f->width(), 34);  // the display object's size follows the box
    f->setWordWrap(true);
    // 24 leaves 20 for the text, or two wide characters. "ab" keeps its line and the other three
    // characters split into two and one, so there are three lines.
    f->setWidth(24);  // with wrapping the width stays and the height grows
    EXPECT_EQ(f->boxWidth(), 24);
    EXPECT_EQ(f->numLines(), 3);
    EXPECT_EQ(f->boxHeight(), 30 + 4);
}

// A box setter that changes nothing keeps the layout; one that changes something, even back
// to the value laid out, still lays out what the field now holds.
struct BoxCase {
    const char* name;
    // A plain function pointer is enough because the lambdas in the table capture nothing.
    void (*steps)(rt::TextField&);
    double boxWidth;
    int lines;
};

void PrintTo(const BoxCase& c, std::ostream* os) {
    *os << c.name;
}

class BoxSetters : public FieldFixture, public ::testing::WithParamInterface<BoxCase> {};

TEST_P(BoxSetters, LayOutWhatTheFieldHolds) {
    const auto& c = GetParam();
    auto f = make(34, 104);  // 30 for the text: three wide characters a line
    f->setWordWrap(true);
    f->setText("あいうえお");
    // This read has the starting state laid out before the steps change it.
    ASSERT_EQ(f->numLines(), 2);
    c.steps(*f);
    EXPECT_EQ(f->boxWidth(), c.boxWidth);
    EXPECT_EQ(f->numLines(), c.lines);
}

INSTANTIATE_TEST_SUITE_P(Field, BoxSetters,
                         ::testing::Values(BoxCase{"SameWidth",
                                                   [](rt::TextField& f) { f.setWidth(34); }, 34, 2},
                                           BoxCase{"WiderThenBackUnread",
                                                   [](rt::TextField& f) {
                                                       // Nothing is read between the two calls, so the
                                                       // field ends at the very width it was last laid out
                                                       // for and must still show two lines.
                                                       f.setWidth(54);
                                                       f.setWidth(34);
                                                   },
                                                   34, 2},
                                           BoxCase{"WiderAfterARead",
                                                   [](rt::TextField& f) {
                                                       // 54 leaves 50 for the text, so all five characters
                                                       // fit on one line; the read then uses the new width.
                                                       f.setWidth(54);
                                                       (void)f.numLines();
                                                   },
                                                   54, 1},
                                           BoxCase{"NegativeIsZero",
                                                   [](rt::TextField& f) {
                                                       // A negative width counts as 0, so the second call
                                                       // changes nothing. With no room at all each
                                                       // character gets a line of its own, which makes
                                                       // five.
                                                       f.setWidth(-1);
                                                       f.setWidth(0);
                                                   },
                                                   0, 5},
                                           BoxCase{"WrapOffAndOn",
                                                   [](rt::TextField& f) {
                                                       // The unwrapped layout is read in between, so
                                                       // turning wrapping on again has to restore the two
                                                       // lines instead of keeping the one.
                                                       f.setWordWrap(false);
                                                       (void)f.numLines();
                                                       f.setWordWrap(true);
                                                   },
                                                   34, 2},
                                           BoxCase{"AutoSizedWidthSetAgain",
                                                   [](rt::TextField& f) {
                                                       f.setWordWrap(false);
                                                       f.setAutoSize(rt::TextField::AutoSize::Left);
                                                       // The fitted box is 54 wide here: five characters of
                                                       // 10 and the gutters. Setting that same width must
                                                       // not end the fitting, so the sixth character still
                                                       // widens the box to 64.
                                                       f.setWidth(f.boxWidth());
                                                       f.setText("あいうえおか");
                                                   },
                                                   64, 1},
                                           BoxCase{"AutoSizeOffKeepsTheFittedBox",
                                                   [](rt::TextField& f) {
                                                       f.setAutoSize(rt::TextField::AutoSize::Left);
                                                       (void)f.numLines();
                                                       f.setAutoSize(rt::TextField::AutoSize::None);
                                                       f.setAutoSize(rt::TextField::AutoSize::None);
                                                       // Seven characters at three a line make three lines.
                                                       // The width is still 34, as wrapping was on while
                                                       // the box was being fitted.
                                                       f.setText("あいうえおかき");
                                                   },
                                                   34, 3}),
                         [](const auto& row) { return std::string(row.param.name); });

// Text added at the end is read and laid out on its own; the field must then hold and show
// exactly what setting the whole text at once gives, after every step.
std::string describeLines(const rt::TextField& f) {
    // Puts line ranges, positions, sizes, runs and the box into one string, so a mismatch prints
    // both layouts in full. Face and bold are not in it, which is why the caller compares htmlText
    // as well. std::to_string gives floating values six decimals, so smaller differences do not
    // show.
    std::string out;
    for (const auto& l : f.lines()) {
        out += std::to_string(l.begin) + "-" + std::to_string(l.end) + " x" + std::to_string(l.x) +
               " y" + std::to_string(l.y) + " w" + std::to_string(l.width) + " h" +
               std::to_string(l.height) + ":";
        for (const auto& r : l.runs)
            out += " [" + r.text + " " + std::to_string(r.style.size) + " " +
                   std::to_string(r.style.color) + " x" + std::to_string(r.x) + "]";
        out += "\n";
    }
    return out + "box " + std::to_string(f.boxWidth()) + "x" + std::to_string(f.boxHeight());
}

// The steps are consecutive pieces of one text. A piece may end in the middle of a word or leave
// an element open for the next piece to go on inside.
struct AppendCase {
    const char* name;
    bool html;  // appendHtmlText against setHtmlText, else appendText against setText
    bool wrap;
    bool autoSize;
    std::vector<std::string> steps;  // the first is set, the others appended
};

void PrintTo(const AppendCase& c, std::ostream* os) {
    *os << c.name;
}

class Appending : public FieldFixture, public ::testing::WithParamInterface<AppendCase> {};

TEST_P(Appending, ShowsWhatTheWholeTextSetAtOnceShows) {
    const auto& c = GetParam();
    // Only 60 by 40 is left for text, so a few pieces are enough to reach wrapping and scrolling.
    auto grown = make(64, 44);
    grown->setWordWrap(c.wrap);
    grown->setMultiline(true);
    if (c.autoSize) grown->setAutoSize(rt::TextField::AutoSize::Left);
    std::string whole;
    for (std::size_t i = 0; i < c.steps.size(); ++i) {
        // The pieces are joined as they are, with no element closed between them; the appending
        // field has to remember what is still open.
        whole += c.steps[i];
        if (i == 0)
            c.html ? grown->setHtmlText(whole) : grown->setText(whole);
        else
            c.html ? grown->appendHtmlText(c.steps[i]) : grown->appendText(c.steps[i]);
        // A new field has no earlier layout to build on, which makes it the reference for the
        // field that grew.
        auto fresh = make(64, 44);
        fresh->setWordWrap(c.wrap);
        fresh->setMultiline(true);
        if (c.autoSize) fresh->setAutoSize(rt::TextField::AutoSize::Left);
        c.html ? fresh->setHtmlText(whole) : fresh->setText(whole);
        // Checked after each step, since a wrong intermediate layout could be corrected by a later
        // piece and go unnoticed at the end. The assertions stop at the first step that differs.
        ASSERT_EQ(grown->htmlText(), fresh->htmlText()) << "after step " << i;
        ASSERT_EQ(describeLines(*grown), describeLines(*fresh)) << "after step " << i;
        EXPECT_EQ(grown->textWidth(), fresh->textWidth());
        EXPECT_EQ(grown->maxScrollV(), fresh->maxScrollV());
    }
}

// Both elements are left open, so pieces appended later fall inside them. The face differs from
// the default one, so a lost element would show in the HTML read back.
const std::string kTemplate = "<P ALIGN=\"LEFT\"><FONT FACE=\"x\" SIZE=\"10\" COLOR=\"#FFFFFF\">";

// An unfitted line of 60 holds six wide characters or twelve others, so pieces of the wrapped
// cases run over a line's end and can move a word that was already placed. In the aligned case
// "ef" follows a closed paragraph and starts one of its own. The first step may be empty, which
// covers growth from a field without text.
INSTANTIATE_TEST_SUITE_P(
    Field, Appending,
    ::testing::Values(
        AppendCase{"TypewriterLinesInAnOpenTemplate",
                   true,
                   false,
                   false,
                   {kTemplate, "あ", "い", "<br>", "う",
                    "<FONT COLOR=\"#FF0000\" SIZE=\"20\">え</FONT>", "<br>", "<br>", "お"}},
        AppendCase{"ParagraphsAlignedAndClosed",
                   true,
                   false,
                   false,
                   {"<P ALIGN=\"CENTER\">ab</P>", "<P ALIGN=\"RIGHT\">cd</P>", "ef", "<br>"}},
        AppendCase{"EntitiesBoldAndBreaksInText",
                   true,
                   true,
                   false,
                   {"a &amp; b", "<B>c</B>", "&lt;d&gt;\n", "あいうえおかきくけ"}},
        AppendCase{"EmptyLinesTakeTheOpenFont",
                   true,
                   false,
                   false,
                   {"x<FONT SIZE=\"30\">", "<br>", "</FONT>", "<br>", "y"}},
        AppendCase{"FromAnEmptyField", true, true, false, {"", "あいう", "えおかきくけこ"}},
        // One paragraph grows past many wrapped lines: words that move whole, a word longer
        // than the line, hanging spaces, and kana that break anywhere.
        AppendCase{"OneWrappedParagraphGrows",
                   false,
                   true,
                   false,
                   {"", "ab cd ", "ef", "gh", " ijklmnopqrstuvw", "xyz ", " ", "あいうえおか", "き",
                    "く、", "AV AV", "V", "VAVAVAVAVAVA", " けこ"}},
        AppendCase{"TypedIntoAWrappedTemplate",
                   true,
                   true,
                   false,
                   {kTemplate, "あ", "い", "う", "え", "お", "か", "き", "く", "け", "こ", " ",
                    "ab", " ", "cdefghijk", "<B>l</B>", "m"}},
        AppendCase{"LogBlocksWrapped",
                   false,
                   true,
                   true,
                   {"", "\n[ホスト]\nあいうえおかきくけこ\n", "\n[客]\nab cd efgh ijk\n",
                    "\n[ホスト]\nさしすせそ、たちつてと\n", "-----"}},
        AppendCase{"PlainLinesFittedUnwrapped",
                   false,
                   false,
                   true,
                   {"ab", "c\r", "あいうえおかき", "\r\r", "d"}},
        AppendCase{"PlainOntoAnEndingBreak", false, true, false, {"ab\r", "\r", "cd", "あい"}}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(FieldFixture, HtmlAppendedAfterOtherChangesReadsOnFromTheHtmlReadBack) {
    auto f = make();
    f->setHtmlText("<FONT SIZE=\"20\">a</FONT>");
    f->appendText("b");  // plain text since: the HTML read on is that of the field now
    f->appendHtmlText("<FONT COLOR=\"#FF0000\">c</FONT>");
    auto fresh = make();
    fresh->setHtmlText("<FONT SIZE=\"20\">a</FONT>");
    fresh->appendText("b");
    // States the rule the append must follow: read the HTML back, join the new piece to it and set
    // the result.
    fresh->setHtmlText(fresh->htmlText() + "<FONT COLOR=\"#FF0000\">c</FONT>");
    EXPECT_EQ(f->htmlText(), fresh->htmlText());
    EXPECT_EQ(f->text(), "ab\rc");  // after the closed paragraph, a new one
    // Index 3 is the c, after a, b and the break.
    EXPECT_EQ(f->getTextFormat(3).color, 0xFF0000u);
}

TEST_F(FieldFixture, AlignmentUsesTheBoxAndTheRendererSeesGutteredPositions) {
    auto f = make(44, 104);  // 40 for the text
    // "ab" is 10 wide in a space of 40, which leaves 30 on the left when aligned right and half of
    // that, 15, when centred.
    f->setHtmlText("<P ALIGN=\"RIGHT\">ab</P><P ALIGN=\"CENTER\">ab</P>");
    const auto lines = f->visibleLines();
    ASSERT_EQ(lines.size(), 2u);
    // The gutter is already part of these positions, for lines and runs alike, whereas lines()
    // gives them without it.
    EXPECT_EQ(lines[0].x, 2 + 30);
    EXPECT_EQ(lines[0].y, 2);
    EXPECT_EQ(lines[0].runs[0].x, 2 + 30);
    EXPECT_EQ(lines[0].runs[0].text, "ab");
    EXPECT_EQ(lines[0].runs[0].style.color, 0xFFFFFFu);
    EXPECT_EQ(lines[1].x, 2 + 15);
    EXPECT_EQ(lines[1].y, 12);
}

TEST_F(FieldFixture, ScrollingStaysWithinTheLinesThatFillTheBox) {
    auto f = make(104, 24);  // 20 for the text: two lines of 10
    f->setText("1\r2\r3\r4\r5");
    EXPECT_EQ(f->scrollV(), 1);
    EXPECT_EQ(f->bottomScrollV(), 2);
    EXPECT_EQ(f->maxScrollV(), 4);
    // A value out of range is brought to the nearest valid one instead of being refused: 10
    // becomes 4 here, and 0 becomes 1 below.
    f->setScrollV(10);
    EXPECT_EQ(f->scrollV(), 4);
    EXPECT_EQ(f->bottomScrollV(), 5);
    const auto shown = f->visibleLines();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].runs[0].text, "4");
    // Positions count from the top of the box, so the first line shown sits at the gutter however
    // far the field is scrolled.
    EXPECT_EQ(shown[0].y, 2);
    f->setScrollV(0);
    EXPECT_EQ(f->scrollV(), 1);
    f->setText("1");  // fewer lines: the scroll comes back within range
    f->setScrollV(3);
    EXPECT_EQ(f->scrollV(), 1);
    EXPECT_EQ(f->maxScrollV(), 1);
}

struct InputFixture : FieldFixture {
    // A maxChars of 0 sets no limit; the multiline tests type freely with it.
    std::shared_ptr<rt::TextField> input(int maxChars = 0, bool multiline = false) {
        auto f = make();
        f->setType(rt::TextField::Type::Input);
        f->setMaxChars(maxChars);
        f->setMultiline(multiline);
        // The counter belongs to the fixture, so it adds up the signals of all fields made here.
        // The listener captures the fixture, which outlives the fields local to a test.
        f->onChange.connect([this] { ++changes; });
        return f;
    }
    int changes = 0;
};

TEST_F(InputFixture, TypedTextGoesInAtTheCaretAndSignalsChange) {
    auto f = input();
    f->setText("ac");
    // Setting text by code leaves the caret after the last character.
    EXPECT_EQ(f->caretIndex(), 2);
    f->setCaretIndex(1);
    EXPECT_TRUE(f->insertText("b"));
    EXPECT_EQ(f->text(), "abc");
    EXPECT_EQ(f->caretIndex(), 2);
    // Backspace takes the b before the caret and moves the caret back to 1; Delete then takes the
    // c after it and leaves the caret where it is.
    EXPECT_TRUE(f->keyDown(rt::TextField::Key::Backspace));
    EXPECT_EQ(f->text(), "ac");
    EXPECT_TRUE(f->keyDown(rt::TextField::Key::Delete));
    EXPECT_EQ(f->text(), "a");
    EXPECT_FALSE(f->keyDown(rt::TextField::Key::Delete));  // nothing after the caret
    f->setCaretIndex(0);
    EXPECT_FALSE(f->keyDown(rt::TextField::Key::Backspace));
    // One insertion, one Backspace and one Delete. The two refused keys send no signal.
    EXPECT_EQ(changes, 3);  // setText by code does not count
}

TEST_F(InputFixture, MaxCharsAndMultilineLimitWhatThePlayerTypes) {
    auto single = input(4);
    single->setText("ab");
    // A single-line field drops the breaks, and the limit applies to what remains: two of the four
    // places are free, so c and d go in and "ef" is cut. Taking only a part still returns true.
    EXPECT_TRUE(single->insertText("c\r\nd\nef"));
    EXPECT_EQ(single->text(), "abcd");
    EXPECT_FALSE(single->insertText("g"));
    // Enter would add a break, which a single-line field does not take, and this field is full as
    // well.
    EXPECT_FALSE(single->keyDown(rt::TextField::Key::Enter));
    single->setText("abcdefgh");  // code may set more
    EXPECT_EQ(single->text(), "abcdefgh");

    auto multi = input(0, true);
    // The pair goes in as one break, so the field holds three characters and not four.
    EXPECT_TRUE(multi->insertText("a\r\nb"));
    EXPECT_TRUE(multi->keyDown(rt::TextField::Key::Enter));
    EXPECT_EQ(multi->text(), "a\rb\r");
    EXPECT_EQ(multi->numLines(), 3);
    // One signal from the single-line field and two from the multiline one; the refused "g" and
    // Enter add none.
    EXPECT_EQ(changes, 3);
}

TEST_F(InputFixture, DynamicFieldsTakeNoTypingAndNoFocus) {
    // make() sets no type, so the field is dynamic, the state in which typing, keys and focus are
    // turned down by a false result or no effect.
    auto f = make();
    f->setText("a");
    EXPECT_FALSE(f->insertText("b"));
    EXPECT_FALSE(f->keyDown(rt::TextField::Key::Backspace));
    f->setFocus(true);
    EXPECT_FALSE(f->hasFocus());
    EXPECT_EQ(f->text(), "a");
}

TEST_F(InputFixture, OneFieldHasFocusAndAReleasedFieldLosesIt) {
    auto a = input(), b = input();
    a->setFocus(true);
    EXPECT_EQ(rt::TextField::focusedField(), a);
    // Focus is held once for all fields, so giving it to b takes it from a without a call on a.
    b->setFocus(true);
    EXPECT_FALSE(a->hasFocus());
    EXPECT_TRUE(b->hasFocus());
    // A dynamic field cannot hold focus, so the change of type gives it up and leaves no field
    // focused.
    b->setType(rt::TextField::Type::Dynamic);
    EXPECT_EQ(rt::TextField::focusedField(), nullptr);
    a->setFocus(true);
    // The pointer a is the owner here, so the reset destroys the field. Focus must neither keep it
    // alive nor point at it afterwards.
    a.reset();
    EXPECT_EQ(rt::TextField::focusedField(), nullptr);
}

TEST_F(InputFixture, CaretMapsToAndFromPointsAndMovesByKeys) {
    auto f = input(0, true);
    f->setText("ab\rcd");
    // Line 2 starts at index 3; x 8 in the field is 6 into the text, nearest after 'c'.
    EXPECT_EQ(f->caretIndexAt({8, 15}), 4);
    // Points outside the box go to the nearest end of the text: index 0 before it and index 5, the
    // text's length, after it.
    EXPECT_EQ(f->caretIndexAt({-5, -5}), 0);
    EXPECT_EQ(f->caretIndexAt({99, 99}), 5);
    f->setCaretIndex(4);
    // The caret after the c stands 5 into the second line and 10 down, each moved by the gutter of
    // 2. It is 1 wide and as high as its line.
    EXPECT_EQ(f->caretRect(), (rt::Rect{2 + 5, 2 + 10, 1, 10}));
    f->keyDown(rt::TextField::Key::Home);
    EXPECT_EQ(f->caretIndex(), 3);
    f->keyDown(rt::TextField::Key::Left);
    EXPECT_EQ(f->caretIndex(), 2);  // end of line 1
    EXPECT_EQ(f->caretRect().y, 2);
    f->keyDown(rt::TextField::Key::Home);
    // End stops before the break, at 2, and not at 3, which already belongs to the next line.
    f->keyDown(rt::TextField::Key::End);
    EXPECT_EQ(f->caretIndex(), 2);
    // An index past the end is brought back to the text's length.
    f->setCaretIndex(99);
    EXPECT_EQ(f->caretIndex(), 5);
}

TEST_F(InputFixture, PressFocusesASelectableInputFieldAtThePointer) {
    auto f = input(0, true);
    f->setText("ab\rcd");
    rt::PointerEvent press(rt::PointerEventType::Press, true, 0, 0);
    // The local point is set by hand, as no display tree maps the press here. It is the point that
    // the caret test above finds at index 4.
    press.setLocalX(8);
    press.setLocalY(15);
    f->callListeners(press);
    EXPECT_TRUE(f->hasFocus());
    EXPECT_EQ(f->caretIndex(), 4);

    auto locked = input();
    locked->setSelectable(false);
    // The press is ignored altogether: the field that cannot be selected gains no focus, and the
    // other one keeps its own.
    locked->callListeners(press);
    EXPECT_FALSE(locked->hasFocus());
    EXPECT_TRUE(f->hasFocus());

    auto shown = make();  // a dynamic field does not listen to the pointer at all
    EXPECT_FALSE(shown->hasListener(rt::PointerEventType::Press));
    // The pointer listener comes and goes with the input type, so a field switched back to dynamic
    // holds none.
    f->setType(rt::TextField::Type::Dynamic);
    EXPECT_FALSE(f->hasListener(rt::PointerEventType::Press));
}

TEST_F(InputFixture, TypingPastTheBottomScrollsToTheCaret) {
    auto f = input(0, true);
    f->setHeight(24);  // two lines
    f->insertText("1\r2\r3");
    EXPECT_EQ(f->scrollV(), 2);
    f->setCaretIndex(0);
    // The key puts the caret at index 1, still on the first line, and the scroll follows it back
    // up.
    f->keyDown(rt::TextField::Key::Right);
    EXPECT_EQ(f->scrollV(), 1);
}

TEST(TextFieldMetrics, TextWidthIsTheFontMetricsWidthOfItsRuns) {
    rt::setLogSink({});
    auto& m = rt::FontMetrics::shared();
    // Without the real font the sums below would compare fallback widths only.
    ASSERT_TRUE(m.hasFont());
    auto f = std::make_shared<rt::TextField>();
    f->setHtmlText(
        "<FONT SIZE=\"24\">Hello あ</FONT><FONT SIZE=\"36\">漢字</FONT><br>"
        "<FONT SIZE=\"12\">x</FONT>");
    // The second line is one small letter, so the widest line is the first, whose width is the sum
    // of its two runs.
    EXPECT_EQ(f->textWidth(), m.textWidth("Hello あ", 24) + m.textWidth("漢字", 36));
    // A line is as high as its largest size asks: 36 decides the first line although 24 stands
    // there too.
    EXPECT_EQ(f->textHeight(), m.lineMetrics(36).height + m.lineMetrics(12).height);
    EXPECT_EQ(f->lines()[0].runs[1].x, m.textWidth("Hello あ", 24));
}

// With the real font "A" and "V" stand out of their advances, so a run is narrower than its
// letters measured apart: the caret must step by each glyph's advance wherever it stands, and
// from a run to the next style's run where that run is drawn.
TEST(TextFieldMetrics, CaretStepsOverAGlyphByTheSameAmountWhereverItStands) {
    rt::setLogSink({});
    auto& m = rt::FontMetrics::shared();
    ASSERT_TRUE(m.hasFont());
    auto f = std::make_shared<rt::TextField>();
    f->setType(rt::TextField::Type::Input);
    f->setWidth(300);
    f->setHeight(60);
    f->setHtmlText("<FONT SIZE=\"32\">AVAV</FONT><FONT SIZE=\"24\">AV</FONT>");
    // Sets the caret before reading it, so the calls do not depend on each other and may be
    // evaluated in either order within one expression.
    auto caretX = [&](int i) {
        f->setCaretIndex(i);
        return f->caretRect().x;
    };
    // Guards the premise of the test: in a font whose letters stay within their advances, a caret
    // placed by measured widths would pass the checks below as well.
    ASSERT_NE(m.textWidth("AVA", 32), 3 * m.textWidth("A", 32));  // the font does overhang
    EXPECT_EQ(caretX(1) - caretX(0), caretX(3) - caretX(2));      // over "A" first and inside
    EXPECT_EQ(caretX(2) - caretX(1), m.textWidth("VA", 32) - m.textWidth("A", 32));
    // The second run's stops count from where that run is drawn.
    const auto& runs = f->lines()[0].runs;
    ASSERT_EQ(runs.size(), 2u);
    // There is one stop before each character and one after the last, three for "AV", so the last
    // less the first is the step over the whole run.
    const auto stops = m.caretStops(U"AV", 24);
    EXPECT_EQ(caretX(6) - caretX(4), stops[2] - stops[0]);
    // Index 4 is the border between the runs, and the caret there uses the second run's position.
    // The 2 is the gutter, which runs[1].x does not contain.
    EXPECT_EQ(caretX(4), 2 + runs[1].x + stops[0]);
    // A point on a glyph boundary finds that caret.
    EXPECT_EQ(f->caretIndexAt({caretX(2), 20}), 2);
}

TEST(TextFieldFactory, BuildsPlacedFieldsFromTheirDescription) {
    rt::setLogSink({});
    rt::registerTextFieldFactory();
    rt::ClipDef::Child c;
    c.name = "_kaiwaTxt";
    c.kind = rt::ClipDef::Kind::Text;
    c.x = 10;
    c.y = 20;
    c.visible = false;
    rt::ClipDef::TextProps props;
    props.fontSize = 23;
    props.color = 0x112233;
    // The slot is at 10, 20 and the box at 1, 2, so the position read back shows which of the two
    // the factory applied.
    props.box = rt::Rect{1, 2, 300, 80};
    props.text = "a\nb";
    props.align = "center";
    props.multiline = true;
    props.wordWrap = true;
    c.text = props;
    const auto obj = rt::textFieldFactory()(c);
    // The factory is global state, so it is cleared as soon as the object is built and before an
    // assertion can end the test early.
    rt::setTextFieldFactory({});
    // The factory hands back a general display object; the cast gives null if it built something
    // other than a text field.
    const auto f = std::dynamic_pointer_cast<rt::TextField>(obj);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->kind(), rt::DisplayKind::Text);
    EXPECT_EQ(f->name(), "_kaiwaTxt");
    // The box offset only: the clip that places the field adds the slot position.
    EXPECT_EQ(f->x(), 1);
    EXPECT_EQ(f->y(), 2);
    EXPECT_FALSE(f->visible());
    EXPECT_EQ(f->boxWidth(), 300);
    EXPECT_EQ(f->boxHeight(), 80);
    EXPECT_EQ(f->text(), "a\rb");
    EXPECT_TRUE(f->multiline());
    EXPECT_TRUE(f->wordWrap());
    const auto fmt = f->getTextFormat(0);
    EXPECT_EQ(fmt.size, 23);
    EXPECT_EQ(fmt.color, 0x112233u);
    // The description gives alignment as a word, and the field has to report it as the enum value.
    EXPECT_EQ(fmt.align, rt::TextAlign::Center);
}

}  // namespace
