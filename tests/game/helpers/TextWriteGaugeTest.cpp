// The typewriter's line width kept up per character against the line laid out whole: equal
// widths at every character of the stages' speeches and of texts the font joins or styles, and
// equal line breaks when the stages' speeches are written.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "HelperFixture.h"
#include "game/common/TextWrite.h"
#include "runtime/display/FontMetrics.h"
#include "runtime/display/TextField.h"

namespace zemdo::test {
namespace {

namespace fs = std::filesystem;

// The speech of every talk line of the shipped stages ("$" around a coloured word dropped),
// cut into the lines the script asks for ("@" and "##").
std::vector<std::string> stageSpeeches() {
    std::vector<std::string> out;
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(fs::path(ZEMDO_SOURCE_DIR) / "assets-src/stages"))
        if (e.path().extension() == ".txt") files.push_back(e.path());
    std::sort(files.begin(), files.end());
    for (const auto& file : files) {
        std::ifstream in(file);
        std::string row;
        while (std::getline(in, row)) {
            if (row.empty() || row[0] == '#' || row[0] == '/') continue;
            std::istringstream cells(row);
            std::string kind, who, speech;
            if (!std::getline(cells, kind, '\t') || !std::getline(cells, who, '\t') ||
                !std::getline(cells, speech, '\t') || speech == "-")
                continue;
            std::string s;
            for (std::size_t i = 0; i < speech.size(); ++i) {
                if (speech[i] == '$') continue;
                if (speech[i] == '@' || speech.compare(i, 2, "##") == 0) {
                    if (speech[i] == '#') ++i;
                    s += '\n';
                    continue;
                }
                s += speech[i];
            }
            out.push_back(s);
        }
    }
    return out;
}

std::vector<std::string> codePoints(const std::string& s) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        const std::size_t n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        out.push_back(s.substr(i, n));
        i += n;
    }
    return out;
}

std::string escaped(const std::string& unit) {
    if (unit == "<") return "&lt;";
    if (unit == ">") return "&gt;";
    if (unit == "&") return "&amp;";
    return unit;
}

std::shared_ptr<rt::TextField> talkField(int size, double width, int lines, bool bold = false) {
    auto f = std::make_shared<rt::TextField>();
    rt::TextFormat fmt;
    fmt.size = size;
    fmt.bold = bold;
    f->setDefaultTextFormat(fmt);
    f->setMultiline(true);
    f->setWidth(width);
    f->setHeight(rt::FontMetrics::shared().lineMetrics(size).height * lines + 1);
    return f;
}

struct GaugeCase {
    std::string name;
    int size;
    bool bold;
    // Lines of markup pieces, one character each; empty: the stages' speeches, one piece a
    // character.
    std::vector<std::vector<std::string>> lines;
    bool joins;  // the font joins some pair, so the gauge measures whole again
};

class Gauge : public ::testing::TestWithParam<GaugeCase> {};

TEST_P(Gauge, WidthEqualsTheLineLaidOutWholeAtEveryCharacter) {
    const GaugeCase& c = GetParam();
    std::vector<std::vector<std::string>> lines = c.lines;
    if (lines.empty()) {
        for (const std::string& speech : stageSpeeches()) {
            lines.emplace_back();
            for (const std::string& u : codePoints(speech)) {
                if (u == "\n") {
                    lines.emplace_back();
                    continue;
                }
                lines.back().push_back(escaped(u));
            }
        }
        ASSERT_GT(lines.size(), 500u) << "the stages' speeches are read";
    }
    // No wrapping: the line grows past the box as a rejected character's would.
    auto twin = talkField(c.size, 200, 1, c.bold);
    twin->setWordWrap(false);
    TextWrite::LineGauge gauge(rt::FontMetrics::shared());
    int checked = 0;
    for (std::size_t l = 0; l < lines.size(); ++l) {
        if (lines[l].empty()) continue;
        twin->setHtmlText(lines[l][0]);
        gauge.forget();
        EXPECT_EQ(gauge.width(*twin, false), twin->textWidth()) << "line " << l << " at 0";
        for (std::size_t i = 1; i < lines[l].size(); ++i) {
            twin->appendHtmlText(lines[l][i]);
            const double kept = gauge.width(*twin, true);
            ASSERT_EQ(kept, twin->textWidth())
                << "line " << l << " at " << i << ": " << twin->text();
            ++checked;
        }
    }
    EXPECT_GT(checked, 0);
    const int measuredWhole = gauge.wholeMeasures() - static_cast<int>(lines.size());
    if (c.joins && rt::FontMetrics::shared().hasFont())
        EXPECT_GT(measuredWhole, 0) << "the joined pairs are measured whole";
    else
        EXPECT_LE(measuredWhole, checked / 10) << "the cost per character stays flat";
}

