// Typewriter text: timing per call, line breaks and wrap, the scroll-up of a full field, colour
// words, completing at once, and the mended faults (escaping, wide units, pause, code points).

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "HelperFixture.h"
#include "game/common/TextWrite.h"
#include "runtime/display/FontMetrics.h"
#include "runtime/display/TextField.h"

namespace zemdo::test {
namespace {

// Drives the typewriter by hand: no stage or timer runs, so the number of the writeLoop call is
// the only clock and every timing is stated in calls. A test formats and sizes a field, builds a
// TextWrite on it, queues text with addText, calls writeStart and then steps writeLoop, reading
// the result from the field's own text, markup or formats. The field has to be ready before the
// writer is built, because the writer takes its font size and line count from it. Settings such as
// colour words are made before the addText they are meant for, since text already queued keeps its
// look.
class TextWriteTest : public ::testing::Test {
protected:
    // A field of `lines` lines of size-24 text, `width` pixels wide.
    std::shared_ptr<rt::TextField> field(double width, int lines = 3) {
        // The height is that of the wanted lines in the font's own metrics plus one pixel, so it
        // follows whatever font is loaded. With lines = 3 the writer must count 3; a fixed pixel
        // height could hold another number of lines under another font.
        auto f = std::make_shared<rt::TextField>();
        rt::TextFormat fmt;
        fmt.size = 24;
        f->setDefaultTextFormat(fmt);
        f->setMultiline(true);
        f->setWidth(width);
        const double h = rt::FontMetrics::shared().lineMetrics(24).height;
        f->setHeight(h * lines + 1);
        return f;
    }
    // writeLoop results until the end is reported (at most 200 calls).
    static std::vector<int> runToEnd(TextWrite& w) {
        // The limit of 200 keeps a writer that never ends from hanging the test. The end report
        // itself is the last entry, so the size of the result counts the ending call too.
        std::vector<int> r;
        for (int i = 0; i < 200; ++i) {
            r.push_back(w.writeLoop());
            if (r.back() == TextWrite::PROCESS_OUTPUT_END) break;
        }
        return r;
    }
};

TEST_F(TextWriteTest, MeasuresTheFieldsMarkupSizeAndLines) {
    auto f = field(300, 3);
    // The text is put in before the writer is built, so a measurement that writes into the field
    // and does not restore it shows up in the last check.
    f->setText("kept");
    TextWrite w(f);
    EXPECT_EQ(w.fontSize(), 24);
    EXPECT_EQ(w.lineCount(), 3);
    EXPECT_EQ(f->text(), "kept") << "the field's own text is put back";
}

TEST_F(TextWriteTest, AtSpeedOneEachCallWritesACharacter) {
    auto f = field(300);
    TextWrite w(f);
    w.addText("あいう", false);
    w.writeStart();
    std::vector<std::string> shown;
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(w.writeLoop(), TextWrite::PROCESS_OUTPUTTING);
        shown.push_back(f->text());
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"あ", "あい", "あいう"}));
    // Three characters use up calls 1 to 3. Call 4 finds none left and opens the end delay, calls
    // 5 to 8 still report it, and call 9 ends: six calls from the start of the delay to the end
    // report.
    EXPECT_EQ(w.writeLoop(), TextWrite::PROCESS_WAIT_AFTER_OUTPUT) << "call 4 starts the delay";
    for (int call = 5; call <= 8; ++call) EXPECT_EQ(w.writeLoop(), 2) << call;
    EXPECT_TRUE(w.isStart());
    EXPECT_EQ(w.writeLoop(), TextWrite::PROCESS_OUTPUT_END) << "call 9";
    EXPECT_FALSE(w.isStart());
    EXPECT_EQ(w.writeLoop(), TextWrite::PROCESS_NOT_STARTED);
}

TEST_F(TextWriteTest, AtSpeedThreeCharactersAppearInCallsOneFourSeven) {
    auto f = field(300);
    TextWrite w(f);
    w.setWriteSpeed(3);
    w.addText("あいう", false);
    w.writeStart();
    std::vector<int> changedAt;
    std::string last;
    // The first character is not held back by the speed; each later one comes three calls after
    // the one before: 1, 1 + 3 = 4, 4 + 3 = 7. Calls 8 and 9 are made to show that nothing more
    // changes.
    for (int call = 1; call <= 9; ++call) {
        w.writeLoop();
        if (f->text() != last) changedAt.push_back(call);
        last = f->text();
    }
    EXPECT_EQ(changedAt, (std::vector<int>{1, 4, 7}));
}

struct LayoutCase {
    std::string name;
    double width;
    std::vector<std::string> pieces;
    std::string shown;  // the field's plain text, lines joined by CR
};

