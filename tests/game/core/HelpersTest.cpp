// Shared helpers: the tab-table parser, the trims, the constant counter, numbers and random
// integers, deep copies, and the display helpers on clip trees.

#include <gtest/gtest.h>

#include <limits>
#include <set>

#include "RowName.h"
#include "game/common/MyUtil.h"
#include "game/lib/Enum.h"
#include "game/lib/Sutility.h"
#include "game/lib/Tutility.h"
#include "game/lib/Utility.h"
#include "game/system/TextLoader.h"
#include "game/tamblet/utility/Random.h"
#include "game/tamblet/utility/Str.h"
#include "runtime/core/Random.h"
#include "runtime/display/Clip.h"

namespace zemdo::test {
namespace {

using Rows = std::vector<MyUtil::Row>;

// ----------------------------------------------------------------------- table parser

struct TableCase {
    const char* name;
    const char* text;
    Rows rows;
};

class TabTable : public ::testing::TestWithParam<TableCase> {};

// Both start indices are given as 0 here, because the defaults shift rows and cells by one. The
// same expectation is then applied to the second parser, whose rows are converted to Row for the
// comparison.
TEST_P(TabTable, RowsAndCells) {
    EXPECT_EQ(MyUtil::textFieldToArrayArray(GetParam().text, "\t", 0, 0), GetParam().rows);
    // The views the install check reads are the same cells.
    Rows viewed;
    for (const MyUtil::ViewRow& row : MyUtil::textFieldToViews(GetParam().text, "\t"))
        viewed.emplace_back(row.begin(), row.end());
    EXPECT_EQ(viewed, GetParam().rows);
}

// An empty cell ends its row: in "d\t\te" the second tab closes an empty cell, so the row is {"d"}
// and "e" is dropped.
const Rows kAbc{{"a", "b", "c"}, {"d"}, {"f"}};

// An empty line between rows ends the table, so "after\tend" is lost, while empty lines around the
// table are ignored. A line of spaces is different: between two rows it gives an empty row and
// parsing goes on. CR followed by CRLF is two breaks with an empty line between them, so
// "a\r\r\nb" stops after "a". Spaces are trimmed at line ends but kept inside cells, as in " c ".
INSTANTIATE_TEST_SUITE_P(
    Cases, TabTable,
    ::testing::Values(
        TableCase{"CrLf", "a\tb\tc\r\nd\t\te\r\nf", kAbc},
        TableCase{"Lf", "a\tb\tc\nd\t\te\nf", kAbc}, TableCase{"Cr", "a\tb\tc\rd\t\te\rf", kAbc},
        TableCase{"BlankLineEndsTheTable", "a\tb\tc\r\nd\r\nf\r\n\r\nafter\tend", kAbc},
        TableCase{"BreaksAroundMakeNoRows", "\r\n\r\na\tb\tc\nd\nf\r\n\r\n", kAbc},
        TableCase{"LeadingDelimiterGivesAnEmptyRowAndGoesOn", "\tx\ny", Rows{{}, {"y"}}},
        TableCase{"TrailingDelimiterAddsNothing", "a\tb\t", Rows{{"a", "b"}}},
        TableCase{"SpacesTrimmedAtLineEndsOnly", "  a b\t c \t", Rows{{"a b", " c "}}},
        TableCase{"LineOfBlanksIsARow", "a\n   \nb", Rows{{"a"}, {}, {"b"}}},
        TableCase{"CrBeforeCrLfIsABlankLine", "a\r\r\nb", Rows{{"a"}}},
        TableCase{"LfCrIsABlankLine", "a\n\rb", Rows{{"a"}}},
        TableCase{"SpacesAroundBreaksTrimmed", " a\t \r\n b \n ", Rows{{"a"}, {"b"}}},
        TableCase{"JapaneseCells", "謎\t「箱」\r\nあ い", Rows{{"謎", "「箱」"}, {"あ い"}}}),
    RowName());

// The text is an owning string here because one row's input is built at run time.
struct LinesCase {
    const char* name;
    std::string text;
    std::vector<std::string> lines;
};

class TextLines : public ::testing::TestWithParam<LinesCase> {};

// next() returns false once the lines are used up. The text belongs to the parameter, which
// outlives the loop, so the views handed out stay valid.
TEST_P(TextLines, BreaksOfEveryKindEndALine) {
    std::vector<std::string> got;
    MyUtil::Lines lines(GetParam().text);
    for (std::string_view line; lines.next(line);) got.emplace_back(line);
    EXPECT_EQ(got, GetParam().lines);
}

// Breaks of one kind far apart from breaks of the other: each kind is searched for ahead once.
std::string mixedBreaks() {
    std::string text;
    for (int i = 0; i < 50; ++i) text += "c" + std::to_string(i) + "\r";
    text += "lf\nend";
    return text;
}

// 50 lines ended by CR, then "lf" and "end", make 52 lines for the 51 breaks in the text.
std::vector<std::string> mixedLines() {
    std::vector<std::string> lines;
    for (int i = 0; i < 50; ++i) lines.push_back("c" + std::to_string(i));
    lines.insert(lines.end(), {"lf", "end"});
    return lines;
}

// A text with n breaks gives n + 1 lines, so the empty text is one empty line and "a\r\n" is "a"
// plus an empty one. CRLF counts as one break, but LF followed by CR counts as two. Unlike in the
// table parser, an empty line does not stop the reading.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextLines,
    ::testing::Values(LinesCase{"EmptyIsOneEmptyLine", "", {""}},
                      LinesCase{"NoBreak", "謎", {"謎"}},
                      LinesCase{"EachKind", "a\r\nb\nc\rd", {"a", "b", "c", "d"}},
                      LinesCase{"CrBeforeCrLf", "a\r\r\nb", {"a", "", "b"}},
                      LinesCase{"LfCrIsTwoBreaks", "a\n\rb", {"a", "", "b"}},
                      LinesCase{"BreakAtTheEndLeavesAnEmptyLine", "a\r\n", {"a", ""}},
                      LinesCase{"LoneCrAtTheEnd", "a\r", {"a", ""}},
                      LinesCase{"ManyCrThenLf", mixedBreaks(), mixedLines()}),
    RowName());

// The text loader's form: one kind of break (CR), trimmed of spaces, CR and LF at both ends.
struct NormaliseCase {
    const char* name;
    const char* text;
    const char* want;
};

class TextNormalise : public ::testing::TestWithParam<NormaliseCase> {};

TEST_P(TextNormalise, BreaksBecomeCrAndEndsAreTrimmed) {
    EXPECT_EQ(TextLoader::normalise(GetParam().text), GetParam().want);
}

// Each break becomes one CR, so LF followed by CR gives two. Trimming takes spaces and breaks in
// any mixture, but only at the ends of the whole text: "\r\n  a \n b  \r\n" becomes "a \r b", with
// the spaces around the inner break kept. Tabs are not trimmed, since an end tab may delimit a
// cell.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextNormalise,
    ::testing::Values(NormaliseCase{"Empty", "", ""}, NormaliseCase{"OnlyBreaks", "\r\n \n\r", ""},
                      NormaliseCase{"AllThreeBreaks", "a\r\nb\nc\rd", "a\rb\rc\rd"},
                      NormaliseCase{"CrBeforeCrLf", "a\r\r\nb", "a\r\rb"},
                      NormaliseCase{"LfCr", "a\n\rb", "a\r\rb"},
                      NormaliseCase{"EndsTrimmedInsideKept", "\r\n  a \n b  \r\n", "a \r b"},
                      NormaliseCase{"TabsStay", "\ta\t\n", "\ta\t"},
                      NormaliseCase{"NoBreaks", "謎の箱", "謎の箱"}),
    RowName());

