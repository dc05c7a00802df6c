// Every stage of the shipped game, one play each, through the real screens: stage 1 from the
// title of a fresh install, every other stage from the stage select of a store where the stages
// before it are cleared. Each play holds the stage's talks, takes its items, opens its box with
// the inputs of the answer table, gives the verdict (forgive on odd stages, guilty on even
// ones), plays the after-story, closes the offer and leaves the result dialog for the select.
// Its trace equals tests/golden/stages/<NN>_<TAG>.trace, so a change to a stage's content or
// box shows there; the one vote carries the verdict and the stage's common number.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "StageRun.h"
#include "game/Tables.h"
#include "game/common/Pro.h"
#include "support/HeadlessPlay.h"

namespace zemdo::test {
namespace {

namespace fs = std::filesystem;

struct Case {
    int no = 0;      // the new order's number
    int common = 0;  // the vote key
    std::string tag;
    std::string name;
};

// Rows show by name in the test list.
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

// The rows of the shipped stage table, by the new order.
std::vector<Case> shippedStages() {
    std::vector<Case> out;
    std::ifstream in(fs::path(ZEMDO_SOURCE_DIR) / "assets/textfile" /
                     std::string(Tables::STAGE_FILE));
    for (std::string line; std::getline(in, line);) {
        std::vector<std::string> cells;
        std::istringstream row(line);
        for (std::string cell; std::getline(row, cell, '\t');) cells.push_back(cell);
        if (cells.size() < 4 || cells[1].empty() || !std::isdigit(cells[1][0])) continue;
        Case c{std::stoi(cells[1]), std::stoi(cells[0]), cells[3], {}};
        std::ostringstream name;
        name << std::setw(2) << std::setfill('0') << c.no << '_' << c.tag;
        c.name = name.str();
        out.push_back(c);
    }
    std::sort(out.begin(), out.end(), [](const Case& a, const Case& b) { return a.no < b.no; });
    return out;
}

// A new-order install: tutorial over, the sex answered (man), stages before `no` cleared with
// forgive, `no` playable and chosen last, the rating dialog already answered.
void writeSeed(const fs::path& file, int no) {
    std::ostringstream stat, judge;
    stat << "[0";
    judge << "[0";
    for (int n = 1; n < no; ++n) {
        stat << ", " << Tables::STEP_CLEAR;
        judge << ", " << Tables::JUDGE_YURUSU;
    }
    stat << ", " << Tables::STEP_TAIKI << "]";
    judge << "]";
    std::ofstream out(file);
    out << "ini = 1\niniStage = 1\nupdateUserFlg = 1\nlastStageMax = 43\ntutorial = "
        << Pro::TUTORIAL_END << "\nsexState = " << Pro::SEX_MAN
        << "\nreviewFlg = 1\nlastStageNo = " << no << "\nstageStatArr = " << stat.str()
        << "\njudgeStatArr = " << judge.str() << "\n";
}

class StagePlays : public ::testing::TestWithParam<Case> {};

TEST_P(StagePlays, FromTheSelectThroughTheStageToTheResult) {
    const Case& c = GetParam();
    const fs::path root =
        fs::temp_directory_path() / ("zemdo-stage-" + std::to_string(::getpid()) + "-" + c.tag);
    fs::create_directories(root);
    std::string seed;
    if (c.no > 1) {
        seed = (root / "stage.seed").string();
        writeSeed(seed, c.no);
    }
    const int verdict = c.no % 2 == 1 ? Tables::JUDGE_YURUSU : Tables::JUDGE_BATSU;
    std::string error;
    std::vector<RecordedRequest> votes;
    std::string trace;
    {
        StageRun run(root / "data", seed);
        ASSERT_EQ(run.error, "");
        auto& p = *run.player;
        error = p.startFromTitle(Pro::SEX_MAN);
        if (error.empty() && c.no > 1) error = p.startFromSelect(c.no);
        if (error.empty()) error = p.playStage({c.no, verdict});
        run.end();
        trace = run.trace;
        votes = run.requestsTo(VOTE_PATH);
    }
    fs::remove_all(root);
    ASSERT_EQ(error, "") << trace.substr(trace.size() > 4000 ? trace.size() - 4000 : 0);
    EXPECT_NE(trace.find("GameScene stage " + std::to_string(c.no) + " " + c.tag),
              std::string::npos);
    ASSERT_EQ(votes.size(), 1u);
    EXPECT_EQ(votes[0].queryField("yurusu"), std::to_string(verdict));
    EXPECT_EQ(votes[0].queryField("stage"), std::to_string(c.common));
    expectGolden(trace, "stages/" + c.name + ".trace");
}

INSTANTIATE_TEST_SUITE_P(Shipped, StagePlays, ::testing::ValuesIn(shippedStages()),
                         [](const auto& row) { return row.param.name; });

}  // namespace
}  // namespace zemdo::test
