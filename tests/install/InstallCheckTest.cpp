// A broken install stops at start: the executable, started on a copy of the built package with
// one thing broken, exits non-zero with one line on stderr naming the file and what is missing,
// before any tick runs; the intact copy starts and reaches the title screen.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "support/HeadlessPlay.h"
#include "support/Spawn.h"

namespace zemdo::test {
namespace {

namespace fs = std::filesystem;

const fs::path kPackage = fs::path(ZEMDO_BINARY_DIR) / "package";

void writeText(const fs::path& p, const std::string& text) {
    std::ofstream(p, std::ios::binary | std::ios::trunc) << text;
}

// Replaces the first `what` at or after the first `after`; fails the test when either is absent.
void replaceFirst(const fs::path& file, const std::string& after, const std::string& what,
                  const std::string& with) {
    std::string text = readText(file);
    const std::size_t from = text.find(after);
    ASSERT_NE(from, std::string::npos) << after << " in " << file;
    const std::size_t at = text.find(what, from);
    ASSERT_NE(at, std::string::npos) << what << " in " << file;
    text.replace(at, what.size(), with);
    writeText(file, text);
}

std::vector<std::string> lines(const std::string& text, char end) {
    std::vector<std::string> out;
    std::stringstream in(text);
    for (std::string l; std::getline(in, l, end);) out.push_back(l);
    return out;
}

std::string joined(const std::vector<std::string>& rows, char end) {
    std::string out;
    for (const auto& r : rows) out += r + end;
    return out;
}

const char* kArt = "art/stage_sets.json";
const char* kStage = "textfile/stageData.txt";
const char* kScenario = "textfile/scenarioData.txt";

// --- one damage each

void removeManifest(const fs::path& pkg) {
    fs::remove(pkg / kArt);
}
void renameSymbol(const fs::path& pkg) {
    replaceFirst(pkg / kArt, "", "\"stage.STAGE_SNOW\"", "\"stage.STAGE_SNOW_OLD\"");
}
void renameChild(const fs::path& pkg) {
    replaceFirst(pkg / kArt, "\"stage.STAGE_AIKAGI\"", "\"_kyaku1HukidasiMC\"",
                 "\"_kyaku1HukidasiMC_old\"");
}
// Cut after line 20: the rows of stages 20 to 43 are gone.
void truncateStagesAtALine(const fs::path& pkg) {
    auto rows = lines(readText(pkg / kStage), '\n');
    ASSERT_GT(rows.size(), 20u);
    rows.resize(20);
    writeText(pkg / kStage, joined(rows, '\n'));
}
// Cut in the middle of a character of the second half.
void truncateStagesInACharacter(const fs::path& pkg) {
    std::string text = readText(pkg / kStage);
    std::size_t at = text.size() / 2;
    while (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) != 0xC0) ++at;
    ASSERT_LT(at, text.size());
    writeText(pkg / kStage, text.substr(0, at + 1));
}
// The tabs of line 6 turned into blanks, as an editor may do.
void garbleStageRow(const fs::path& pkg) {
    auto rows = lines(readText(pkg / kStage), '\n');
    ASSERT_GT(rows.size(), 6u);
    for (char& c : rows[5])
        if (c == '\t') c = ' ';
    writeText(pkg / kStage, joined(rows, '\n'));
}
// A run of bytes in the middle overwritten.
void garbleScenarioBytes(const fs::path& pkg) {
    std::string text = readText(pkg / kScenario);
    ASSERT_GT(text.size(), 1000u);
    text.replace(text.size() / 2, 16, std::string(16, '\xFF'));
    writeText(pkg / kScenario, text);
}
// The first "end" row of a block lost: the block runs on into the next.
void loseScenarioEnd(const fs::path& pkg) {
    replaceFirst(pkg / kScenario, "", "\tend\t", "\tedn\t");
}
// Line 8 cut after half its cells: the blocks to its right read past the row's end.
void cutScenarioRow(const fs::path& pkg) {
    auto rows = lines(readText(pkg / kScenario), '\n');
    ASSERT_GT(rows.size(), 8u);
    auto cells = lines(rows[7], '\t');
    cells.resize(cells.size() / 2);
    rows[7] = joined(cells, '\t');
    rows[7].pop_back();
    writeText(pkg / kScenario, joined(rows, '\n'));
}
void removeScenario(const fs::path& pkg) {
    fs::remove(pkg / kScenario);
}

struct Case {
    const char* name;
    void (*damage)(const fs::path& package);
    const char* file;                 // relative to the package
    std::vector<const char*> naming;  // the rest of the line holds each of these
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

// A copy of the built package for one run, and the run.
class InstallRun : public ::testing::Test {
protected:
    fs::path root = fs::temp_directory_path() / ("zemdo-install-" + std::to_string(::getpid()));
    fs::path package = root / "package";

