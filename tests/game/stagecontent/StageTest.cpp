// The stage-set base on the test stage set, ticked as the play screen ticks it: talk requests up
// to the stage's talk count, the latched touch codes, the fades and their flags, and the figures
// each step shows.

#include <gtest/gtest.h>

#include "ScreenFixture.h"
#include "game/Tables.h"
#include "game/common/Pro.h"
#include "game/stage/STAGE_BASE.h"
#include "game/system/MyClickManager.h"
#include "support/TestStage.h"
#include "support/TestStageContent.h"

namespace zemdo::test {
namespace {

constexpr const char* TAG = "TEST";
// The effect "SE_TAP" plays the sound asset SE_MES.
constexpr const char* SE_TAP_PLAYED = "sound play SE_MES ";

// The first stage of the table whose guest has `talks` talks; 0 when none has.
int stageWithTalks(Main& app, int talks) {
    for (int n = 1; n <= 43; ++n)  // the stage table's rows
        if (app._tables->getStageTalk1Num(n) == talks) return n;
    return 0;
}

class StageFixture : public ScreenFixture {
protected:
    // The set of a stage with `talks` talks, in the puzzle step and ticked every tick.
    void build(int talks = 2) {
        const int no = stageWithTalks(app(), talks);
        ASSERT_GT(no, 0) << "a stage with " << talks << " talks";
        app().pro->setSelectStageNo(no, Tables::JUDGE_NONE);
        useTestStageContent(*run.library, TAG);
        set = std::dynamic_pointer_cast<TestStage>(run.library->instantiate("stage.STAGE_TEST"));
        ASSERT_TRUE(set);
        app().addChild(set);
        set->_start();
        set->changeStep("nazotoki");
        std::weak_ptr<TestStage> weak = set;
        run.loop.addTickListener(weak, [weak] {
            if (auto s = weak.lock()) s->play_loop();
        });
    }
    ~StageFixture() {
        if (set) {
            set->_remove();
            app().removeChild(set);
        }
    }
    rt::Point centre(const char* name) {
        const auto b = set->figure(name)->getBounds(nullptr);
        return {b.x + b.width / 2, b.y + b.height / 2};
    }
    // Press and release on the guest's touch area, a tick apart; the set acts on each.
    void tapGuest() {
        const auto p = centre("_kyaku1HitAreaMC");
        run.pointer->press(p.x, p.y);
        run.tick();
        run.pointer->release(p.x, p.y);
        run.ticks(2);
    }
    // What the play screen does with a request: takes the tag, plays the talk, back to the box.
    std::string takeTalk() {
        std::string tag = set->changeStep1Tag;
        set->changeStep1Tag.clear();
        set->changeStep2Tag.clear();
        set->changeStep("nazotoki");
        return tag;
    }
    std::shared_ptr<TestStage> set;
};

class StageSet : public StageFixture, public ::testing::Test {};

// --- talk requests
struct TalkCase {
    const char* name;
    int talks;
    const char* tags;  // one tap per tag
};

class StageTalk : public StageFixture, public ::testing::TestWithParam<TalkCase> {};

TEST_P(StageTalk, TapsRequestTheTalksUpToTheCountThenTheLastAgain) {
    const auto& c = GetParam();
    build(c.talks);
    std::string tags;
    for (int i = 0; i < 5; ++i) {
        tapGuest();
        EXPECT_FALSE(set->figure("_kyaku1HitAreaMC")->visible());
        EXPECT_FALSE(set->figure("_kyaku1HukidasiMC")->visible());
        EXPECT_FALSE(set->mouseEnabled()) << "no touches until the next puzzle step";
        tags += (tags.empty() ? "" : ",") + takeTalk();
    }
    EXPECT_EQ(tags, c.tags);
    EXPECT_EQ(run.tracesWith(SE_TAP_PLAYED).size(), 5u) << "one tap sound per request";
    set->init();  // the next block start or box cut-in
    tapGuest();
    EXPECT_EQ(takeTalk(), "talk_1_1");
}

INSTANTIATE_TEST_SUITE_P(
    Stage, StageTalk,
    ::testing::Values(TalkCase{"ThreeTalks", 3, "talk_1_1,talk_1_2,talk_1_3,talk_1_3,talk_1_3"},
                      TalkCase{"OneTalk", 1, "talk_1_1,talk_1_1,talk_1_1,talk_1_1,talk_1_1"}),
    CaseName{});

TEST_F(StageSet, PressRolledOffTheAreaAsksNothingAndRestoresTheBubble) {
    build();
    auto bubble = set->figure("_kyaku1HukidasiMC");
    const auto p = centre("_kyaku1HitAreaMC");
    run.pointer->press(p.x, p.y);
    run.ticks(2);
    EXPECT_DOUBLE_EQ(bubble->scaleX(), 0.9);
    EXPECT_DOUBLE_EQ(bubble->scaleY(), 0.9);
    run.pointer->move(5, 5);
    run.ticks(2);
    run.pointer->release(5, 5);
    run.ticks(2);
    EXPECT_DOUBLE_EQ(bubble->scaleX(), 1);
    EXPECT_EQ(set->changeStep1Tag, "");
    EXPECT_TRUE(run.tracesWith(SE_TAP_PLAYED).empty());
    EXPECT_TRUE(set->mouseEnabled());
}

// A fast mouse click: the pointer holds the release for the tick after the press.
TEST_F(StageSet, PressAndReleaseBeforeOneTickAskTheTalk) {
    build();
    const auto p = centre("_kyaku1HitAreaMC");
    run.pointer->press(p.x, p.y);
    run.pointer->release(p.x, p.y);
    run.ticks(3);
    EXPECT_EQ(takeTalk(), "talk_1_1");
}

// --- touches on the bubble and the guest: press at one place, move, release at another
struct BubbleCase {
    const char* name;
    const char* press;    // figure pressed
    const char* release;  // figure the release lies on; nullptr: the empty corner
    bool talk;            // a talk is asked for, with the tap sound
};

class BubbleTouch : public StageFixture, public ::testing::TestWithParam<BubbleCase> {
protected:
    rt::Point at(const char* name) { return name ? centre(name) : rt::Point{5, 5}; }
};

TEST_P(BubbleTouch, AReleaseOnTheBubbleOrAPressedGuestAsksForTheTalk) {
    const auto& c = GetParam();
    build();
    auto bubble = set->figure("_kyaku1HukidasiMC");
    const auto from = at(c.press), to = at(c.release);
    run.pointer->press(from.x, from.y);
    run.ticks(2);
    EXPECT_DOUBLE_EQ(bubble->scaleX(), 0.9) << "a press shrinks the bubble";
    if (to.x != from.x || to.y != from.y) {
        run.pointer->move(to.x, to.y);
        run.ticks(2);
    }
    run.pointer->release(to.x, to.y);
    run.ticks(2);
    EXPECT_EQ(set->changeStep1Tag, c.talk ? "talk_1_1" : "");
    EXPECT_EQ(run.tracesWith(SE_TAP_PLAYED).size(), c.talk ? 1u : 0u);
    EXPECT_DOUBLE_EQ(bubble->scaleX(), 1);
    EXPECT_EQ(bubble->visible(), !c.talk) << "a request hides the bubble";
    EXPECT_EQ(set->mouseEnabled(), !c.talk) << "and switches the set's touches off";
}

INSTANTIATE_TEST_SUITE_P(
    Stage, BubbleTouch,
    ::testing::Values(BubbleCase{"TapOnTheBubble", "_kyaku1HukidasiMC", "_kyaku1HukidasiMC", true},
                      BubbleCase{"GuestPressedReleasedOnTheBubble", "_kyaku1HitAreaMC",
                                 "_kyaku1HukidasiMC", true},
                      BubbleCase{"BubblePressedReleasedOnTheGuest", "_kyaku1HukidasiMC",
                                 "_kyaku1HitAreaMC", false},
                      BubbleCase{"BubblePressedReleasedOffBoth", "_kyaku1HukidasiMC", nullptr,
                                 false}),
    CaseName{});

// --- fades
TEST_F(StageSet, AnExitFadesTwentyTicksAndEndsHiddenAtFullOpacity) {
    build();
    set->changeStep("scenario_3");
    auto figure = set->figure("_kyaku2Scenario3MC");
    set->kyakuExit();
    EXPECT_EQ(set->getKyakuExitFlg(), 1);
    run.ticks(19);
    EXPECT_EQ(set->getKyakuExitFlg(), 1);
    EXPECT_NEAR(figure->alpha(), 0.05, 1e-9);
    run.tick();
    EXPECT_EQ(set->getKyakuExitFlg(), 2);
    EXPECT_FALSE(figure->visible());
    EXPECT_DOUBLE_EQ(figure->alpha(), 1);
    set->reetKyakuExitFlg();
    EXPECT_EQ(set->getKyakuExitFlg(), 0);
    set->changeStep("scenario_3");
    EXPECT_TRUE(figure->visible()) << "shown again at full opacity";
}

TEST_F(StageSet, AnEntranceWaitsForTheExitThenFadesInTwentyTicks) {
    build();
    set->changeStep("scenario_3");
    auto waiter = set->figure("_waiterMC");
    set->kyakuExit();
    set->kyakuEnter();
    EXPECT_TRUE(waiter->visible());
    EXPECT_DOUBLE_EQ(waiter->alpha(), 0);
    run.ticks(20);
    EXPECT_EQ(set->getKyakuExitFlg(), 2);
    EXPECT_DOUBLE_EQ(waiter->alpha(), 0) << "not before the exit has ended";
    run.ticks(19);
    EXPECT_EQ(set->getKyakuEnterFlg(), 1);
    run.tick();
    EXPECT_EQ(set->getKyakuEnterFlg(), 2);
    EXPECT_DOUBLE_EQ(waiter->alpha(), 1);
    set->reetKyakuEnterFlg();
    EXPECT_EQ(set->getKyakuEnterFlg(), 0);
    EXPECT_TRUE(waiter->visible());
}

TEST_F(StageSet, ATouchDuringAFadeIsDropped) {
    build();
    set->kyakuExit();
    tapGuest();
    run.ticks(20);
    EXPECT_EQ(set->changeStep1Tag, "");
    EXPECT_EQ(set->getTalk1Flg(), 0);
}

TEST_F(StageSet, InitZeroesTheFadesAndTheTalkCount) {
    build();
    tapGuest();
    set->kyakuExit();
    set->init();
    EXPECT_EQ(set->getKyakuExitFlg(), 0);
    EXPECT_EQ(set->getTalk1Flg(), 0);
}

TEST_F(StageSet, RemoveDropsTheTouchAreasRegistration) {
    build();
    auto area = set->figure("_kyaku1HitAreaMC");
    ASSERT_TRUE(app().myClickManager->hitCheck(area));
    set->_remove();
    EXPECT_FALSE(app().myClickManager->hitCheck(area));
    app().removeChild(set);
    set.reset();
}

// A set with no figure for the call: the flag stays 0, so the play screen's wait goes on.
class BareStage : public STAGE_BASE {
public:
    BareStage() : STAGE_BASE(TestStage::SYMBOL) {}
};

TEST_F(StageSet, ExitOrEntranceWithoutAFigureDoesNothing) {
    build();
    auto bare = std::make_shared<BareStage>();
    app().addChild(bare);
    bare->kyakuExit();
    bare->kyakuEnter();
    bare->play_loop();
    EXPECT_EQ(bare->getKyakuExitFlg(), 0);
    EXPECT_EQ(bare->getKyakuEnterFlg(), 0);
    bare->reetKyakuEnterFlg();
    bare->_remove();
    app().removeChild(bare);
}

// --- the figures of each step
struct StepCase {
    const char* name;
    const char* step;
    int judge;
    const char* shown;  // the figures shown, in slot order
    bool touches;
};

class StageStep : public StageFixture, public ::testing::TestWithParam<StepCase> {};

TEST_P(StageStep, ShowsTheStepsFigures) {
    const auto& c = GetParam();
    build();
    set->changeStep(c.step, c.judge);
    std::string shown;
    for (const char* n : {"_kyaku1Scenario1MC", "_kyaku1HitAreaMC", "_kyaku1HukidasiMC",
                          "_haikeiSotoMC", "_kyaku1Scenario3MC", "_kyaku2Scenario3MC", "_waiterMC"})
        if (set->figure(n)->visible()) shown += (shown.empty() ? "" : ",") + std::string(n);
    EXPECT_EQ(shown, c.shown);
    EXPECT_EQ(set->mouseEnabled(), c.touches);
    EXPECT_EQ(set->getJudgeState(), c.judge);
}

INSTANTIATE_TEST_SUITE_P(
    Stage, StageStep,
    ::testing::Values(StepCase{"Opening", "scenario_-1", 1, "_kyaku1Scenario1MC", false},
                      StepCase{"FirstBlock", "scenario_1", 1, "_kyaku1Scenario1MC", false},
                      StepCase{"Puzzle", "nazotoki", 1,
                               "_kyaku1Scenario1MC,_kyaku1HitAreaMC,_kyaku1HukidasiMC", true},
                      StepCase{"Interstitial", "interstitial", 1, "_kyaku1Scenario1MC", false},
                      StepCase{"SecondBlock", "scenario_2", 1, "_kyaku1Scenario1MC", false},
                      StepCase{"AfterStoryForgiven", "scenario_3", Tables::JUDGE_YURUSU,
                               "_haikeiSotoMC,_kyaku1Scenario3MC,_kyaku2Scenario3MC", false},
                      StepCase{"AfterStoryGuiltyAddsTheWaiter", "scenario_3", Tables::JUDGE_BATSU,
                               "_haikeiSotoMC,_kyaku1Scenario3MC,_kyaku2Scenario3MC,_waiterMC",
                               false},
                      // Unknown names hide everything and leave the touch switch as it was.
                      StepCase{"UnknownStepHidesAll", "scenario_9", 1, "", true}),
    CaseName{});

TEST_F(StageSet, StageEventsCountUpAndAStepChangeRestartsThem) {
    build();
    EXPECT_TRUE(set->stageEvent());
    EXPECT_TRUE(set->stageEvent());
    EXPECT_EQ(set->figure("_eventMC")->currentFrameLabel(), "EVENT2");
    set->changeStep("scenario_3");
    EXPECT_EQ(set->events(), 0);
}

}  // namespace
}  // namespace zemdo::test