// The parameter comes in through WithParamInterface because the fixture is already a gtest Test;
// TestWithParam would bring in that base a second time.
class Layout : public TextWriteTest, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(Layout, LinesAsWritten) {
    auto f = field(GetParam().width);
    TextWrite w(f);
    for (const auto& p : GetParam().pieces) w.addText(p, false);
    w.writeStart();
    runToEnd(w);
    EXPECT_EQ(f->text(), GetParam().shown);
}

// Only the finished text is compared here, not the timing. The wrap rows depend on the field's
// width less 3: at width 100 four characters of 24 px make 96, within 97, while five make 120. At
// width 20 even one character is too wide, and it is still written, because a line takes its first
// character whatever its width.
INSTANTIATE_TEST_SUITE_P(
    Lines, Layout,
    ::testing::Values(LayoutCase{"LineFeedBreaks", 300, {"あい\nう"}, "あい\rう"},
                      LayoutCase{"CarriageReturnBreaks", 300, {"あ\rい"}, "あ\rい"},
                      LayoutCase{"CrLfLeavesAnEmptyLine", 300, {"あ\r\nい"}, "あ\r\rい"},
                      // 4 wide characters (96 px) fit in 100 - 3; the fifth goes to the next line
                      LayoutCase{"WrapAtTheRightEdge", 100, {"あいうえおか"}, "あいうえ\rおか"},
                      LayoutCase{"FullFieldScrollsUp", 300, {"A\nB\nC\n\nD"}, "B\rC\rD"},
                      LayoutCase{"HtmlCharactersAreEscaped", 300, {"a<b&c>"}, "a<b&c>"},
                      LayoutCase{"UnitWiderThanTheFieldTakesALineOfItsOwn", 20, {"あい"}, "あ\rい"},
                      LayoutCase{"CodePointOutsideTheBasicPlaneIsOneUnit", 300, {"𠮷あ"}, "𠮷あ"}),
    RowName{});

// This character is four bytes in UTF-8 and two units in UTF-16. Reading the field after a single
// call shows that it is never written in parts, which the finished text of the layout row could
// not tell.
TEST_F(TextWriteTest, CodePointOutsideTheBasicPlaneIsWrittenInOneCall) {
    auto f = field(300);
    TextWrite w(f);
    w.addText("𠮷あ", false);
    w.writeStart();
    w.writeLoop();
    EXPECT_EQ(f->text(), "𠮷");
}

TEST_F(TextWriteTest, RegisteredWordsAreColouredInTextAddedAfter) {
    auto f = field(400);
    TextWrite w(f);
    w.addText("いう", false);  // before the registration: plain
    w.setColor("いう", "#EA3B65");
    w.setColor("いう", "#00FF00");  // the first colour stays
    w.setColor("", "#00FF00");
    w.setMachiNoDisp("_", 2);
    w.addText("あいう|い_う|い", false);
    w.addText("う", false);  // a word straddling two pieces is not found
    w.writeStart();
    runToEnd(w);
    ASSERT_EQ(f->text(), "いうあいう|いう|いう");
    std::string marks;
    // One mark per character of "いうあいう|いう|いう": places 3, 4, 6 and 7 are coloured. Places 0 and 1
    // were queued before the registration, and 9 and 10 came from two addText calls. The word at 6
    // and 7 is found although the hidden "_" stood between its characters.
    for (int i = 0; i < f->length(); ++i)
        marks += f->getTextFormat(i).color == 0xEA3B65 ? 'c' : '.';
    EXPECT_EQ(marks, "...cc.cc...");
}

TEST_F(TextWriteTest, HiddenWaitCharacterHoldsTheNextOneBack) {
    auto f = field(300);
    TextWrite w(f);
    w.setMachiNoDisp("_", 4);
    w.addText("あ_い", false);
    w.writeStart();
    std::vector<int> changedAt;
    std::string last;
    for (int call = 1; call <= 8; ++call) {
        w.writeLoop();
        if (f->text() != last) changedAt.push_back(call);
        last = f->text();
    }
    // met in call 2; written n + s - 1 = 4 calls later
    EXPECT_EQ(changedAt, (std::vector<int>{1, 6}));
    EXPECT_EQ(last, "あい");
}

TEST_F(TextWriteTest, AllWriteCompletesAtOnceAndTheDelayRunsAfter) {
    auto f = field(300);
    TextWrite w(f);
    w.setWriteSpeed(3);
    w.addText("あいう\nえお", false);
    w.writeStart();
    w.textAllWrite();
    EXPECT_EQ(f->text(), "あいう\rえお");
    EXPECT_TRUE(w.isStart());
    EXPECT_EQ(w.getEndDelay(), 1);
    const std::string html = f->htmlText();
    w.textAllWrite();  // during the end delay: nothing
    EXPECT_EQ(f->htmlText(), html);
    // Completing the text has already opened the delay, as call 4 does in the speed-one test, so
    // what remains is four waiting calls and the end report: 5. The writing speed of 3 does not
    // stretch it.
    auto r = runToEnd(w);
    EXPECT_EQ(r.size(), 5u);
}

