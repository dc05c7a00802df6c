// Bad input on the play screen: a stage without its stage set or its box goes back to the stage
// select and keeps the stored progress; a talk block that is missing ends at once; neither hangs
// the step machine.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "StagePlay.h"
#include "backend/headless/HeadlessDriver.h"
#include "game/GameScenarioPlayer.h"
#include "game/GameScene.h"
#include "game/Main.h"
#include "game/Tables.h"
#include "game/common/Pro.h"
#include "runtime/library/Library.h"
#include "support/TestStage.h"

namespace zemdo::test {
namespace {

struct MissingCase {
    const char* name;
    bool stageSet;  // stage 2 gets the test stage set (never a box)
};

class MissingContent : public ::testing::TestWithParam<MissingCase> {};

TEST_P(MissingContent, GoesBackToTheStageSelectKeepingTheProgress) {
    StagePlay play;
    play.seedPlayed([](Main& app) { app.pro->changeStageStat(1, Tables::STEP_CLEAR); });
    play.selectNo = 2;
    // Every stage has its set now: without one, the class answers null as a missing one would.
    const bool stageSet = GetParam().stageSet;
    play.prepare = [stageSet](rt::Library& library) {
        const std::string tag = "stage.STAGE_ANIME";
        if (library.classes().hasClass(tag)) return;
        if (stageSet)
            library.classes().registerClass(tag, [] { return std::make_shared<TestStage>(); });
        else
            library.classes().registerClass(tag, [] { return std::shared_ptr<TestStage>(); });
    };
    int stage1 = -1;
    bool select = false;
    play.after = [&](rt::headless::HeadlessDriver& driver, Main& app) {
        select = stepUntilTrace(driver, "scene start SelectScene", 80);
        stage1 = app.pro->getStageStatFlg(1);
    };
    auto played = play.run([](rt::headless::HeadlessDriver&, Main&, GameScene&) {});
    EXPECT_EQ(played.error, "the play screen is not the current screen") << "it left at once";
    EXPECT_NE(played.trace.find("GameScene stage 2 ANIME\n"), std::string::npos);
    EXPECT_EQ(played.trace.find("GameScene step"), std::string::npos) << "no step ever ran";
    EXPECT_TRUE(select);
    EXPECT_EQ(stage1, Tables::STEP_CLEAR) << "the stored progress is kept";
}

INSTANTIATE_TEST_SUITE_P(Stages, MissingContent,
                         ::testing::Values(MissingCase{"NoStageSet", false},
                                           MissingCase{"StageSetWithoutBox", true}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(MissingBlock, AMissingTalkEndsOnTheNextTickBackInThePuzzlePhase) {
    StagePlay play;
    play.seedPlayed();
    int step = -1;
    auto played = play.run([&](rt::headless::HeadlessDriver& driver, Main&, GameScene& scene) {
        ASSERT_TRUE(stepUntilTrace(driver, "GameScene step STEP_SCENARIO_1", 200));
        scene.scenario().setTalk("talk_1_9");
        for (int t = 0; t < 3; ++t) driver.step();
        step = scene.getStageStat();
    });
    ASSERT_EQ(played.error, "");
    EXPECT_EQ(step, GameScene::STEP_NAZOTOKI);
}

}  // namespace
}  // namespace zemdo::test
