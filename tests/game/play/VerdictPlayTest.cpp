// The test stage through the verdict, the after-story, the offer and the result dialog, played
// from the box to the stage select with a golden trace and snapshots; the store afterwards.

#include <gtest/gtest.h>

#include <string>

#include "StagePlay.h"
#include "game/GameScene.h"
#include "game/Main.h"
#include "game/Tables.h"
#include "game/common/Pro.h"
#include "support/HeadlessPlay.h"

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

}  // namespace
}  // namespace zemdo::test