    void SetUp() override {
        fs::remove_all(root);
        fs::create_directories(root);
        fs::copy(kPackage, package, fs::copy_options::recursive);
    }
    void TearDown() override { fs::remove_all(root); }

    // The exit code (-1 when it did not end by itself); the output goes to root/log.
    int start(std::vector<std::string> extra = {}) {
        std::vector<std::string> args = {ZEMDO_EXECUTABLE, "--headless",
                                         "--ticks",        "120",
                                         "--set",          "package_dir=" + package.string(),
                                         "--data-dir",     (root / "data").string()};
        args.insert(args.end(), extra.begin(), extra.end());
        const pid_t pid = spawnLogged(args, root / "log");
        int status = 0;
        if (pid <= 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
        return WEXITSTATUS(status);
    }

    // Files the run wrote in its data folder (the store's among them once start-up ran).
    int dataFiles() const {
        int n = 0;
        std::error_code ec;
        for (const auto& e : fs::recursive_directory_iterator(root / "data", ec))
            if (e.is_regular_file()) ++n;
        return n;
    }
};

class BrokenInstall : public InstallRun, public ::testing::WithParamInterface<Case> {};

TEST_P(BrokenInstall, StopsWithOneLineNamingTheFault) {
    const Case& c = GetParam();
    c.damage(package);
    ASSERT_FALSE(HasFatalFailure());
    const int code = start();
    const std::string out = readText(root / "log");
    EXPECT_NE(code, 0) << out;
    EXPECT_NE(code, -1) << out;
    const auto said = lines(out, '\n');
    ASSERT_EQ(said.size(), 1u) << out;
    const std::string head = "zemdo: the install is broken: " + (package / c.file).string();
    EXPECT_EQ(said[0].substr(0, head.size()), head) << said[0];
    for (const char* part : c.naming) EXPECT_NE(said[0].find(part), std::string::npos) << said[0];
    EXPECT_EQ(dataFiles(), 0) << "start-up ran";
}

INSTANTIATE_TEST_SUITE_P(
    Install, BrokenInstall,
    ::testing::Values(
        // No manifest holds the stage sets: the art folder is named with the first symbol.
        Case{"ManifestMissing", removeManifest, "art: ", {"no symbol \"stage.STAGE_"}},
        Case{"SymbolMissing", renameSymbol, "art: ", {"no symbol \"stage.STAGE_SNOW\""}},
        Case{"ChildMissing",
             renameChild,
             kArt,
             {"symbol \"stage.STAGE_AIKAGI\"", "no child \"_kyaku1HukidasiMC\""}},
        Case{"StageTableTruncatedAtALine",
             truncateStagesAtALine,
             kStage,
             {"19 stage rows", "the game has 43"}},
        Case{"StageTableTruncatedInACharacter",
             truncateStagesInACharacter,
             kStage,
             {"not UTF-8 text"}},
        Case{
            "StageRowGarbled", garbleStageRow, kStage, {"line 6: 1 cells where the game reads 12"}},
        Case{"ScenarioBytesGarbled", garbleScenarioBytes, kScenario, {"not UTF-8 text"}},
        Case{"ScenarioEndLost", loseScenarioEnd, kScenario, {"lies inside block", "\"end\""}},
        Case{"ScenarioRowCut", cutScenarioRow, kScenario, {"line 8: ", "reads past the row's end"}},
        Case{"ScenarioMissing", removeScenario, kScenario, {"cannot read the file"}}),
    [](const auto& row) { return std::string(row.param.name); });

// The same check passes the intact copy: the run starts, says nothing and reaches the title.
TEST_F(InstallRun, TheIntactPackageStartsAndReachesTheTitle) {
    const int code = start({"--trace", (root / "trace.txt").string()});
    EXPECT_EQ(code, 0) << readText(root / "log");
    EXPECT_EQ(readText(root / "log"), "");
    EXPECT_NE(readText(root / "trace.txt").find("scene start TitleScene"), std::string::npos);
    EXPECT_GT(dataFiles(), 0);
}

// A compact art file cut short is named in the log and its JSON read instead: the run starts.
TEST_F(InstallRun, ADamagedCompactArtFileIsReadFromItsJson) {
    const fs::path packed = package / "art/stage_sets.artpack";
    const std::string bytes = readText(packed);
    ASSERT_GT(bytes.size(), 100u);
    writeText(packed, bytes.substr(0, bytes.size() / 2));
    const int code = start({"--log", "--trace", (root / "trace.txt").string()});
    const std::string log = readText(root / "log");
    EXPECT_EQ(code, 0) << log;
    EXPECT_NE(log.find(packed.string() + ": truncated"), std::string::npos) << log;
    EXPECT_NE(log.find("reading " + (package / kArt).string() + " instead"), std::string::npos)
        << log;
    EXPECT_NE(readText(root / "trace.txt").find("scene start TitleScene"), std::string::npos);
}

}  // namespace
}  // namespace zemdo::test