// With the default indices, row 0 and cell 0 of each row are fillers, so the first real cell is
// rows[1][1]. The filler row is empty, while the filler cell is an empty string. The size is
// asserted first because the checks below index into the rows.
TEST(TabTableIndices, DefaultIndicesStartAtOne) {
    Rows rows = MyUtil::textFieldToArrayArray("a\tb\rc", "\t");
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_TRUE(rows[0].empty());
    EXPECT_EQ(rows[1], (MyUtil::Row{"", "a", "b"}));
    EXPECT_EQ(rows[2], (MyUtil::Row{"", "c"}));
}

// ------------------------------------------------------------------------------ trims

struct TrimCase {
    const char* name;
    const char* text;
    // When true, strip characters are removed everywhere in the text, not only at the ends of the
    // text and its lines.
    bool all;
    const char* want;
};

class StrTrim : public ::testing::TestWithParam<TrimCase> {};

TEST_P(StrTrim, StripsRunsAtTextAndLineEnds) {
    EXPECT_EQ(Str::trim(GetParam().text, GetParam().all), GetParam().want);
}

// The strip characters include the vertical bar, the tab and the ideographic space. A single break
// between two lines survives when the spaces on both sides go, so "  a  \n  b  " becomes "a\nb".
// Two breaks in a row are taken along with the spaces, so "a \n\n b" becomes "ab".
INSTANTIATE_TEST_SUITE_P(
    Cases, StrTrim,
    ::testing::Values(TrimCase{"VerticalBars", "||abc|", false, "abc"},
                      TrimCase{"IdeographicSpaces", "\u3000\u3000abc\u3000", false, "abc"},
                      TrimCase{"Mixed", " \t|\u3000abc \r\n", false, "abc"},
                      TrimCase{"InnerBlanksStay", "a b\u3000c", false, "a b\u3000c"},
                      TrimCase{"EveryLine", "  a  \n  b  ", false, "a\nb"},
                      TrimCase{"RunsTakeBreaksWithThem", "a \n\n b", false, "ab"},
                      TrimCase{"All", " a b |c\u3000", true, "abc"},
                      TrimCase{"OnlyStripCharacters", " |\r\n ", false, ""}),
    RowName());

