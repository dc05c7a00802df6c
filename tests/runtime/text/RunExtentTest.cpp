// A run's extent read from its glyphs against what a text field lays out for the same run: the
// line's width, where the caret stands before the first character (how far ink reaches left of
// the pen) and after the last (the pen's end).

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <string_view>

#include "runtime/core/Log.h"
#include "runtime/display/FontMetrics.h"
#include "runtime/display/TextField.h"
#include "runtime/display/TextUtf8.h"

namespace {

using namespace std::string_view_literals;

struct ExtentCase {
    const char* name;
    std::string_view utf8;  // the run as a field is given it
    int size;
    bool bold;
    // Where the run may be cut into two that join as their glyphs do (0: nowhere).
    std::size_t seam = 0;
    // The run as code points, when they are not what `utf8` decodes to (they read back as it).
    std::u32string_view points = {};
    bool fallback = false;  // measured with the fixed metrics of a missing font
};

void PrintTo(const ExtentCase& c, std::ostream* os) {
    *os << c.name;
}

class RunExtent : public ::testing::TestWithParam<ExtentCase> {
protected:
    void SetUp() override {
        rt::setLogSink([](rt::LogLevel, std::string_view) {});
    }
    void TearDown() override { rt::setLogSink({}); }
};

// Where the caret stands before character i, from the left edge of the line's image.
double caretX(rt::TextField& f, int i) {
    f.setCaretIndex(i);
    return f.caretRect().x - rt::TextField::kGutter - f.lines().front().x;
}

TEST_P(RunExtent, IsWhatTheLayoutSetsForTheRun) {
    const ExtentCase& c = GetParam();
    rt::FontMetrics m(c.fallback ? "/nonexistent/nofont.ttf" : "");
    ASSERT_EQ(m.hasFont(), !c.fallback);
    const rt::FontMetrics::RunExtent e = m.runExtent(c.utf8, c.size, c.bold);
    const std::u32string points =
        c.points.empty() ? rt::utf8ToU32(c.utf8) : std::u32string(c.points);
    EXPECT_EQ(m.runExtent(points, c.size, c.bold), e) << "the same from code points";

    rt::TextField f(m);
    rt::TextFormat format;
    format.size = c.size;
    format.bold = c.bold;
    f.setDefaultTextFormat(format);
    f.setWordWrap(false);
    f.setWidth(4000);
    f.setText(c.utf8);
    ASSERT_EQ(f.lines().size(), 1u);
    const rt::TextLine& line = f.lines().front();
    ASSERT_LE(line.runs.size(), 1u);
    EXPECT_LE(e.left, 0);
    EXPECT_GE(e.right, std::floor(e.pen));
    EXPECT_EQ(e.right - e.left, line.width);
    EXPECT_EQ(e.right - e.left, m.textWidth(c.utf8, c.size, c.bold));
    const double start = caretX(f, 0);
    EXPECT_EQ(-e.left, start) << "ink left of the pen";
    EXPECT_EQ(std::floor(e.pen), caretX(f, f.length()) - start) << "the pen's end";

    if (c.seam == 0) return;
    const std::u32string_view all(points);
    const auto a = m.runExtent(all.substr(0, c.seam), c.size, c.bold);
    const auto b = m.runExtent(all.substr(c.seam), c.size, c.bold);
    ASSERT_EQ(a.pen, std::floor(a.pen)) << "the seam lies on a whole pixel";
    EXPECT_EQ((rt::FontMetrics::RunExtent{std::min(a.left, a.pen + b.left),
                                          std::max(a.right, a.pen + b.right), a.pen + b.pen}),
              e)
        << "the two halves join";
}

const ExtentCase kCases[] = {
    // "A", "V", "f" and "j" lean out of their advances; a trailing "j" ends left of its ink.
    {"Latin", "jAVf Wolf, fly!", 24, false, 4},
    {"LatinBold", "jAVf Wolf, fly!", 24, true, 5},
    {"Kana", "ひらがなとカタカナ", 16, false, 3},
    {"Kanji", "鍵穴の向こう側", 36, false, 2},
    // A kana and a combining sound mark are one glyph: the seam lies after a whole pair.
    {"SoundMarks", "か\u3099き\u3099く\u309Aは\u309Aテ\u3099", 24, false, 4},
    {"SoundMarksBold", "か\u3099き\u3099く\u309Aは\u309Aテ\u3099", 24, true, 6},
    {"SpacingSoundMarks", "か\u309Bは\u309C", 20, false, 2},
    {"MarkFirst", "\u3099か\u3099", 24, false},
    {"Spaces", "a b\u3000c\u00A0d", 24, false, 2},
    // Spaces the font lacks move by a share of the em: the pen ends between pixels.
    {"ShareSpaces", "a\u2009b\u200Ac\u2005", 24, false},
    {"LeadingSpace", " AVA", 24, false, 1},
    {"TrailingSpace", "AVA ", 24, true, 3},
    {"OnlySpaces", "  \u3000", 18, false, 1},
    {"ZeroWidth", "a\u200Bb\uFEFF", 24, false},
    {"Mixed", "スコア 1,250点！ Next: ステージ3", 18, false, 4},
    {"Size9", "がぎぐげご AVAV", 9, false, 2},
    {"Size12Bold", "がぎぐげご AVAV", 12, true, 2},
    {"Size48", "がぎぐげご AVAV", 48, false, 8},
    {"Size64Bold", "がぎぐげご AVAV", 64, true, 6},
    {"Empty", "", 24, false},
    // Stray, cut-off and overlong sequences decode to a replacement per bad byte.
    {"InvalidUtf8",
     "a\xFF"
     "b\xC3"
     "c\xE3\x81"
     "d\xC0\xAF",
     24, false},
    // Surrogates and code points past the last read back from UTF-8 as replacements.
    {"InvalidCodePoints",
     "a\uFFFD\uFFFD"
     "b",
     24, false, 0,
     U"a\xD800\x110000"
     U"b"},
    {"FallbackMixed", "あいう abc", 20, false, 3, {}, true},
    {"FallbackEmpty", "", 20, false, 0, {}, true},
};

INSTANTIATE_TEST_SUITE_P(Font, RunExtent, ::testing::ValuesIn(kCases),
                         [](const auto& row) { return std::string(row.param.name); });

}  // namespace
