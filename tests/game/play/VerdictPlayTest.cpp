// The test stage through the verdict, the after-story, the offer and the result dialog, played
// from the box to the stage select with a golden trace and snapshots; the store afterwards. The
// same play left on the turn after the verdict is recorded keeps it in the database file.

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "StagePlay.h"
#include "backend/headless/HeadlessDriver.h"
#include "game/GameScene.h"
#include "game/Main.h"
#include "game/Tables.h"
#include "game/common/Pro.h"
#include "game/whole/StoreFile.h"
#include "support/HeadlessPlay.h"
#include "support/PlayFolder.h"

namespace zemdo::test {
namespace {

TEST(VerdictPlay, ForgiveRecordsAfterTheBlockPlaysItsAfterStoryAndTheResultLeadsToTheSelect) {
    int judge = -1;
    const StagePlayed first = playSceneTwice(
        "verdict_stage.play",
        [&](rt::headless::HeadlessDriver&, Main& app) { judge = app.pro->getJudgeStatFlg(1); });
    ASSERT_EQ(first.error, "");
    expectGolden(first.trace, "play_verdict_stage.trace");
    const auto& t = first.trace;
    const auto verdict = t.find("GameScene verdict 1");
    const auto recorded = t.find("GameScene verdict recorded 1 visit 1");
    ASSERT_NE(verdict, std::string::npos);
    ASSERT_NE(recorded, std::string::npos);
    EXPECT_LT(t.find("GameScene step STEP_SCENARIO_2_END"), recorded)
        << "the verdict is recorded only after the second block";
    EXPECT_EQ(t.find("GameScene verdict recorded", recorded + 1), std::string::npos)
        << "recorded once";
    EXPECT_NE(t.find("sound play BGM_SOTO_", recorded), std::string::npos);
    EXPECT_LT(t.find("TohyoDogaPop offer 2"), t.find("ResultPop open scenario_doga 1 1"));
    EXPECT_EQ(judge, Tables::JUDGE_YURUSU);
    expectPlaySnapshots(first);
}

struct WayOutCase {
    const char* name;
    const char* wayOut;  // the script's last command
    const char* golden;
};

void PrintTo(const WayOutCase& c, std::ostream* os) {
    *os << c.name;
}

class VerdictWayOut : public ::testing::TestWithParam<WayOutCase> {};

TEST_P(VerdictWayOut, TheRecordedVerdictIsInTheDatabaseFile) {
    const WayOutCase& c = GetParam();
    StagePlay play;
    play.seedPlayed();
    const auto script = play.root / "verdict_way_out.play";
    ASSERT_TRUE(writeScriptUpTo("tests/game/play/scripts/verdict_stage.play",
                                "wait-until trace \"GameScene verdict recorded 1\"",
                                std::string(c.wayOut) + "\n", script));
    std::string error;
    const StagePlayed out = play.run([&](rt::headless::HeadlessDriver& driver, Main&, GameScene&) {
        Snapshots shots;
        error = runPlayScript(driver, script.string(), shots);
    });
    ASSERT_EQ(out.error, "");
    ASSERT_EQ(error, "");
    expectGolden(out.trace, c.golden);
    std::string why;
    const auto store = StoreFile::read(play.dataDir / "zemdoDB.db", why);
    ASSERT_TRUE(store) << why;
    EXPECT_EQ(store->cell("judgeStatArr", 1), Tables::JUDGE_YURUSU);
    EXPECT_EQ(store->cell("stageStatArr", 1), Tables::STEP_CLEAR_TAIKI);
}

INSTANTIATE_TEST_SUITE_P(
    Play, VerdictWayOut,
    ::testing::Values(WayOutCase{"Suspend", "suspend", "play_verdict_suspend.trace"},
                      WayOutCase{"Exit", "exit", "play_verdict_exit.trace"},
                      // No way out: the play data's own tick has flushed
                      // it (the run's end writes nothing).
                      WayOutCase{"NextTick", "wait 1", "play_verdict_next_tick.trace"}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace zemdo::test