// This trim is narrower than Str::trim: tabs and vertical bars stay, so the two cannot be swapped
// for each other.
TEST(MyUtilTrim, SpacesCrAndLfOnly) {
    EXPECT_EQ(MyUtil::trim("  x y \r"), "x y");
    EXPECT_EQ(MyUtil::trim("\tx\n"), "\tx");
    EXPECT_EQ(MyUtil::trim("|x|"), "|x|");
}

// --------------------------------------------------------------------------- numbers

TEST(Numbers, PaddingFormattingAndCommas) {
    // zeroPadding() treats the width as a minimum and leaves a longer number whole.
    EXPECT_EQ(Str::zeroPadding(7, 3), "007");
    EXPECT_EQ(Str::zeroPadding(1234, 3), "1234");
    // formatZero() keeps just the last digits when the number is too long, so 1234 at width 3
    // loses its leading 1. The sign and the decimals do not count towards the width: -5 at width 3
    // is "-005", and 3.25 at width 2 is "03.25".
    EXPECT_EQ(MyUtil::formatZero(1234, 3), "234");
    EXPECT_EQ(MyUtil::formatZero(-5, 3), "-005");
    EXPECT_EQ(MyUtil::formatZero(3.25, 2), "03.25");
    EXPECT_EQ(Str::numberFormat(1000000), "1,000,000");
    EXPECT_EQ(MyUtil::numberFormat(999), "999");
    EXPECT_EQ(Str::numberFormat(-1234567), "-1,234,567");
    // The second argument is the number of decimals kept. Halves round away from zero, so 2.5
    // gives 3 and -2.5 gives -3.
    EXPECT_EQ(Sutility::ketaMarume(1.2345, 2), 1.23);
    EXPECT_EQ(Sutility::ketaMarume(-2.5, 0), -3);
    EXPECT_EQ(Sutility::ketaMarume(2.5, 0), 3);
}

// The counter keeps its value between calls, so the first call has to set the start. Passing a
// number restarts the count there and returns that number: next(1) gives 1 and the call after it
// 2. NO_VALUE counts on just as a call without an argument does.
TEST(Enum, StartsWhereToldAndCountsOn) {
    EXPECT_EQ(Enum::next(0), 0);
    EXPECT_EQ(Enum::next(), 1);
    EXPECT_EQ(Enum::next(), 2);
    EXPECT_EQ(Enum::next(), 3);
    EXPECT_EQ(Enum::next(1), 1);
    EXPECT_EQ(Enum::next(Enum::NO_VALUE), 2);
}

// 300 draws from three values make a missing value practically impossible, and the fixed seed
// makes the outcome repeatable. Comparing whole sets catches both a missing end and a value
// outside the range. A range of one value has to return that value.
TEST(RandomIntegers, BothEndsIncludedAndNothingOutside) {
    rt::Random::seedShared(3);
    std::set<int> tutility, myUtil, random;
    for (int i = 0; i < 300; ++i) {
        tutility.insert(Tutility::getRandom(1, 3));
        myUtil.insert(MyUtil::xGetRandom(1, 3));
        random.insert(Random::range(1, 3));
        EXPECT_EQ(Random::range(1, 1), 1);
    }
    const std::set<int> oneToThree{1, 2, 3};
    EXPECT_EQ(tutility, oneToThree);
    EXPECT_EQ(myUtil, oneToThree);
    EXPECT_EQ(random, oneToThree);
}

// The whole int range: both signs come up, as with any other range.
TEST(RandomIntegers, WholeIntRangeReachesBothHalves) {
    // The width hi - lo is 4294967295, which does not fit in a 32-bit int, so a helper that
    // computed it in that type would overflow.
    rt::Random::seedShared(5);
    constexpr auto lo = std::numeric_limits<std::int32_t>::min();
    constexpr auto hi = std::numeric_limits<std::int32_t>::max();
    int tutilityAbove = 0, myUtilAbove = 0;
    for (int i = 0; i < 200; ++i) {
        if (Tutility::getRandom(lo, hi) > 0) ++tutilityAbove;
        if (MyUtil::xGetRandom(lo, hi) > 0) ++myUtilAbove;
    }
    // About 100 of the 200 draws should be positive. The limits lie some seven standard deviations
    // away, so they fail on a one-sided generator and not on ordinary scatter.
    EXPECT_GT(tutilityAbove, 50);
    EXPECT_LT(tutilityAbove, 150);
    EXPECT_GT(myUtilAbove, 50);
    EXPECT_LT(myUtilAbove, 150);
}

