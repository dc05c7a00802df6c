// The box base's step machine and views through the real box dialog: the clear's timeline after
// the input that completes the answer, inputs that break it, the back and reset buttons while a
// check is pending, the debug clear, and the dialog's flags, buttons and openings.

#include <gtest/gtest.h>

#include "ScreenFixture.h"
#include "game/ButtonManager.h"
#include "game/hako/HAKO_BASE.h"
#include "game/pop/HakoPop.h"
#include "game/system/MyClickManager.h"
#include "support/HakoDriver.h"
#include "support/TestHako.h"
#include "support/TestStageContent.h"

namespace zemdo::test {
namespace {

// Drives a box inside its dialog through simulated taps, then compares a recorded timeline, step
// numbers and visible parts with what is expected. The fixture registers the test stage's content
// and then builds a driver that owns the dialog and its box. Tests usually open the dialog, bring
// the puzzle one tap from solved, add the tap under test and let ticks pass. Results raised on the
// box reach the dialog through its per-tick copy, where the tests read them. The bad-input tests
// build their own fixture, so that they can leave the dialog out or destroy it early.
constexpr const char* TAG = "TEST";
// The effect "SE_TAP" plays the sound asset SE_MES.
constexpr const char* SE_TAP_PLAYED = "sound play SE_MES ";
// Each entry is a tick count since the last tap and what happened then. The gaps are 24 ticks,
// from 8 to 32 to 56, so a wait of 70 ticks covers the whole sequence with 14 to spare.
constexpr const char* OPENS = "8 clear, 32 SE_LOCK, 32 clear, 56 SE_HAKO_OPEN";

class HakoFixture : public ScreenFixture {
protected:
    HakoFixture() {
        // The content has to be registered before the driver is made, because the driver builds
        // the box by a class name formed from the tag.
        useTestStageContent(*run.library, TAG);
        driver = std::make_unique<HakoDriver>(run, TAG);
    }
    // The cast is unchecked. It holds because the fixture's driver is built with TAG, whose box
    // class is TestHako.
    TestHako& box() { return static_cast<TestHako&>(driver->box()); }
    // View 1 open with the item set and key 1 on its answer: one tap of key 2 completes it.
    void oneShort() {
        // The view comes first, since the drop target and the keys lie inside it. A failed ASSERT
        // leaves just this helper, and the calling test runs on to its own checks.
        driver->tap("_gimic1HitAreaMC");
        ASSERT_TRUE(dropOn(driver->find("_gimic1MC/_target")));
        driver->tap("_gimic1MC/_btn1");
        driver->tap("_gimic1MC/_btn1");
    }
    // Item 1 dropped with its drop point on the object's centre.
    bool dropOn(const std::shared_ptr<rt::DisplayObject>& obj) {
        // Bounds are taken in global coordinates, so the target may sit at any depth. With x 100
        // and width 40 the drop point lands on 120. The temporary clip is taken off again whether
        // or not the box used the item.
        const auto b = obj->getBounds(nullptr);
        auto dragged = std::make_shared<rt::Clip>();
        app().addChild(dragged);
        dragged->setX(b.x + b.width / 2);
        dragged->setY(b.y + b.height / 2);
        const bool used = box().dropItem(TestHako::TARGET_ITEM, *dragged);
        app().removeChild(dragged);
        return used;
    }
    // Declared in the derived fixture, so the driver is destroyed before the ScreenFixture base
    // whose run it works on.
    std::unique_ptr<HakoDriver> driver;
};

class HakoBox : public HakoFixture, public ::testing::Test {};

// --- what follows the input that completes the answer, and inputs after it
struct InputCase {
    // One row of the table: the taps that follow the completing one, and the outcome expected 70
    // ticks after the last of them.
    const char* name;
    // Taps after the completing one (key paths), each followed by `gap` ticks first.
    std::vector<const char*> after;
    // A gap of 2 puts the extra tap inside the 8 ticks for which the check is pending. A gap of 0
    // taps again with no added wait.
    int gap;
    const char* timeline;  // since the last tap
    // Decides three expectations together: the open picture, the complete button, and whether the
    // box rests in STEP_END or is back in STEP_PLAY.
    bool opened;
};

class HakoInput : public HakoFixture, public ::testing::TestWithParam<InputCase> {};

TEST_P(HakoInput, TheLastCompletingInputStartsTheCount) {
    const auto& c = GetParam();
    ASSERT_TRUE(driver->open());
    oneShort();
    driver->tap("_gimic1MC/_btn2");
    for (const char* path : c.after) {
        driver->ticks(c.gap);
        driver->tap(path);
    }
    // The wait starts after the last tap of the case, so a count that had kept running from an
    // earlier tap would show up as smaller numbers in the timeline.
    driver->ticks(70);
    EXPECT_EQ(driver->clearTimeline(), c.timeline);
    EXPECT_EQ(box().optionalChild<rt::DisplayObject>("_hakoOpenMC")->visible(), c.opened);
    EXPECT_EQ(driver->findInDialog("_completeBtn")->visible(), c.opened);
    EXPECT_EQ(box().getStep(), c.opened ? HAKO_BASE::STEP_END : HAKO_BASE::STEP_PLAY);
}

INSTANTIATE_TEST_SUITE_P(
    Box, HakoInput,
    ::testing::Values(
        InputCase{"AnswerOpensAt8_32_56", {}, 0, OPENS, true},
        InputCase{"OneMoreWithin7TicksBreaksIt", {"_gimic1MC/_btn2"}, 2, "", false},
        // Key 2 steps on round 2, 3, 0 to its answer 1 again: the count runs from that tap.
        InputCase{"TheAnswerAgainRestartsTheCount",
                  {"_gimic1MC/_btn2", "_gimic1MC/_btn2", "_gimic1MC/_btn2", "_gimic1MC/_btn2"},
                  0,
                  OPENS,
                  true}),
    CaseName{});

// The counterpart of the solved cases: the same set-up without the final tap must leave the box in
// play, which shows that the set-up alone does not solve it.
TEST_F(HakoBox, OneInputShortStaysShut) {
    ASSERT_TRUE(driver->open());
    oneShort();
    driver->ticks(70);
    EXPECT_EQ(driver->clearTimeline(), "");
    EXPECT_FALSE(box().check());
    EXPECT_EQ(box().getStep(), HAKO_BASE::STEP_PLAY);
}

// --- the dialog's buttons while a check is pending
TEST_F(HakoBox, BackWhileCheckingCancelsTheTestAndTheSolvedBoxRefusesReturn) {
    ASSERT_TRUE(driver->open());
    oneShort();
    driver->tap("_gimic1MC/_btn2");
    // Tapped straight after the completing key, so the 8-tick count is still running. Going back
    // drops the view number from 1 to 0 and parks the box in STEP_TAIKI.
    driver->tap(driver->findInDialog("_kakudaiBackBtn"));
    EXPECT_EQ(box().getStep(), HAKO_BASE::STEP_TAIKI);
    EXPECT_FALSE(box().isOpen());
    EXPECT_EQ(box().getHakoStat(), 0);
    EXPECT_EQ(box().pauses, 1) << "the back button stops moving parts";
    driver->ticks(70);
    EXPECT_EQ(driver->clearTimeline(), "") << "the pending test never runs";
    EXPECT_TRUE(box().check()) << "the puzzle keeps its solved state";

    // The key values still match the answer, so check() stays true although no clear has run. The
    // wait of 30 ticks is longer than the 20 in which a permitted close finishes elsewhere in
    // these tests.
    driver->tap(driver->findInDialog("_base/_returnBtn"));
    driver->ticks(30);
    EXPECT_TRUE(driver->pop->isOpen()) << "return refused while the box stands solved";
    EXPECT_FALSE(driver->pop->isPopClose());

    // Solved again only by an input that completes the answer.
    driver->tap("_gimic1HitAreaMC");
    // Key 2 already stands on 1, so a single tap would break the answer. Four taps take it round
    // through 2, 3 and 0 to 1, and the last one starts a new count.
    for (int i = 0; i < 4; ++i) driver->tap("_gimic1MC/_btn2");
    driver->ticks(70);
    EXPECT_EQ(driver->clearTimeline(), OPENS);
}

// Reset differs from the back button: both stop the pending clear, but here the keys return to 0
// and view 1 stays open, so the player can start over in place.
TEST_F(HakoBox, ResetWhileCheckingPutsThePuzzleBackAndKeepsTheView) {
    ASSERT_TRUE(driver->open());
    oneShort();
    driver->tap("_gimic1MC/_btn2");
    driver->tap(driver->findInDialog("_resetBtn"));
    driver->ticks(70);
    EXPECT_EQ(driver->clearTimeline(), "");
    EXPECT_EQ(box().value(0), 0);
    EXPECT_EQ(box().value(1), 0);
    EXPECT_EQ(box().getHakoStat(), 1) << "the reset button leaves the view open";
    EXPECT_TRUE(driver->findInDialog("_resetBtn")->visible());
}

// --- views and what they show
struct ViewCase {
    const char* name;
    const char* hitArea;
    int hakoStat;
    // Whether the reset button is shown depends on the view, while the back button and backdrop
    // are expected for both.
    bool resetShown;
};

class HakoView : public HakoFixture, public ::testing::TestWithParam<ViewCase> {};

TEST_P(HakoView, OpensWithTheBackButtonAndBackdrop) {
    const auto& c = GetParam();
    ASSERT_TRUE(driver->open());
    driver->tap(c.hitArea);
    EXPECT_EQ(box().getHakoStat(), c.hakoStat);
    EXPECT_TRUE(box().isOpen());
    EXPECT_EQ(driver->findInDialog("_resetBtn")->visible(), c.resetShown);
    EXPECT_TRUE(driver->findInDialog("_kakudaiBackBtn")->visible());
    EXPECT_TRUE(driver->findInDialog("_kakudaiBackMC")->visible());
    EXPECT_TRUE(driver->findInDialog("_base/_returnBtn")->visible());
    // The closed picture and the hit area must both give way to the view. The first hit area is
    // checked even when view 2 was opened by the other one.
    EXPECT_FALSE(box().optionalChild<rt::DisplayObject>("_hakoCloseMC")->visible());
    EXPECT_FALSE(box().optionalChild<rt::DisplayObject>("_gimic1HitAreaMC")->visible());
    // The count covers the whole run, so it also shows that opening the dialog did not play this
    // sound before the tap.
    EXPECT_EQ(driver->run.tracesWith(SE_TAP_PLAYED).size(), 1u) << "the view plays SE_TAP";
}

INSTANTIATE_TEST_SUITE_P(Box, HakoView,
                         ::testing::Values(ViewCase{"View1HasTheReset", "_gimic1HitAreaMC", 1,
                                                    true},
                                           ViewCase{"View2HasNone", "_gimic2HitAreaMC", 2, false}),
                         CaseName{});

// Closing the dialog does not close a view. Reopening therefore finds view number 1, shows the box
// area at once and goes straight to the end of the opening, with no STEP_ANIM in between.
TEST_F(HakoBox, ReopeningOnAnOpenViewSkipsTheAreaAnimation) {
    ASSERT_TRUE(driver->open());
    driver->tap("_gimic1HitAreaMC");
    driver->pop->closeCommon();
    EXPECT_FALSE(box().mouseEnabled()) << "no touches once the dialog starts closing";
    driver->ticks(20);
    ASSERT_FALSE(driver->pop->isOpen());
    driver->pop->popOpen(false);
    EXPECT_TRUE(driver->pop->child("_dialogMC")->child("_hakoAreaMC")->visible());
    EXPECT_FALSE(box().mouseEnabled()) << "no touches while the dialog opens";
    ASSERT_TRUE(tickUntil([&] { return driver->pop->currentFrameLabel() == "POP_ANIM_END"; }));
    EXPECT_EQ(driver->pop->getAnimStat(), HakoPop::STEP_ANIM_END);
    // The handover takes two ticks. The first ends the opening and puts the box in play with
    // touches still off, and the second turns touches on.
    run.tick();
    EXPECT_EQ(driver->pop->getAnimStat(), HakoPop::STEP_END);
    EXPECT_EQ(box().getStep(), HAKO_BASE::STEP_PLAY);
    EXPECT_FALSE(box().mouseEnabled());
    run.tick();
    EXPECT_TRUE(box().mouseEnabled()) << "two ticks after POP_ANIM_END the box takes touches";
    EXPECT_EQ(box().getHakoStat(), 1) << "the view left open is still open";
}

TEST_F(HakoBox, ClosedBoxPlaysTheAreaAnimationFirst) {
    // popOpen is called directly, without driver->open(), so that the test can look at the steps
    // in the middle of the opening.
    driver->pop->popOpen(false);
    auto area = driver->pop->child("_dialogMC")->child("_hakoAreaMC");
    EXPECT_FALSE(area->visible());
    ASSERT_TRUE(tickUntil([&] { return driver->pop->getAnimStat() == HakoPop::STEP_ANIM; }));
    EXPECT_TRUE(area->visible());
    EXPECT_EQ(box().getStep(), HAKO_BASE::STEP_END) << "not in play before the opening ends";
    ASSERT_TRUE(tickUntil([&] { return driver->pop->getAnimStat() == HakoPop::STEP_END; }));
    // STEP_END is reached with the area's clip on its last frame, so the animation has run out and
    // was not cut short.
    EXPECT_EQ(area->currentFrame(), area->totalFrames());
    EXPECT_EQ(box().getStep(), HAKO_BASE::STEP_PLAY);
}

// --- the complete button and the close that follows
TEST_F(HakoBox, CompleteReportsTheClearAndOnlyTheCloseAfterItSetsClearFrameEnd) {
    ASSERT_TRUE(driver->open());
    oneShort();
    driver->tap("_gimic1MC/_btn2");
    // The box opens 56 ticks after the tap, so 60 are enough for the complete button to appear.
    driver->ticks(60);
    ASSERT_TRUE(driver->findInDialog("_completeBtn")->visible());
    EXPECT_EQ(driver->pop->isClear(), 1);
    EXPECT_FALSE(driver->findInDialog("_base/_returnBtn")->visible()) << "the unlock hides it";

    driver->tap(driver->findInDialog("_completeBtn"));
    // The button turns the clear into a report for the play screen: clearDentatuFlg goes to 1
    // while isClear falls back to 0. It asks for a close but leaves the dialog open.
    EXPECT_EQ(driver->pop->clearDentatuFlg, 1);
    EXPECT_EQ(driver->pop->isClear(), 0);
    EXPECT_TRUE(driver->pop->isPopClose());
    EXPECT_TRUE(driver->pop->isOpen()) << "the play screen closes it";
    EXPECT_FALSE(box().mouseEnabled());
    EXPECT_EQ(driver->pop->clearFrameEndFlg, 0);
    // The test takes the play screen's part here. clearFrameEndFlg is still 0 at this point and
    // becomes 1 once the closing has finished.
    driver->pop->closeCommon();
    driver->ticks(20);
    EXPECT_FALSE(driver->pop->isOpen());
    EXPECT_EQ(driver->pop->clearFrameEndFlg, 1);
}

// The return button needs no closeCommon call from the test: 20 ticks after the tap the dialog is
// shut. With no clear reported before it, clearFrameEndFlg must stay 0.
TEST_F(HakoBox, ACloseWithoutCompleteLeavesClearFrameEndAlone) {
    ASSERT_TRUE(driver->open());
    driver->tap(driver->findInDialog("_base/_returnBtn"));
    EXPECT_TRUE(driver->pop->isPopClose());
    driver->ticks(20);
    EXPECT_FALSE(driver->pop->isOpen());
    EXPECT_EQ(driver->pop->clearFrameEndFlg, 0);
    EXPECT_EQ(box().pauses, 1) << "the box is paused when the dialog has closed";
}

TEST_F(HakoBox, DebugClearJumpsFromThePlayStepAndInitClearsIt) {
    // The flag is set on the dialog before it opens. The box acts on it when its play step begins,
    // so no key is touched, and the dialog's reset() takes it off the box again.
    driver->pop->setDebugHakoClear(true);
    ASSERT_TRUE(driver->open());
    EXPECT_EQ(driver->pop->isClear(), 1) << "the first play-step tick starts the clear";
    driver->ticks(60);
    EXPECT_TRUE(driver->findInDialog("_completeBtn")->visible());
    driver->pop->reset();
    EXPECT_FALSE(box().isDebugeClear);
}

// --- the out-values: each copied once and cleared on the box in the same tick
struct FlagCase {
    const char* name;
    // Four small functions describe one value: set it on the box, read it on the dialog, clear the
    // dialog's copy, and ask whether the box still holds it. They are plain function pointers, so
    // the lambdas in the table must not capture anything.
    void (*raise)(HAKO_BASE&);
    bool (*reported)(HakoPop&);
    void (*reset)(HakoPop&);
    bool (*onBox)(HAKO_BASE&);
};

class HakoFlags : public HakoFixture, public ::testing::TestWithParam<FlagCase> {};

TEST_P(HakoFlags, ReportedOnce) {
    const auto& c = GetParam();
    ASSERT_TRUE(driver->open());
    c.raise(box());
    run.tick();
    EXPECT_TRUE(c.reported(*driver->pop));
    EXPECT_FALSE(c.onBox(box())) << "cleared on the box in the tick it was copied";
    c.reset(*driver->pop);  // as the play screen does
    // The dialog's copy has just been cleared. Had the box kept its value, one of these three
    // ticks would copy it over again.
    run.ticks(3);
    EXPECT_FALSE(c.reported(*driver->pop));
}

// The values differ in kind: itemGetFlg carries an item number, here 2, the step tag is a string
// that is empty when there is nothing to report, and the other two are 0 or 1.
INSTANTIATE_TEST_SUITE_P(
    Box, HakoFlags,
    ::testing::Values(FlagCase{"ItemGet", [](HAKO_BASE& b) { b.itemGetFlg = 2; },
                               [](HakoPop& p) { return p.itemGetFlg == 2; },
                               [](HakoPop& p) { p.itemGetFlg = 0; },
                               [](HAKO_BASE& b) { return b.itemGetFlg != 0; }},
                      FlagCase{"Clear", [](HAKO_BASE& b) { b.clearFlg = 1; },
                               [](HakoPop& p) { return p.isClear() == 1; },
                               [](HakoPop& p) { p.setIsClear(0); },
                               [](HAKO_BASE& b) { return b.clearFlg != 0; }},
                      FlagCase{"ChangeStepTag", [](HAKO_BASE& b) { b.changeStepTag = "talk_1_1"; },
                               [](HakoPop& p) { return p.changeStepTag == "talk_1_1"; },
                               [](HakoPop& p) { p.changeStepTag.clear(); },
                               [](HAKO_BASE& b) { return !b.changeStepTag.empty(); }},
                      FlagCase{"HakoUnionOk", [](HAKO_BASE& b) { b.hakoUnionOkFlg = 1; },
                               [](HakoPop& p) { return p.hakoUnionOkFlg == 1; },
                               [](HakoPop& p) { p.hakoUnionOkFlg = 0; },
                               [](HAKO_BASE& b) { return b.hakoUnionOkFlg != 0; }}),
    CaseName{});

TEST_F(HakoBox, AnItemHandedBackIsReportedOnceAndCountsTheTutorialDown) {
    ASSERT_TRUE(driver->open(true));
    EXPECT_EQ(driver->pop->getTutorialState(), 1);
    driver->tap("_gimic2HitAreaMC");
    driver->tap("_gimic2MC/_pickBtn");
    EXPECT_EQ(driver->pop->itemGetFlg, TestHako::PICK_ITEM);
    EXPECT_EQ(driver->pop->getTutorialState(), 0);
    // The dialog's copy has to be cleared before the second tap. Otherwise the last check would
    // read the number left by the first pick-up.
    driver->pop->itemGetFlg = 0;
    driver->tap("_gimic2MC/_pickBtn");
    EXPECT_EQ(driver->pop->itemGetFlg, 0) << "the pick-up hands out its item once";
}

TEST_F(HakoBox, TheBoxDoesNotAdvanceWhileTheDialogIsClosed) {
    ASSERT_TRUE(driver->open());
    oneShort();
    driver->tap("_gimic1MC/_btn2");
    // frameEnd shuts the dialog with the check still pending. The box is frozen in STEP_CHECK and
    // not cancelled, unlike with the back button, which moves it to STEP_TAIKI.
    driver->pop->frameEnd();  // closed at once
    driver->ticks(70);
    EXPECT_EQ(box().getStep(), HAKO_BASE::STEP_CHECK);
    EXPECT_EQ(driver->clearTimeline(), "");
}

// --- bad input
TEST_F(HakoBox, TapsWhileTheBoxChecksOrPlaysItsClearAreIgnored) {
    ASSERT_TRUE(driver->open());
    oneShort();
    driver->tap("_gimic1MC/_btn2");
    // Ten ticks lie past the check at 8 and before the opening at 56, so the next tap falls in the
    // middle of the clear.
    driver->ticks(10);  // the check has passed: the clear runs
    driver->tap("_gimic1MC/_btn1");
    EXPECT_EQ(box().value(0), TestHako::ANSWER[0]) << "input locked from the check on";
    driver->ticks(60);
    EXPECT_TRUE(box().check());
    EXPECT_TRUE(driver->findInDialog("_completeBtn")->visible());
}

TEST(HakoPopBadInput, AClearBeforeTheDialogsButtonsAreHandedOverSkipsThem) {
    ScreenFixture f;
    useTestStageContent(*f.run.library, TAG);
    auto box = std::dynamic_pointer_cast<TestHako>(f.run.library->instantiate("hako.HAKO_TEST"));
    ASSERT_TRUE(box);
    f.app().addChild(box);
    // There is no dialog here, so the test makes its calls itself: restart the steps, set the
    // debug clear, report the end of the opening, then step the box by hand. From the clear to the
    // opening takes 48 ticks (8 to 56), so 60 loops reach the end.
    box->restartStep();
    box->isDebugeClear = true;
    box->hakoPopOpenAnimEnd();
    for (int i = 0; i < 60; ++i) box->play_loop();
    EXPECT_EQ(box->getStep(), HAKO_BASE::STEP_END);
    EXPECT_TRUE(box->optionalChild<rt::DisplayObject>("_hakoOpenMC")->visible());
    box->_remove();
    f.app().removeChild(box);
}

TEST(HakoPopBadInput, TheDialogsTeardownReleasesTheBoxsRegistrations) {
    ScreenFixture f;
    useTestStageContent(*f.run.library, TAG);
    // Held by pointer so that the dialog can be destroyed while the application and its managers
    // live on to be questioned.
    auto driver = std::make_unique<HakoDriver>(f.run, TAG);
    // These shared pointers keep the parts alive past the teardown, so the managers can still be
    // asked about the same objects.
    auto key = driver->find("_gimic1MC/_btn1");
    auto hit = driver->find("_gimic1HitAreaMC");
    auto reset = driver->findInDialog("_resetBtn");
    auto& clicks = *f.app().myClickManager;
    ASSERT_TRUE(clicks.hitCheck(key));
    ASSERT_TRUE(clicks.hitCheck(hit));
    driver.reset();
    EXPECT_FALSE(clicks.hitCheck(key));
    EXPECT_FALSE(clicks.hitCheck(hit));
    EXPECT_FALSE(f.app().buttonManager->hitAreaOf(std::dynamic_pointer_cast<rt::Clip>(reset)));
}

TEST(HakoPopBadInput, AStageWithoutABoxClassIsLoggedAndTheDialogStaysShut) {
    ScreenFixture f;
    HakoDriver driver(f.run, "NOSUCHBOX");
    EXPECT_FALSE(driver.built);
    EXPECT_EQ(driver.pop->hako(), nullptr);
    EXPECT_EQ(f.run.logsWith("hako.HAKO_NOSUCHBOX").size(), 1u);
    // With no box built, opening must be refused, and the later calls to play_loop, touchItem and
    // reset must cope with the null box.
    driver.pop->popOpen(true);
    EXPECT_FALSE(driver.pop->isOpen());
    f.run.ticks(3);
    EXPECT_FALSE(driver.pop->play_loop());
    driver.pop->touchItem();
    driver.pop->reset();
}

TEST(HakoPopBadInput, SetHakoTwiceKeepsTheFirstBox) {
    ScreenFixture f;
    useTestStageContent(*f.run.library, TAG);
    HakoDriver driver(f.run, TAG);
    auto first = driver.pop->hako();
    // A second call reports success but builds nothing: the box pointer is unchanged and the
    // animation clip still has a single child.
    EXPECT_TRUE(driver.pop->setHako(TAG));
    EXPECT_EQ(driver.pop->hako(), first);
    EXPECT_EQ(driver.pop->child("_dialogMC")->child("_hakoAreaMC")->child("_animMC")->numChildren(),
              1);
}

}  // namespace
}  // namespace zemdo::test