TEST_F(TextWriteTest, AllWriteWhilePausedReturnsAndWritesNothing) {
    auto f = field(300);
    TextWrite w(f);
    w.addText("あいう", false);
    w.writeStart();
    w.writePause();
    // Paused, no call can make progress, so completing must give up instead of looping until the
    // text is done. The queue stays whole: after the resume the first call writes the first
    // character.
    w.textAllWrite();
    EXPECT_EQ(f->text(), "");
    EXPECT_EQ(w.writeLoop(), TextWrite::PROCESS_NOT_STARTED);
    w.writeResume();
    EXPECT_EQ(w.writeLoop(), TextWrite::PROCESS_OUTPUTTING);
    EXPECT_EQ(f->text(), "あ");
}

TEST_F(TextWriteTest, StartAfterTheEndWithoutClearingEndsInTheNextCall) {
    auto f = field(300);
    TextWrite w(f);
    w.addText("あ", false);
    w.writeStart();
    runToEnd(w);
    // The text is used up and not cleared, so the second start has nothing to write. It reports
    // one waiting call and then the end, in place of the six calls the delay takes after a first
    // run.
    w.writeStart();
    EXPECT_EQ(w.writeLoop(), 2);
    EXPECT_EQ(w.writeLoop(), 3);
}

TEST_F(TextWriteTest, FontSizeChangesEveryLineAtTheNextRedraw) {
    auto f = field(600);
    TextWrite w(f);
    w.setFontSize(23);
    w.addText("あい", false);
    w.writeStart();
    w.writeLoop();
    EXPECT_EQ(f->getTextFormat(0).size, 23);
    // The first character is already in the field at size 23. The next call must rewrite it along
    // with adding the second, so that one line never mixes the two sizes.
    w.setFontSize(36);
    w.writeLoop();
    EXPECT_EQ(f->getTextFormat(0).size, 36);
    EXPECT_EQ(f->getTextFormat(1).size, 36);
}

// The field is written piece by piece; after every call it must hold exactly what setting the
// whole markup at once gives, also when the top line drops out, the size changes, a line is
// empty, a word is coloured, and when something else wrote into the field meanwhile.
TEST_F(TextWriteTest, WrittenPieceByPieceTheFieldHoldsItsWholeMarkup) {
    auto f = field(200, 3);
    TextWrite w(f);
    w.setColor("かき", "#FF0000", 30);
    w.addText("あいうえおかきくけこ\n\nさしすせそたちつてと&<>なにぬねの", false);
    w.addText("はひふへほまみむめもやゆよ");
    w.writeStart();
    auto fresh = field(200, 3);
    for (int i = 0; i < 200; ++i) {
        if (i == 3) w.setFontSize(30);  // mid-line: the characters before take it too
        if (i == 20) w.setFontSize(20);
        // The foreign text goes in just before a call, and the comparison follows that same call,
        // so the writer has to notice it at once and put its own markup back.
        if (i == 30) f->setText("someone else's");
        const int r = w.writeLoop();
        fresh->setHtmlText(w.shownHtml());
        ASSERT_EQ(f->htmlText(), fresh->htmlText()) << "call " << i;
        ASSERT_EQ(f->numLines(), fresh->numLines()) << "call " << i;
        // Equal markup alone does not prove equal layout, so the line texts and their vertical
        // positions are compared too. The line counts were asserted equal first, which keeps the
        // index valid in both fields.
        for (int l = 0; l < f->numLines(); ++l) {
            EXPECT_EQ(f->getLineText(l), fresh->getLineText(l)) << "call " << i;
            EXPECT_EQ(f->lines()[static_cast<std::size_t>(l)].y,
                      fresh->lines()[static_cast<std::size_t>(l)].y);
        }
        if (r == TextWrite::PROCESS_OUTPUT_END) break;
    }
    EXPECT_NE(f->text().find("よ"), std::string::npos);
    EXPECT_EQ(f->text().find("あ"), std::string::npos) << "the first lines dropped out";
}

TEST_F(TextWriteTest, LastCharIsTheOneTheNextCallWrites) {
    auto f = field(300);
    TextWrite w(f);
    EXPECT_EQ(w.getLastChar(), "");
    w.addText("あ\nい", false);
    w.writeStart();
    EXPECT_EQ(w.getLastChar(), "あ");
    w.writeLoop();
    // The empty string has two meanings here: before addText nothing is queued, while at this
    // point the next unit is the line break. The break uses up a call of its own, so い is next
    // only after the second call.
    EXPECT_EQ(w.getLastChar(), "") << "the marker";
    w.writeLoop();
    EXPECT_EQ(w.getLastChar(), "い");
}

}  // namespace
}  // namespace zemdo::test