// ---------------------------------------------------------------------- text helpers

TEST(Sutility, AtSignsBecomeLineBreaks) {
    // The ASCII and the full-width at sign both turn into CR, one for one, so two in a row leave
    // an empty line.
    EXPECT_EQ(Sutility::kaigyo_henkan("今日は@晴れ＠です"), "今日は\r晴れ\rです");
    EXPECT_EQ(Sutility::kaigyo_henkan("a@@b"), "a\r\rb");
    EXPECT_EQ(Sutility::kaigyo_henkan("そのまま"), "そのまま");
    // The limit is 13 characters, counted as characters and not as UTF-8 bytes. A text of exactly
    // 13 is unchanged, and one of 14 keeps its first 13 and gets an ellipsis.
    EXPECT_EQ(Sutility::trimingText_mozisu("あいうえおかきくけこさしす"),
              "あいうえおかきくけこさしす");
    EXPECT_EQ(Sutility::trimingText_mozisu("あいうえおかきくけこさしすせ"),
              "あいうえおかきくけこさしす…");
}

// ------------------------------------------------------------------ data and geometry

TEST(Utility, CloneSharesNothingAndGeometry) {
    rt::Value source(rt::Array{rt::Value(rt::Array{rt::Value(1), rt::Value(2)}), rt::Value(3)});
    rt::Value copy = Utility::clone(source);
    EXPECT_EQ(copy, source);
    // The write goes into the nested array, because a copy of the outer level alone could still
    // share the inner one.
    copy[0][1] = rt::Value(9);
    EXPECT_EQ(source[0][1], rt::Value(2));
    // The distance is the straight line, here from a 3-4-5 triangle. _abs2pt() gives the same 5
    // whichever argument is larger.
    EXPECT_EQ(Utility::_absXY({0, 0}, {3, 4}), 5);
    EXPECT_EQ(Utility::_abs2pt(2, 7), 5);
    EXPECT_EQ(Utility::_abs2pt(7, 2), 5);
}

// --------------------------------------------------------------------- clip trees

TEST(Tutility, TouchSwitchesLeaveTheChildsOwn) {
    // Switching the parent off also blocks its children through mouseChildren, so the child's own
    // switch need not be touched. Whatever the child had set for itself is therefore still there
    // when the parent is switched on again.
    rt::Clip parent;
    auto child = parent.addChild(std::make_shared<rt::Clip>());
    Tutility::toEnabled(parent, false);
    EXPECT_FALSE(parent.mouseEnabled());
    EXPECT_FALSE(parent.mouseChildren());
    EXPECT_TRUE(child->mouseEnabled());
    Tutility::toEnabled(parent, true);
    EXPECT_TRUE(parent.mouseEnabled());
    EXPECT_TRUE(parent.mouseChildren());
    EXPECT_TRUE(parent.visible());
}

// A plain container sits between the clips, so the walk has to pass through nodes that have no
// timeline to reach the clips below. The clip passed in is stopped and started as well.
TEST(Tutility, StopAndPlayEveryClipAtAnyDepth) {
    auto root = std::make_shared<rt::Clip>();
    auto box = root->addChild(std::make_shared<rt::Container>());
    auto deep = box->addChild(std::make_shared<rt::Clip>());
    auto deeper = deep->addChild(std::make_shared<rt::Clip>());
    Tutility::_stopAllClips(*root);
    EXPECT_FALSE(root->isPlaying());
    EXPECT_FALSE(deep->isPlaying());
    EXPECT_FALSE(deeper->isPlaying());
    Tutility::_playAllClips(*root);
    EXPECT_TRUE(root->isPlaying());
    EXPECT_TRUE(deeper->isPlaying());
}

// Each call sets the brightness afresh instead of adding to the last one. Negative values scale
// the colours down: -1 gives multiplier 0, which is black, and -0.42 gives 1 - 0.42 = 0.58. Zero
// restores the identity transform. Positive values add an offset, 0.5 * 255 = 127.5.
TEST(MyUtil, BrightnessKeepsAlpha) {
    rt::Clip c;
    c.setAlpha(0.5);
    MyUtil::meidoChange(c, -1);
    EXPECT_EQ(c.colorTransform().redMultiplier, 0);
    EXPECT_EQ(c.colorTransform().redOffset, 0);
    EXPECT_EQ(c.alpha(), 0.5);
    MyUtil::meidoChange(c, -0.42);
    EXPECT_DOUBLE_EQ(c.colorTransform().greenMultiplier, 0.58);
    MyUtil::meidoChange(c, 0);
    EXPECT_TRUE(c.colorTransform().isIdentity());
    MyUtil::meidoChange(c, 0.5);
    EXPECT_EQ(c.colorTransform().blueOffset, 127.5);
}

}  // namespace
}  // namespace zemdo::test