const std::string kRed = "<FONT COLOR=\"#FF0000\">";

INSTANTIATE_TEST_SUITE_P(
    Texts, Gauge,
    ::testing::Values(
        GaugeCase{"StageSpeechesAtTalkSize", 36, false, {}, false},
        GaugeCase{"StageSpeechesSmallAndBold", 24, true, {}, false},
        // combining voiced and semi-voiced marks after kana, spacing marks, a mark first
        GaugeCase{"KanaAndSoundMarks",
                  36,
                  false,
                  {{"か", "\u3099", "き", "\u3099", "は", "\u309A", "ぱ", "\u309B", "ほ", "\u309C",
                    "う", "\u3099", "う", "\u3099", "\u3099", "ア", "\u3099"},
                   {"\u3099", "と", "\u3099", "。"}},
                  true},
        GaugeCase{"ColouredSizedAndPlainRuns",
                  24,
                  false,
                  {{"あ", kRed + "鍵</FONT>", kRed + "穴</FONT>", "が",
                    "<FONT SIZE=\"36\">大</FONT>", kRed + "か</FONT>", kRed + "\u3099</FONT>",
                    "<FONT COLOR=\"#000000\">ん</FONT>", "「", "」"}},
                  true},
        GaugeCase{"LatinThatLeansOutOfItsAdvance",
                  24,
                  false,
                  {{"A", "V", "f", "j", " ", "W", "&lt;", "&amp;", "/", "y", "T", ".", "1"}},
                  false},
        // spaces the font lacks move the pen by a share of the em, between pixels
        GaugeCase{"SpacesBetweenPixels",
                  24,
                  false,
                  {{"a", "\u2009", "b", "c", "d", "\u2009", "e", "f", "g", "h", "\u200A", "i", "j",
                    "k", "\u2005", "l", "m"}},
                  true}),
    RowName{});

// What the field's lines were when each line was measured whole for every character: a
// character goes on the line while the line with it is at most the box less 3 wide.
std::string wholeLineBreaks(const std::string& speech, int size, double width) {
    auto probe = talkField(size, width, 1);
    probe->setWordWrap(false);
    std::vector<std::string> lines{""};
    for (const std::string& u : codePoints(speech)) {
        if (u == "\n") {
            lines.emplace_back();
            continue;
        }
        std::string markup;
        for (const std::string& v : codePoints(lines.back())) markup += escaped(v);
        probe->setHtmlText(markup + escaped(u));
        if (!lines.back().empty() && probe->textWidth() > probe->boxWidth() - 3)
            lines.emplace_back();
        lines.back() += u;
    }
    std::string out;
    for (std::size_t i = 0; i < lines.size(); ++i) out += (i > 0 ? "\r" : "") + lines[i];
    return out;
}

TEST(TextWriteBreaks, StageSpeechesBreakWhereTheWholeLineWouldAtTwoWidths) {
    const std::vector<std::string> speeches = stageSpeeches();
    ASSERT_FALSE(speeches.empty());
    for (const double width : {560.0, 233.0}) {
        auto f = talkField(36, width, 40);
        TextWrite w(f);
        w.setWriteSpeed(1);
        for (const std::string& speech : speeches) {
            w.clearText();
            w.addText(speech, false);
            w.writeStart();
            for (int i = 0; i < 2000 && w.writeLoop() != TextWrite::PROCESS_WAIT_AFTER_OUTPUT;
                 ++i) {
            }
            ASSERT_EQ(f->text(), wholeLineBreaks(speech, 36, width)) << width << ": " << speech;
        }
    }
}

}  // namespace
}  // namespace zemdo::test
