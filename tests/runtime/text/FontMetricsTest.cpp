#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/core/Log.h"
#include "runtime/display/FontMetrics.h"
#include "runtime/display/TextUtf8.h"

namespace {

using namespace std::string_view_literals;

struct FontFixture : ::testing::Test {
    std::vector<std::string> logs;
    void SetUp() override {
        rt::setLogSink([this](rt::LogLevel, std::string_view t) { logs.emplace_back(t); });
    }
    void TearDown() override { rt::setLogSink({}); }
};

TEST_F(FontFixture, FindsTheJapaneseFontInTheFontFolders) {
    rt::FontMetrics m;
    ASSERT_TRUE(m.hasFont()) << (logs.empty() ? "" : logs.front());
    EXPECT_FALSE(m.resolvedFile().empty());
    EXPECT_TRUE(logs.empty());
    // Kana and kanji are one em wide; a Latin letter is narrower.
    EXPECT_EQ(m.advance(U'あ', 24), 24);
    EXPECT_EQ(m.textWidth("あいう漢字", 23), 5 * 23);
    EXPECT_LT(m.advance(U'a', 24), 24);
    const auto line = m.lineMetrics(24);
    EXPECT_GT(line.ascent, line.descent);
    EXPECT_EQ(line.height, line.ascent + line.descent);
    EXPECT_GT(m.lineMetrics(36).height, line.height);
}

// The family's file in the font folders is the file the system's fontconfig configuration
// matches (naming that configuration sends the lookup through fontconfig alone).
TEST_F(FontFixture, TheFolderLookupFindsTheFileFontconfigFinds) {
    ASSERT_EQ(std::getenv("FONTCONFIG_FILE"), nullptr);
    const std::string folders = rt::FontMetrics().resolvedFile();
    setenv("FONTCONFIG_FILE", "fonts.conf", 1);
    const std::string full = rt::FontMetrics().resolvedFile();
    unsetenv("FONTCONFIG_FILE");
    ASSERT_FALSE(folders.empty());
    ASSERT_FALSE(full.empty());
    EXPECT_TRUE(std::filesystem::equivalent(folders, full)) << folders << " " << full;
}

// A temporary home and system data folder, each with a fonts folder, for the lookup.
struct FontFolders : FontFixture {
    std::filesystem::path root;
    std::vector<std::pair<std::string, std::optional<std::string>>> saved;
    void SetUp() override {
        FontFixture::SetUp();
        root = std::filesystem::temp_directory_path() /
               ("rt_text_font_folders-" + std::to_string(::getpid()));
        std::filesystem::remove_all(root);
        for (const char* name : {"HOME", "XDG_DATA_HOME", "XDG_DATA_DIRS"}) {
            const char* v = std::getenv(name);
            saved.emplace_back(name, v ? std::optional<std::string>(v) : std::nullopt);
        }
        setenv("HOME", (root / "home").c_str(), 1);
        setenv("XDG_DATA_HOME", (root / "home/data").c_str(), 1);
        setenv("XDG_DATA_DIRS", (root / "system").c_str(), 1);
    }
    void TearDown() override {
        for (const auto& [name, v] : saved)
            if (v)
                setenv(name.c_str(), v->c_str(), 1);
            else
                unsetenv(name.c_str());
        std::filesystem::remove_all(root);
        FontFixture::TearDown();
    }
    // Places a file as the family's file name, in a nested folder as packages install it.
    std::string place(const std::string& folder, const std::string& from) {
        const auto dir = root / folder / "fonts/opentype/ipaexfont-gothic";
        std::filesystem::create_directories(dir);
        std::filesystem::copy_file(from, dir / "ipaexg.ttf");
        return (dir / "ipaexg.ttf").string();
    }
};

TEST_F(FontFolders, TakesTheFamilysFileAndPassesOverAnotherFontOfItsName) {
    const std::string real = rt::FontMetrics().resolvedFile();
    ASSERT_FALSE(real.empty());
    logs.clear();
    // The user's folder holds another family under the name; the system's folder the family.
    const std::string impostor =
        place("home/data", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    const std::string family = place("system", real);
    rt::FontMetrics m;
    ASSERT_TRUE(m.hasFont());
    EXPECT_EQ(m.resolvedFile(), family);
    EXPECT_NE(m.resolvedFile(), impostor);
    EXPECT_TRUE(logs.empty());
    EXPECT_EQ(m.advance(U'あ', 24), 24);
}

TEST_F(FontFixture, RunWidthsAddUpAndGrowWithSize) {
    rt::FontMetrics m;
    ASSERT_TRUE(m.hasFont());
    EXPECT_EQ(m.textWidth("Hello", 24) + m.textWidth(" world", 24), m.textWidth("Hello world", 24));
    EXPECT_EQ(m.textWidth(std::u32string(U"Hello"), 12), m.textWidth("Hello", 12));
    EXPECT_GT(m.textWidth("Hello", 36), m.textWidth("Hello", 24));
    EXPECT_EQ(m.textWidth("", 24), 0);
}

// Each caret stop is where the run's image has the next glyph: the glyph drawn alone, moved by
// the difference of the stops, matches the run's pixels past the ink of the glyphs before it.
TEST_F(FontFixture, CaretStopsStandWhereTheRunDrawsEachGlyph) {
    rt::FontMetrics m;
    ASSERT_TRUE(m.hasFont());
    for (bool bold : {false, true}) {
        const auto run = m.renderRun("AVb", 32, bold, 0xFFFFFF);
        const auto before = m.renderRun("AV", 32, bold, 0xFFFFFF);
        const auto alone = m.renderRun("b", 32, bold, 0xFFFFFF);
        const auto stops = m.caretStops(U"AVb", 32, bold);
        const auto prefix = m.caretStops(U"AV", 32, bold);
        const auto own = m.caretStops(U"b", 32, bold);
        ASSERT_EQ(stops.size(), 4u);
        const int shift = static_cast<int>(stops[2] - own[0]);
        const int inkEnd = static_cast<int>(stops[0] - prefix[0]) + before.width;
        ASSERT_EQ(run.height, alone.height);
        int compared = 0, differ = 0;
        for (int y = 0; y < run.height; ++y)
            for (int x = inkEnd; x < run.width; ++x) {
                const int ax = x - shift;
                const int a =
                    ax >= 0 && ax < alone.width
                        ? alone.rgba[(static_cast<std::size_t>(y) * alone.width + ax) * 4 + 3]
                        : 0;
                const int r = run.rgba[(static_cast<std::size_t>(y) * run.width + x) * 4 + 3];
                compared += a != 0 || r != 0;
                differ += a != r;
            }
        EXPECT_GT(compared, 20) << bold;
        EXPECT_EQ(differ, 0) << bold;
        // Kerning is off: stops step by the advances, the same in the run as apart.
        EXPECT_EQ(stops[2] - stops[1], prefix[2] - prefix[1]) << bold;
    }
}

// The caret stops are what measuring each prefix between ideographic spaces gives (the pen
// after the prefix, free of any glyph's overhang), also where a ligature of the font joins
// characters and a prefix ends inside it.
struct StopsCase {
    const char* name;
    std::u32string_view text;
    int size;
    bool bold;
};

void PrintTo(const StopsCase& c, std::ostream* os) {
    *os << c.name;
}

class CaretStops : public FontFixture, public ::testing::WithParamInterface<StopsCase> {};

std::vector<double> prefixMeasuredStops(rt::FontMetrics& m, std::u32string_view text, int size,
                                        bool bold) {
    const std::string space = "\u3000";
    const double em = m.textWidth(space, size, bold);
    const std::string all = rt::u32ToUtf8(text);
    const double lead = m.textWidth(all, size, bold) - (m.textWidth(space + all, size, bold) - em);
    std::vector<double> stops{lead};
    for (std::size_t k = 1; k <= text.size(); ++k)
        stops.push_back(lead +
                        m.textWidth(space + rt::u32ToUtf8(text.substr(0, k)) + space, size, bold) -
                        2 * em);
    return stops;
}

TEST_P(CaretStops, AreThePensAfterEachPrefix) {
    const auto& c = GetParam();
    rt::FontMetrics m;
    ASSERT_TRUE(m.hasFont());
    const auto stops = m.caretStops(c.text, c.size, c.bold);
    EXPECT_EQ(stops.size(), c.text.size() + 1);
    EXPECT_EQ(stops, prefixMeasuredStops(m, c.text, c.size, c.bold));
}

const StopsCase kStopsCases[] = {
    {"Latin", U"AVb Wolf, fly!", 24, false},
    {"LatinBold", U"AVb Wolf, fly!", 24, true},
    {"Kana", U"ひらがなとカタカナ", 16, false},
    // A kana and a combining sound mark become the voiced kana: the stop between them is the
    // pen after the kana alone.
    {"SoundMarks", U"か\u3099き\u3099く\u309Aは\u309Aテ\u3099", 24, false},
    {"SoundMarksBold", U"か\u3099き\u3099く\u309Aは\u309Aテ\u3099", 24, true},
    {"SoundMarkAfterJoiner", U"か\u200D\u3099さ\u3099", 20, false},
    {"SpacingSoundMarks", U"か\u309Bは\u309C", 20, false},
    {"Mixed", U"スコア 1,250点！ Next: ステージ3", 18, false},
    {"MixedBold", U"スコア 1,250点！ Next: ステージ3", 30, true},
    {"Decomposed", U"\u0114\u1EA4e\u0301 \u2009x\u00A0y", 24, false},
    {"Small", U"がぎぐげご AVAV", 9, false},
    {"Large", U"がぎぐげご AVAV", 64, true},
    {"Unencodable",
     U"a\xD800\x110000"
     U"b",
     24, false},
    {"NulInside", U"ab\0cd"sv, 24, false},
};

// What the sound-mark rows rest on: the font draws a kana and a combining sound mark as the
// voiced kana.
TEST_F(FontFixture, AKanaAndACombiningSoundMarkDrawAsTheVoicedKana) {
    rt::FontMetrics m;
    ASSERT_TRUE(m.hasFont());
    EXPECT_EQ(m.renderRun("か\u3099", 24, false, 0xFFFFFF).rgba,
              m.renderRun("が", 24, false, 0xFFFFFF).rgba);
    EXPECT_NE(m.textWidth("か\u3099", 24), m.textWidth("か", 24) + m.textWidth("\u3099", 24));
}

INSTANTIATE_TEST_SUITE_P(Font, CaretStops, ::testing::ValuesIn(kStopsCases),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(FontFixture, OneFaceServesEverySizeAndBothWeights) {
    rt::FontMetrics m;
    ASSERT_TRUE(m.hasFont());
    const int opened = m.usage().sizes;  // the size the file was checked at
    EXPECT_EQ(m.usage().faces, 1);
    (void)m.renderRun("あA", 24, false, 0xFFFFFF);
    (void)m.renderRun("あA", 24, true, 0xFFFFFF);
    (void)m.lineMetrics(24, true);
    EXPECT_EQ(m.usage().sizes, opened + 1);
    (void)m.textWidth("Wide", 30);
    (void)m.textWidth("Wide", 30, true);
    (void)m.textWidth("Wide", 0);  // clamped to the smallest size
    (void)m.textWidth("Wide", rt::FontMetrics::kMinSize);
    EXPECT_EQ(m.usage().faces, 1);
    EXPECT_EQ(m.usage().sizes, opened + 3);
    m.setFontFile(m.resolvedFile());
    EXPECT_EQ(m.usage().faces, 0);  // dropped until used again
}

TEST_F(FontFixture, RendersARunInItsColourAsWideAsItsWidth) {
    rt::FontMetrics m;
    ASSERT_TRUE(m.hasFont());
    const auto img = m.renderRun("あA", 24, false, 0x3366CC);
    EXPECT_EQ(img.width, m.textWidth("あA", 24));
    EXPECT_GE(img.height, m.lineMetrics(24).height);
    ASSERT_EQ(img.rgba.size(), static_cast<std::size_t>(img.width * img.height * 4));
    int opaque = 0;
    for (std::size_t p = 0; p < img.rgba.size(); p += 4) {
        if (img.rgba[p + 3] != 0xFF) continue;
        ++opaque;
        EXPECT_EQ(img.rgba[p], 0x33);
        EXPECT_EQ(img.rgba[p + 1], 0x66);
        EXPECT_EQ(img.rgba[p + 2], 0xCC);
    }
    EXPECT_GT(opaque, 20);
}

TEST_F(FontFixture, MissingFontFileFallsBackToFixedMetricsAndSaysSo) {
    rt::FontMetrics m("/nonexistent/nofont.ttf");
    EXPECT_FALSE(m.hasFont());
    EXPECT_EQ(m.usage().faces, 0);
    EXPECT_EQ(m.advance(U'あ', 20), 20);
    EXPECT_EQ(m.advance(U'a', 20), 10);
    EXPECT_EQ(m.textWidth("aあ b", 20), 10 + 20 + 10 + 10);
    const auto line = m.lineMetrics(20);
    EXPECT_EQ(line.ascent, 17.5);
    EXPECT_EQ(line.height, 20);
    const auto img = m.renderRun("aあ", 20, false, 0xFF0000);
    EXPECT_EQ(img.width, 30);
    EXPECT_EQ(img.height, 20);
    EXPECT_NE(std::find(img.rgba.begin(), img.rgba.end(), 0xFF), img.rgba.end());
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_NE(logs[0].find("/nonexistent/nofont.ttf"), std::string::npos);

    // A working file set later replaces the fallback.
    rt::FontMetrics found;
    ASSERT_TRUE(found.hasFont());
    m.setFontFile(found.resolvedFile());
    EXPECT_TRUE(m.hasFont());
    EXPECT_EQ(m.usage().faces, 1);
}

// Widths are remembered per size, weight and text: a warm instance answers what a fresh one
// measures, whatever was asked before (sizes past one byte and clamped sizes included).
struct WidthCase {
    const char* name;
    const char* text;
    int size;
    bool bold;
};

void PrintTo(const WidthCase& c, std::ostream* os) {
    *os << c.name;
}

class RememberedWidths : public FontFixture, public ::testing::WithParamInterface<WidthCase> {};

const WidthCase kWidthCases[] = {
    {"Plain", "Wide", 24, false},
    {"Bold", "Wide", 24, true},
    {"OtherSize", "Hello world", 25, false},
    {"SizePastOneByte", "Hello world", 280, false},
    {"Clamped", "Hello world", 600, false},
    {"Japanese", "あいう漢字abc", 24, false},
    {"Prefix", "Hello", 24, false},
    {"Tiny", "Hello world", 0, true},
};

TEST_P(RememberedWidths, AWarmInstanceAnswersWhatAFreshOneMeasures) {
    const auto& c = GetParam();
    rt::FontMetrics warm;
    ASSERT_TRUE(warm.hasFont());
    for (int round = 0; round < 2; ++round)
        for (const auto& other : kWidthCases)
            (void)warm.textWidth(other.text, other.size, other.bold);
    rt::FontMetrics fresh;
    const double expected = fresh.textWidth(c.text, c.size, c.bold);
    EXPECT_GT(expected, 0);
    EXPECT_EQ(warm.textWidth(c.text, c.size, c.bold), expected);
    EXPECT_EQ(warm.textWidth(rt::utf8ToU32(c.text), c.size, c.bold), expected);
}

INSTANTIATE_TEST_SUITE_P(Font, RememberedWidths, ::testing::ValuesIn(kWidthCases),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(FontFixture, TheRememberedWidthsAreTheFontsOwn) {
    rt::FontMetrics m;
    ASSERT_TRUE(m.hasFont());
    // The cases above tell weights and sizes apart only if the font does.
    EXPECT_NE(m.textWidth("Wide", 24, true), m.textWidth("Wide", 24));
    EXPECT_NE(m.textWidth("Hello world", 280), m.textWidth("Hello world", 24));
    const double real = m.textWidth("ab", 20);
    EXPECT_NE(real, 20);
    // Another font file answers with its own widths, not the remembered ones.
    const std::string file = m.resolvedFile();
    m.setFontFile("/nonexistent/nofont.ttf");
    EXPECT_EQ(m.textWidth("ab", 20), 20);
    m.setFontFile(file);
    EXPECT_EQ(m.textWidth("ab", 20), real);
}

// A character the font lacks is drawn from the parts its canonical decomposition names (an
// accented letter as the letter and the accent), and a typographic space it lacks as the space
// glyph moved by the space's share of the em (at 24 px, a thin space is 4.8 px, whole pixels 4).
struct LackedCase {
    const char* name;
    char32_t lacked;
    const char* text;
    const char* drawnAs;  // null: expect `width` instead
    double width;
};

void PrintTo(const LackedCase& c, std::ostream* os) {
    *os << c.name;
}

class LackedCharacter : public FontFixture, public ::testing::WithParamInterface<LackedCase> {};

TEST_P(LackedCharacter, IsDrawnFromWhatTheFontHas) {
    const auto& c = GetParam();
    rt::FontMetrics m;
    ASSERT_TRUE(m.hasFont());
    ASSERT_FALSE(m.hasGlyph(c.lacked));
    const std::string text = std::string("a") + c.text + "あ";
    if (c.drawnAs) {
        const std::string as = std::string("a") + c.drawnAs + "あ";
        for (bool bold : {false, true}) {
            EXPECT_EQ(m.textWidth(text, 24, bold), m.textWidth(as, 24, bold)) << bold;
            EXPECT_EQ(m.renderRun(text, 24, bold, 0xFFFFFF).rgba,
                      m.renderRun(as, 24, bold, 0xFFFFFF).rgba)
                << bold;
        }
    } else {
        EXPECT_EQ(m.textWidth(text, 24) - m.textWidth("aあ", 24), c.width);
    }
    // Not the empty box it would be without: an em-wide box at 24 px.
    EXPECT_NE(m.textWidth(c.text, 24), m.textWidth("\xF3\xB0\x80\x80", 24));
}

INSTANTIATE_TEST_SUITE_P(
    Font, LackedCharacter,
    ::testing::Values(LackedCase{"AccentedLetter", U'\u0114', "\u0114", "E\u0306", 0},
                      LackedCase{"TwoAccents", U'\u1EA4', "\u1EA4", "\u00C2\u0301", 0},
                      LackedCase{"KelvinSign", U'\u212A', "\u212A", "K", 0},
                      LackedCase{"ThinSpace", U'\u2009', "\u2009", nullptr, 4},
                      LackedCase{"HairSpace", U'\u200A', "\u200A", nullptr, 1},
                      LackedCase{"SixPerEmSpace", U'\u2006', "\u2006", nullptr, 4}),
    [](const auto& row) { return std::string(row.param.name); });

// A file that is not a usable font leaves the fallback metrics, one line naming it, and runs
// drawn as boxes.
struct BadFontCase {
    const char* name;
    enum Kind { Missing, Folder, Bytes, CutFont } kind;
    std::string bytes;  // the file's content (Bytes)
    std::size_t keep;   // how much of the real font is kept (CutFont)
};

void PrintTo(const BadFontCase& c, std::ostream* os) {
    *os << c.name;
}

class BadFontFile : public FontFixture, public ::testing::WithParamInterface<BadFontCase> {};

TEST_P(BadFontFile, FallsBackAndSaysSo) {
    const auto& c = GetParam();
    std::string real;
    if (c.kind == BadFontCase::CutFont) {
        real = rt::FontMetrics().resolvedFile();
        ASSERT_FALSE(real.empty());
        logs.clear();
    }
    const auto path = std::filesystem::temp_directory_path() /
                      ("rt_text_bad_font-" + std::to_string(::getpid()) + ".ttf");
    std::filesystem::remove_all(path);
    std::string file = path.string();
    switch (c.kind) {
        case BadFontCase::Missing:
            file = "/nonexistent/nofont.ttf";
            break;
        case BadFontCase::Folder:
            std::filesystem::create_directory(path);
            break;
        case BadFontCase::Bytes:
            std::ofstream(path, std::ios::binary) << c.bytes;
            break;
        case BadFontCase::CutFont: {
            std::ifstream in(real, std::ios::binary);
            std::string head(c.keep, '\0');
            in.read(head.data(), static_cast<std::streamsize>(head.size()));
            std::ofstream(path, std::ios::binary) << head;
            break;
        }
    }
    {
        rt::FontMetrics m(file);
        EXPECT_FALSE(m.hasFont());
        EXPECT_EQ(m.usage().faces, 0);
        EXPECT_TRUE(m.resolvedFile().empty());
        EXPECT_EQ(m.textWidth("aあ", 20), 30);
        EXPECT_EQ(m.lineMetrics(20).height, 20);
        const auto img = m.renderRun("aあ", 20, true, 0xFFFFFF);
        EXPECT_EQ(img.width, 30);
        EXPECT_NE(std::find(img.rgba.begin(), img.rgba.end(), 0xFF), img.rgba.end());
    }
    std::filesystem::remove_all(path);
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_NE(logs[0].find(file), std::string::npos) << logs[0];
}

INSTANTIATE_TEST_SUITE_P(
    Font, BadFontFile,
    ::testing::Values(BadFontCase{"Missing", BadFontCase::Missing, "", 0},
                      BadFontCase{"Folder", BadFontCase::Folder, "", 0},
                      BadFontCase{"Empty", BadFontCase::Bytes, "", 0},
                      BadFontCase{"Text", BadFontCase::Bytes, "not a font at all, only text", 0},
                      BadFontCase{"FontTagOnly", BadFontCase::Bytes, std::string("\0\1\0\0", 4), 0},
                      BadFontCase{"CutAfterItsHeader", BadFontCase::CutFont, "", 4096},
                      BadFontCase{"CutHalfway", BadFontCase::CutFont, "", 2 << 20}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(FontFixture, FontconfigWithoutTheFamilyFallsBack) {
    const auto conf = std::filesystem::temp_directory_path() /
                      ("rt_text_empty_fonts-" + std::to_string(::getpid()) + ".conf");
    std::ofstream(conf) << "<?xml version=\"1.0\"?>\n<fontconfig></fontconfig>\n";
    const char* old = std::getenv("FONTCONFIG_FILE");
    const std::string saved = old ? old : "";
    setenv("FONTCONFIG_FILE", conf.c_str(), 1);
    rt::FontMetrics m;
    const bool has = m.hasFont();
    if (old)
        setenv("FONTCONFIG_FILE", saved.c_str(), 1);
    else
        unsetenv("FONTCONFIG_FILE");
    std::filesystem::remove(conf);
    EXPECT_FALSE(has);
    EXPECT_EQ(m.textWidth("あa", 10), 15);
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_NE(logs[0].find("IPAexGothic"), std::string::npos);
}

}  // namespace
