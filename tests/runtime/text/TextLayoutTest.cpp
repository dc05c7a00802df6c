/*
 * Checks how text is split into lines and placed, using metrics simple enough that each expected
 * width can be worked out by hand. Text goes into a document, directly or through the HTML parser,
 * the layout turns it into lines with character offsets, runs and positions, and the tests compare
 * these with written values, with a simple reference breaker, or with a second layout made without
 * a cache. The last test leaves layout aside and compares a reset document with a new one. Cached
 * layouts follow a fixed order: lay out to fill the cache, edit, then lay out again with the same
 * cache.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "runtime/core/Log.h"
#include "runtime/display/FontMetrics.h"
#include "runtime/display/HtmlText.h"
#include "runtime/display/TextDocument.h"
#include "runtime/display/TextLayout.h"
#include "runtime/display/TextUtf8.h"

namespace {

// The fallback metrics make widths exact: at size 10 a wide character is 10, any other 5.
struct FixedMetrics {
    // The metrics member is built before this body runs, so the log sink is replaced after
    // construction but before the first font query.
    FixedMetrics() {
        rt::setLogSink({});
        (void)metrics.hasFont();
    }
    rt::FontMetrics metrics{"/nonexistent/nofont.ttf"};
};

rt::TextFormat size10() {
    rt::TextFormat f;
    f.size = 10;
    return f;
}

// Turns each line's half-open range of code points back into UTF-8. Spaces hanging at a line's end
// stay in the result, while the carriage return between paragraphs belongs to no line.
std::vector<std::string> lineTexts(const rt::TextDocument& doc,
                                   const std::vector<rt::TextLine>& lines) {
    std::vector<std::string> out;
    for (const auto& l : lines)
        out.push_back(
            rt::u32ToUtf8(std::u32string_view(doc.chars()).substr(l.begin, l.end - l.begin)));
    return out;
}

struct WrapCase {
    // Becomes part of the test's name, so it must be unique in the suite and hold only letters,
    // digits and underscores.
    const char* name;
    std::string text;
    double width;
    bool wordWrap;
    std::vector<std::string> lines;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case name instead of
// the raw bytes of the struct.
void PrintTo(const WrapCase& c, std::ostream* os) {
    *os << c.name;
}

class Wrap : public ::testing::TestWithParam<WrapCase> {
protected:
    FixedMetrics fixed;
};

TEST_P(Wrap, BreaksLinesWhereExpected) {
    const auto& c = GetParam();
    rt::TextDocument doc(size10());
    doc.append(rt::utf8ToU32(c.text), size10());
    const auto lines = rt::TextLayout::layout(doc, {c.wordWrap, c.width}, fixed.metrics);
    EXPECT_EQ(lineTexts(doc, lines), c.lines);
    for (const auto& l : lines) {
        if (c.wordWrap && l.end > l.begin + 1) {
            EXPECT_LE(l.width, c.width) << "line at " << l.begin;
        }
    }
}

// Expected lines follow from the 10 and 5 widths. "aaa bbb" takes 35 of 40 and "ccc" would make it
// 55, so the break falls at the space. With a no-break space, "a", the space and "bbb" form one
// word of 25, which is cut at 20 and leaves "b cc", exactly 20. With a plain space the same
// letters break after "a" instead.
INSTANTIATE_TEST_SUITE_P(
    Layout, Wrap,
    ::testing::Values(
        WrapCase{"JapaneseBreaksBetweenAnyCharacters", "あいうえお", 30, true, {"あいう", "えお"}},
        WrapCase{"ExactFitStaysOnOneLine", "あいう", 30, true, {"あいう"}},
        WrapCase{"LatinWrapsAtSpaces", "aaa bbb ccc", 40, true, {"aaa bbb ", "ccc"}},
        WrapCase{"LongWordIsCutWhereItOverflows", "abcdefghij", 20, true, {"abcd", "efgh", "ij"}},
        WrapCase{"LatinWordAfterKanaMovesWhole", "あああabcd", 40, true, {"あああ", "abcd"}},
        WrapCase{"KanaThenLatinWrapsAtTheSpace", "あいabc def", 40, true, {"あいabc ", "def"}},
        WrapCase{"SpacesHangAtTheLineEnd", "ab    cd", 20, true, {"ab    ", "cd"}},
        WrapCase{"NoBreakSpaceJoinsWords", "a\u00A0bbb cc", 20, true, {"a\u00A0bb", "b cc"}},
        WrapCase{"PlainSpaceSplitsThem", "a bbb cc", 20, true, {"a ", "bbb ", "cc"}},
        WrapCase{"ZeroWidthStillPlacesOneCharacterPerLine", "あい", 0, true, {"あ", "い"}},
        WrapCase{"ParagraphsWrapEachOnTheirOwn",
                 "あいう\rえおかき",
                 20,
                 true,
                 {"あい", "う", "えお", "かき"}},
        WrapCase{"WithoutWrapALineIsAParagraph", "あいうえお\rab", 30, false, {"あいうえお", "ab"}},
        WrapCase{"EmptyParagraphsAreLines", "a\r\rb\r", 30, false, {"a", "", "b", ""}}),
    [](const auto& row) { return std::string(row.param.name); });

// The breaker searches the break opportunities by doubling and halving; a plain greedy scan,
// written here over the fixed widths, must give the same lines for every text and room.
std::vector<std::string> greedyLines(const std::u32string& text, double room) {
    // Trailing break spaces are dropped before measuring, so they never push a line over the room.
    auto width = [&](std::size_t b, std::size_t e) {
        while (e > b && rt::isBreakSpace(text[e - 1])) --e;
        double w = 0;
        for (std::size_t i = b; i < e; ++i) w += rt::isWideChar(text[i]) ? 10 : 5;
        return w;
    };
    // Tells whether a line may end before character i, which must be at least 1 because the
    // previous character is read. No break is allowed in front of a space, which keeps a whole row
    // of spaces on the line it follows.
    auto opportunity = [&](std::size_t i) {
        if (i == text.size()) return true;
        if (rt::isBreakSpace(text[i])) return false;
        return rt::isBreakSpace(text[i - 1]) || rt::isWideChar(text[i]) ||
               rt::isWideChar(text[i - 1]);
    };
    std::vector<std::string> out;
    // Expects a single paragraph, as carriage returns get no special treatment. Each pass ends
    // with e greater than b, so the loop finishes even when room is 0.
    for (std::size_t b = 0; b < text.size();) {
        // Here last is the furthest opportunity that still fits, and last equal to b means none
        // has. If nothing overflows, e keeps its starting value and the rest of the text becomes
        // the final line.
        std::size_t e = text.size(), last = b;
        for (std::size_t i = b + 1; i <= text.size(); ++i) {
            if (!opportunity(i)) continue;
            if (width(b, i) > room) {
                e = last;
                // For "abcdefghij" in 20 the only opportunity is the end, at width 50, so e grows
                // from 1 to 4 and stops because five letters need 25.
                if (e == b)  // a word wider than the room: cut before the overflowing character
                    for (e = b + 1; e < i && width(b, e + 1) <= room;) ++e;
                break;
            }
            last = i;
        }
        out.push_back(rt::u32ToUtf8(std::u32string_view(text).substr(b, e - b)));
        b = e;
    }
    return out;
}

TEST(WrapSearch, GivesTheLinesOfAPlainGreedyScanForEveryRoom) {
    FixedMetrics fixed;
    const std::vector<std::string> texts{
        "あいうえおかきくけこさしすせそたちつてとなにぬねのはひふへほまみむめも",
        "あaいbbうcccえddddおeeeeeかffffffきgggggggく",
        "one two three four five six seven eight nine ten eleven twelve",
        "ab cd  ef   gh    ij     kl      mn",
        "あいう abcdefghijklmnopqrstuvwxyz えお ab あ",
        "supercalifragilisticexpialidocious",
    };
    for (const auto& t : texts) {
        const std::u32string text = rt::utf8ToU32(t);
        rt::TextDocument doc(size10());
        doc.append(text, size10());
        // Widths are multiples of 5, so this step meets each room at which a break can move. The
        // widest text, 35 kana, needs 350, so the upper rooms also cover text that fits on one
        // line.
        for (double room = 0; room <= 400; room += 5) {
            const auto lines = rt::TextLayout::layout(doc, {true, room}, fixed.metrics);
            EXPECT_EQ(lineTexts(doc, lines), greedyLines(text, room)) << t << " in " << room;
        }
    }
}

struct LayoutFixture : ::testing::Test {
    FixedMetrics fixed;
    // Replaces doc on each call. With wrap left off, width does not break lines and serves only as
    // the room for alignment.
    std::vector<rt::TextLine> lay(const std::string& html, double width, bool wrap = false) {
        doc = rt::HtmlText::parse(html, size10());
        return rt::TextLayout::layout(doc, {wrap, width}, fixed.metrics);
    }
    rt::TextDocument doc;
};

TEST_F(LayoutFixture, RunsSitSideBySideAndTheTallestSetsTheLine) {
    const auto lines = lay("ab<FONT SIZE=\"20\" COLOR=\"#FF0000\">cd</FONT>\rあ", 100);
    ASSERT_EQ(lines.size(), 2u);
    ASSERT_EQ(lines[0].runs.size(), 2u);
    EXPECT_EQ(lines[0].runs[0].text, "ab");
    EXPECT_EQ(lines[0].runs[0].x, 0);
    EXPECT_EQ(lines[0].runs[0].width, 10);
    EXPECT_EQ(lines[0].runs[1].text, "cd");
    EXPECT_EQ(lines[0].runs[1].x, 10);
    EXPECT_EQ(lines[0].runs[1].width, 20);
    EXPECT_EQ(lines[0].runs[1].style.color, 0xFF0000u);
    EXPECT_EQ(lines[0].width, 30);
    EXPECT_EQ(lines[0].height, 20);
    // An ascent of 17.5 is more than the whole height of a size 10 line, so it has to come from
    // the size 20 run.
    EXPECT_EQ(lines[0].ascent, 17.5);
    EXPECT_EQ(lines[1].y, 20);
    EXPECT_EQ(lines[1].height, 10);
    // The text is as wide as its widest line, 30 against 10, and as tall as the line heights added
    // up, 20 + 10.
    EXPECT_EQ(rt::TextLayout::textWidth(lines), 30);
    EXPECT_EQ(rt::TextLayout::textHeight(lines), 30);
}

TEST_F(LayoutFixture, AlignmentShiftsLinesAndTheirRuns) {
    const auto lines =
        lay("<P ALIGN=\"CENTER\">ab</P><P ALIGN=\"RIGHT\">ab</P><P ALIGN=\"JUSTIFY\">"
            "ab</P><P ALIGN=\"RIGHT\">abcdefgh</P>",
            30);
    ASSERT_EQ(lines.size(), 4u);
    // A run's x already includes the shift of its line. The text is 10 wide in a room of 30, so
    // centring gives (30 - 10) / 2 = 10 and right alignment gives 20.
    EXPECT_EQ(lines[0].x, 10);
    EXPECT_EQ(lines[0].runs[0].x, 10);
    EXPECT_EQ(lines[1].x, 20);
    EXPECT_EQ(lines[2].x, 0);
    EXPECT_EQ(lines[3].x, 0);  // wider than the room: stays at the left edge
}

TEST_F(LayoutFixture, EmptyLineTakesTheHeightOfItsParagraphFont) {
    const auto lines = lay("a<FONT SIZE=\"30\"><br><br></FONT>b", 100);
    ASSERT_EQ(lines.size(), 3u);
    // The size 30 break that ends the first line does not make it taller; only the empty line
    // after it gets 30, which puts "b" at 10 + 30 = 40.
    EXPECT_EQ(lines[0].height, 10);
    EXPECT_EQ(lines[1].height, 30);
    EXPECT_EQ(lines[2].y, 40);
    // This paragraph has no characters at all, so the height must come from a style kept for the
    // paragraph itself.
    const auto empty = lay("<P><FONT SIZE=\"30\"></FONT></P>", 100);
    ASSERT_EQ(empty.size(), 1u);
    EXPECT_TRUE(empty[0].runs.empty());
    EXPECT_EQ(empty[0].height, 30);
}

TEST_F(LayoutFixture, WrappedLineWidthLeavesOutHangingSpaces) {
    const auto lines = lay("ab    cd", 20, true);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].width, 10);
    // Without wrapping the spaces are part of the text's width.
    EXPECT_EQ(lay("ab  ", 100)[0].width, 20);
}

// A layout kept from before serves the next one: whatever changed in between, the lines are
// those a fresh layout gives.
std::string describe(const std::vector<rt::TextLine>& lines) {
    std::string out;
    for (const auto& l : lines) {
        out += std::to_string(l.begin) + "-" + std::to_string(l.end) + " x" + std::to_string(l.x) +
               " y" + std::to_string(l.y) + " w" + std::to_string(l.width) + " h" +
               std::to_string(l.height) + " a" + std::to_string(l.ascent) + ":";
        for (const auto& r : l.runs)
            out += " [" + r.text + " " + std::to_string(r.style.size) + " x" + std::to_string(r.x) +
                   " w" + std::to_string(r.width) + "]";
        out += "\n";
    }
    return out;
}

struct KeptCase {
    const char* name;
    rt::TextLayout::Options before;
    rt::TextLayout::Options after;
    // A plain function pointer, so the lambdas in the table cannot capture. It receives the
    // metrics as well, because a font change must also make kept lines out of date.
    void (*edit)(rt::TextDocument&, rt::FontMetrics&);
};

void PrintTo(const KeptCase& c, std::ostream* os) {
    *os << c.name;
}

class KeptLayout : public ::testing::TestWithParam<KeptCase> {
protected:
    // GoogleTest builds a new fixture for each case, so a font swapped in by one edit does not
    // reach the next.
    FixedMetrics fixed;
};

TEST_P(KeptLayout, GivesTheLinesOfAFreshLayout) {
    const auto& c = GetParam();
    rt::TextDocument doc(size10());
    doc.append(rt::utf8ToU32("あいうえお\rかき\r\rab cd"), size10());
    rt::TextLayout::Cache cache;
    // Fills the cache under the old options and content. The later call without a cache is the
    // reference, so a stale kept line shows up as a difference.
    const auto first = rt::TextLayout::layout(doc, c.before, fixed.metrics, &cache);
    c.edit(doc, fixed.metrics);
    const auto kept = rt::TextLayout::layout(doc, c.after, fixed.metrics, &cache);
    const auto fresh = rt::TextLayout::layout(doc, c.after, fixed.metrics);
    EXPECT_EQ(describe(kept), describe(fresh));
    // Laid out again unchanged, it still holds.
    EXPECT_EQ(describe(rt::TextLayout::layout(doc, c.after, fixed.metrics, &cache)),
              describe(fresh));
    EXPECT_FALSE(first.empty());
}

constexpr rt::TextLayout::Options kWrap30{true, 30};

// Character offsets matter in these edits: the first paragraph holds 0 to 4, its carriage return
// is 5, and "かき" starts at 6. Inserting one kana into the first paragraph still gives two lines of
// three, yet the offsets of all later lines move by one.
INSTANTIATE_TEST_SUITE_P(
    Layout, KeptLayout,
    ::testing::Values(
        KeptCase{"Unchanged", kWrap30, kWrap30, [](rt::TextDocument&, rt::FontMetrics&) {}},
        KeptCase{"GrewAtTheEnd", kWrap30, kWrap30,
                 [](rt::TextDocument& d, rt::FontMetrics&) {
                     d.append(rt::utf8ToU32("\rくけこさし"), size10());
                 }},
        KeptCase{"FirstParagraphLonger", kWrap30, kWrap30,
                 [](rt::TextDocument& d, rt::FontMetrics&) { d.insert(1, U"ん", size10()); }},
        KeptCase{"ParagraphRemoved", kWrap30, kWrap30,
                 [](rt::TextDocument& d, rt::FontMetrics&) { d.erase(0, 6); }},
        KeptCase{"StyleChangedTextKept", kWrap30, kWrap30,
                 [](rt::TextDocument& d, rt::FontMetrics&) {
                     // The characters stay as they were, so comparing text alone would not reveal
                     // that the kept lines are out of date.
                     rt::TextStyle big = size10();
                     big.size = 20;
                     d.setStyle(6, 7, big);
                 }},
        KeptCase{"EmptyParagraphRestyled", kWrap30, kWrap30,
                 [](rt::TextDocument& d, rt::FontMetrics&) {
                     // The added carriage return opens an empty last paragraph. With no characters
                     // to carry a style, its line height depends on the paragraph style set below.
                     d.append(U"\r", size10());
                     rt::TextStyle big = size10();
                     big.size = 30;
                     d.setLastParagraphStyle(big);
                 }},
        KeptCase{
            "Realigned",
            {false, 60},
            {false, 60},
            [](rt::TextDocument& d, rt::FontMetrics&) { d.setAlign(7, 8, rt::TextAlign::Right); }},
        KeptCase{"Wider", kWrap30, {true, 50}, [](rt::TextDocument&, rt::FontMetrics&) {}},
        KeptCase{"CentredInAWiderBox",
                 {false, 60},
                 {false, 80},
                 [](rt::TextDocument& d, rt::FontMetrics&) {
                     // Without wrapping the breaks stay the same and only positions move: the
                     // first paragraph, 50 wide, belongs at x 15 in a box of 80.
                     d.setAlign(0, d.length(), rt::TextAlign::Center);
                 }},
        KeptCase{"WrapOff", kWrap30, {false, 30}, [](rt::TextDocument&, rt::FontMetrics&) {}},
        KeptCase{"FontReplaced", kWrap30, kWrap30,
                 [](rt::TextDocument&, rt::FontMetrics& m) {
                     // Default metrics have to find a real font on the machine. If they do not,
                     // the assertion leaves only this lambda, and the case is still recorded as
                     // failed.
                     rt::FontMetrics found;
                     ASSERT_TRUE(found.hasFont());
                     // The font changes inside the same metrics object, so its address says
                     // nothing about whether kept widths still hold.
                     m.setFontFile(found.resolvedFile());
                 }}),
    [](const auto& row) { return std::string(row.param.name); });

// A reset document must behave as a new one in the same format, whatever it held before.
TEST(DocumentReset, BehavesAsANewDocument) {
    // Bold text, two other alignments and a last paragraph style each leave state behind that the
    // reset has to clear. The next format differs in colour and alignment, so leftovers would
    // show.
    rt::TextFormat wide = size10();
    wide.bold = true;
    wide.align = rt::TextAlign::Center;
    rt::TextDocument used(size10());
    used.append(U"abc\rdef\rg", wide);
    used.setAlign(0, 4, rt::TextAlign::Right);
    used.setLastParagraphStyle(wide);

    rt::TextFormat next = size10();
    next.color = 0xff0000;
    next.align = rt::TextAlign::Right;
    used.reset(next);
    rt::TextDocument fresh(next);
    auto same = [&](const char* when) {
        SCOPED_TRACE(when);
        EXPECT_EQ(used.chars(), fresh.chars());
        EXPECT_EQ(used.base().style(), fresh.base().style());
        EXPECT_EQ(used.base().align, fresh.base().align);
        // Equal counts are required before indexing both lists. A failure here returns from the
        // lambda only, so the later check still runs.
        ASSERT_EQ(used.paragraphCount(), fresh.paragraphCount());
        const auto a = used.paragraphs(), b = fresh.paragraphs();
        for (std::size_t i = 0; i < a.size(); ++i) {
            EXPECT_EQ(a[i].begin, b[i].begin);
            EXPECT_EQ(a[i].end, b[i].end);
            EXPECT_EQ(a[i].align, b[i].align);
            EXPECT_EQ(used.paragraphStyle(a[i]), fresh.paragraphStyle(b[i]));
        }
        const auto ra = used.runs(0, used.length()), rb = fresh.runs(0, fresh.length());
        ASSERT_EQ(ra.size(), rb.size());
        for (std::size_t i = 0; i < ra.size(); ++i) {
            EXPECT_EQ(ra[i].end, rb[i].end);
            // Styles are compared by value, since the two documents may hold equal styles at
            // different addresses.
            EXPECT_EQ(*ra[i].style, *rb[i].style);
        }
    };
    same("empty");
    // Writing to both again shows whether old state returns with new content; the carriage return
    // makes a second paragraph, whose alignment is compared too.
    for (auto* d : {&used, &fresh}) d->append(U"xy\rz", size10().style());
    same("written again");
}

}  // namespace
