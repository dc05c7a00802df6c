// Every manifest under assets/art, loaded together, meets what the game's registered code asks
// of it: its classes have symbols, the symbols, labels and children it looks up exist, and
// every label it waits for is reached before the clip stops. Every character a player can be
// shown (captions, texts, stage sources) is one the shipped font draws.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "game/GameEntry.h"
#include "runtime/display/FontMetrics.h"
#include "runtime/display/TextUtf8.h"
#include "runtime/library/ArtRequests.h"
#include "runtime/library/Library.h"

namespace zemdo::test {
namespace {

TEST(GameArt, EveryManifestMeetsWhatTheGameAsks) {
    rt::Library library;
    auto report = library.loadFolder(std::filesystem::path(ZEMDO_SOURCE_DIR) / "assets/art");
    ASSERT_TRUE(report.ok()) << report.errors.front();
    registerGameClasses(library.classes());
    rt::ArtRequests wanted;
    requestGameArt(wanted);
    ASSERT_FALSE(wanted.entries().empty());
    EXPECT_EQ(library.checkRequested(wanted.entries()), std::vector<std::string>{});
}

namespace fs = std::filesystem;

std::string readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Captions of looks and values of text objects, wherever they sit in a manifest.
void shownTexts(const nlohmann::json& j, const std::string& key, std::vector<std::string>& out) {
    if (j.is_object()) {
        for (const auto& [k, v] : j.items()) {
            if (v.is_string() && (k == "caption" || (k == "value" && key == "text")))
                out.push_back(v.get<std::string>());
            shownTexts(v, k, out);
        }
    } else if (j.is_array()) {
        for (const auto& v : j) shownTexts(v, key, out);
    }
}

// "file: U+XXXX 'c' in "text"" for each character the font lacks, once per file and character.
void lackedIn(const std::string& file, const std::string& text, std::vector<std::string>& out) {
    static const std::string kHex = "0123456789ABCDEF";
    for (char32_t c : rt::utf8ToU32(text)) {
        if (c < 0x20 || rt::FontMetrics::shared().hasGlyph(c)) continue;
        std::string code;
        for (int shift = c > 0xFFFF ? 16 : 12; shift >= 0; shift -= 4)
            code += kHex[(c >> shift) & 0xF];
        std::string line = file + ": U+" + code + " in \"" + text.substr(0, 80) + "\"";
        if (std::none_of(out.begin(), out.end(), [&](const std::string& l) {
                return l.rfind(file + ": U+" + code, 0) == 0;
            }))
            out.push_back(line);
    }
}

TEST(GameArt, EveryCharacterShownIsInTheShippedFont) {
    ASSERT_TRUE(rt::FontMetrics::shared().hasFont()) << "IPAexGothic is not installed";
    const fs::path root(ZEMDO_SOURCE_DIR);
    std::vector<std::string> lacking;
    std::size_t files = 0;
    for (const auto& e : fs::recursive_directory_iterator(root / "assets/art")) {
        if (e.path().extension() != ".json") continue;
        ++files;
        std::vector<std::string> texts;
        shownTexts(nlohmann::json::parse(readAll(e.path())), {}, texts);
        const std::string file = fs::relative(e.path(), root).string();
        for (const auto& t : texts) lackedIn(file, t, lacking);
    }
    for (const auto& e : fs::directory_iterator(root / "assets-src/stages")) {
        if (e.path().extension() != ".txt") continue;
        ++files;
        std::istringstream lines(readAll(e.path()));
        int n = 0;
        for (std::string line; std::getline(lines, line);)
            lackedIn(fs::relative(e.path(), root).string() + ":" + std::to_string(++n), line,
                     lacking);
    }
    EXPECT_GT(files, 44u);
    EXPECT_EQ(lacking, std::vector<std::string>{});
}

}  // namespace
}  // namespace zemdo::test
