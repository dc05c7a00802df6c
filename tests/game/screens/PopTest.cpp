// The dialog base's label protocol and the small dialogs: the rating panels, the share texts,
// presses during the animations, the sex answer stored at once, and the title's test label.

#include <gtest/gtest.h>

#include "ScreenFixture.h"
#include "game/Tables.h"
#include "game/TitleScene.h"
#include "game/common/Pro.h"
#include "game/pop/BasePop.h"
#include "game/pop/LineAtPop.h"
#include "game/pop/ReviewPop.h"
#include "game/pop/SexPop.h"
#include "game/pop/SharePop.h"
#include "game/system/MySqlLite.h"
#include "runtime/display/TextField.h"

namespace zemdo::test {
namespace {

// The base alone on a dialog's art, opened and closed from outside.
class ProbePop : public BasePop {
public:
    ProbePop(std::string_view symbol, Timeline t) : BasePop(symbol, t) {}
    // Opening goes through this wrapper, while closeCommon and frameEnd are called on the dialog
    // directly.
    void open() { openCommon(); }
};

// Pairs a dialog's art with the timeline it is laid out to. The tests take their frame numbers
// from the timeline, so one body serves short and long dialogs.
struct TimelineCase {
    const char* name;
    const char* symbol;
    BasePop::Timeline timeline;
};

// ScreenFixture is a plain class that other tests here create as a local, so the gtest base has to
// come from TestWithParam.
class PopProtocol : public ScreenFixture, public ::testing::TestWithParam<TimelineCase> {
protected:
    // Builds a closed dialog with its opener attached. Call it once per test, before open(),
    // because the opener is kept in the fixture and a second call would replace it.
    std::shared_ptr<ProbePop> make() {
        auto pop = std::make_shared<ProbePop>(GetParam().symbol, GetParam().timeline);
        app().addChild(pop);
        opener = std::make_shared<rt::Clip>();
        app().addChild(opener);
        pop->setGameSceneOpenBtn(opener);
        return pop;
    }
    std::shared_ptr<rt::Clip> opener;
};

TEST_P(PopProtocol, OpensToItsRestFrameAndClosesThroughFrameEnd) {
    const auto t = GetParam().timeline;
    auto pop = make();
    EXPECT_FALSE(pop->visible());
    // Moves the dialog off the origin first, so that x being 0 after open() proves that the
    // opening put it there.
    pop->setX(2000);
    pop->open();
    EXPECT_TRUE(pop->isOpen());
    EXPECT_TRUE(pop->visible());
    EXPECT_EQ(pop->x(), 0);
    EXPECT_EQ(pop->getAnimStat(), BasePop::STEP_FADE_IN);
    EXPECT_EQ(pop->currentFrameLabel(), "POP_OPEN");
    EXPECT_FALSE(opener->mouseEnabled()) << "the opener is untouchable while it opens";
    // Runs further than the opening needs, so a playhead that failed to stop would be seen past
    // openEnd.
    run.ticks(t.openEnd + 5);
    EXPECT_EQ(pop->currentFrame(), t.openEnd) << "the opening rests on its last frame";
    EXPECT_EQ(pop->currentFrameLabel(), "POP_ANIM_END");
    EXPECT_FALSE(pop->isPlaying());

    // These start at values the callback must change. If they held the expected results, a
    // callback that recorded nothing could still pass.
    bool openInCallback = true;
    int statInCallback = -1;
    bool openerInCallback = true;
    int calls = 0;
    pop->setCallBackFunction([&] {
        ++calls;
        openInCallback = pop->isOpen();
        statInCallback = pop->getAnimStat();
        openerInCallback = opener->mouseEnabled();
    });
    pop->closeCommon();
    EXPECT_EQ(pop->currentFrameLabel(), "POP_CLOSE");
    EXPECT_EQ(pop->getAnimStat(), BasePop::STEP_FADE_OUT);
    EXPECT_TRUE(pop->isOpen()) << "open until frameEnd";
    // closeCommon jumps to the closing label without waiting for a tick, so this is the first
    // closing frame. If it were 15 and the end 20, four ticks would reach 19 with no callback, and
    // the fifth would reach 20 and run frameEnd.
    const int closeFrame = pop->currentFrame();
    run.ticks(t.end - closeFrame - 1);
    EXPECT_EQ(calls, 0);
    run.tick();
    // Fatal on failure, since the values recorded in the callback mean nothing unless it ran
    // exactly once.
    ASSERT_EQ(calls, 1) << "frameEnd on frame " << t.end;
    // The callback runs in the middle of frameEnd: the dialog already counts as closed, but the
    // step is still STEP_FADE_OUT and the opener still ignores the mouse. Both change only after
    // the callback returns, so code in a callback must not rely on them.
    EXPECT_FALSE(openInCallback);
    EXPECT_EQ(statInCallback, BasePop::STEP_FADE_OUT);
    EXPECT_FALSE(openerInCallback);
    EXPECT_EQ(pop->getAnimStat(), BasePop::STEP_END);
    EXPECT_TRUE(opener->mouseEnabled());
    EXPECT_FALSE(pop->visible());
    EXPECT_EQ(pop->x(), 2000);
    // Longer than the whole timeline, so a clip that looped would reach its end again and raise
    // the count.
    run.ticks(t.end + 2);
    EXPECT_EQ(calls, 1) << "closed stays closed";
    // Opening again puts it back at the origin.
    pop->open();
    EXPECT_EQ(pop->x(), 0);
    EXPECT_TRUE(pop->visible());
}

TEST_P(PopProtocol, SecondCloseRestartsFromTheClosingLabel) {
    const auto t = GetParam().timeline;
    auto pop = make();
    int calls = 0;
    pop->setCallBackFunction([&] { ++calls; });
    pop->open();
    run.ticks(t.openEnd + 2);
    pop->closeCommon();
    const int closeFrame = pop->currentFrame();
    // Stops partway through the closing, so the next close has a position to jump back from.
    run.ticks(3);
    EXPECT_EQ(pop->currentFrame(), closeFrame + 3);
    pop->closeCommon();
    EXPECT_EQ(pop->currentFrame(), closeFrame);
    // After the restart the full closing length is needed again. With a closing from 15 to 20, the
    // playhead goes to 18, back to 15, and then takes five ticks. The interrupted run adds no
    // callback of its own.
    run.ticks(t.end - closeFrame);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(pop->isOpen());
}

// Neither an opener nor a callback is set here, so frameEnd has to cope without both, and it is
// called while the opening is still playing.
TEST_P(PopProtocol, FrameEndHidesAtOnceWithoutCallbackOrOpener) {
    auto pop = std::make_shared<ProbePop>(GetParam().symbol, GetParam().timeline);
    app().addChild(pop);
    pop->open();
    run.ticks(2);
    pop->frameEnd();
    EXPECT_FALSE(pop->isOpen());
    EXPECT_FALSE(pop->visible());
    // The test never sets x, so the dialog itself moves to 2000 when it ends.
    EXPECT_EQ(pop->x(), 2000);
    EXPECT_EQ(pop->getAnimStat(), BasePop::STEP_END);
    EXPECT_FALSE(pop->isPlaying());
}

INSTANTIATE_TEST_SUITE_P(Timelines, PopProtocol,
                         ::testing::Values(TimelineCase{"Standard", "pop.ReviewPop",
                                                        BasePop::STANDARD},
                                           TimelineCase{"Long", "pop.AfterDogaPop", BasePop::LONG},
                                           TimelineCase{"SexQuestion", "pop.SexPop", BasePop::SEX}),
                         CaseName());

// --- the rating request

struct ReviewCase {
    const char* name;
    const char* answers;  // Y yes, N no, pressed in turn
    // The panel reached, 1 to 3. The text clip and the no button must stand on the frame of the
    // same number.
    int state;
    // Stays 0 on the first two panels and is 100 once the third has been reached, by whichever
    // answer.
    int reviewFlg;
    std::size_t storeOpened;
    bool open;
};

class ReviewPanels : public ScreenFixture, public ::testing::TestWithParam<ReviewCase> {};

TEST_P(ReviewPanels, AnswersLeadThroughThePanels) {
    const auto& c = GetParam();
    auto pop = std::make_shared<ReviewPop>();
    app().addChild(pop);
    // The owner ticks the dialog.
    run.loop.addTickListener(std::weak_ptr<const void>(pop), [p = pop.get()] { p->play_loop(); });
    pop->popOpen();
    // Lets the opening finish before the first answer is pressed.
    run.ticks(12);
    auto dialog = pop->child("_dialogMC");
    // An empty string presses nothing, and a letter other than Y counts as no.
    for (const char* a = c.answers; *a; ++a) {
        tap(*dialog->child(*a == 'Y' ? "_yesBtn" : "_noBtn"));
        // Gives play_loop a turn after each press, so that two equal answers in a row are handled
        // as two steps.
        run.tick();
    }
    // Long enough for a closing to run out, so isOpen() separates a closed dialog from one resting
    // on a panel.
    run.ticks(20);
    EXPECT_EQ(pop->getReviewStat(), c.state);
    EXPECT_EQ(app().so->data.get("reviewFlg").toInt(), c.reviewFlg);
    EXPECT_EQ(run.tracesWith("sysutil openReview").size(), c.storeOpened);
    EXPECT_EQ(pop->isOpen(), c.open);
    EXPECT_EQ(dialog->child("_txtMC")->currentFrame(), c.state);
    EXPECT_EQ(dialog->child("_noBtn")->currentFrame(), c.state);
    // The last panel keeps only the no button, moved to its own height, and pressing it closes the
    // dialog.
    if (c.state == 3) {
        EXPECT_FALSE(dialog->child("_yesBtn")->visible());
        EXPECT_EQ(dialog->child("_noBtn")->y(), ReviewPop::NO_BTN_LAST_Y);
    }
}

// For example, "YN" goes from panel 1 to 2 with yes, then to 3 with no: the flag becomes 100 but
// the store is not opened. Only a second yes, pressed on panel 2, opens it.
INSTANTIATE_TEST_SUITE_P(
    Answers, ReviewPanels,
    ::testing::Values(ReviewCase{"NothingYet", "", 1, 0, 0, true},
                      ReviewCase{"YesAsksForTheStore", "Y", 2, 0, 0, true},
                      ReviewCase{"YesTwiceOpensTheStoreOnce", "YY", 3, 100, 1, true},
                      ReviewCase{"NoGoesStraightToTheLastPanel", "N", 3, 100, 0, true},
                      ReviewCase{"YesThenNoOpensNothing", "YN", 3, 100, 0, true},
                      ReviewCase{"NoOnTheLastPanelCloses", "NN", 3, 100, 0, false},
                      ReviewCase{"StoreThenClose", "YYN", 3, 100, 1, false}),
    CaseName());

// --- the share texts

struct ShareCase {
    const char* name;
    const char* scene;
    // Also set for the title scene, to show that the selected stage does not leak into its text.
    int stage;
    bool stageLine;  // the first line is the stage's number and title
};

class ShareTexts : public ScreenFixture, public ::testing::TestWithParam<ShareCase> {};

TEST_P(ShareTexts, FirstLineByScene) {
    const auto& c = GetParam();
    // The stage is selected before popOpen, so it is in place whenever the dialog builds its
    // texts.
    app().pro->setSelectStageNo(c.stage, Tables::JUDGE_NONE);
    auto pop = std::make_shared<SharePop>();
    app().addChild(pop);
    pop->popOpen(c.scene);
    // Pads to two digits: 7 becomes "07" and 12 stays "12".
    const std::string no = (c.stage < 10 ? "0" : "") + std::to_string(c.stage);
    const std::string first = c.stageLine ? no + "「" + app()._tables->getStageName(c.stage) + "」"
                                          : std::string(SharePop::TAGLINE);
    EXPECT_EQ(
        pop->getShareStr(),
        first + "\n謎解きゲーム「ミルボナ」\nアプリ→ https://127.0.0.1:9/bv-zemdo\n#ミルボナ");
    EXPECT_TRUE(pop->child("_dialogMC")->child("_titleTvMC")->visible());
}

INSTANTIATE_TEST_SUITE_P(Scenes, ShareTexts,
                         ::testing::Values(ShareCase{"Title", "title", 7, false},
                                           ShareCase{"GameStage7", "game", 7, true},
                                           ShareCase{"ResultStage12", "result", 12, true}),
                         CaseName());

// Spells the prefix out instead of computing it, so a padding error shared by the dialog and the
// expectation above would show. With a start position of 0, rfind only matches at the very
// beginning.
TEST(ShareTextsStage, SevenStartsWithItsTwoDigitsAndTheTitleInBrackets) {
    ScreenFixture f;
    f.app().pro->setSelectStageNo(7, Tables::JUDGE_NONE);
    auto pop = std::make_shared<SharePop>();
    f.app().addChild(pop);
    pop->popOpen("game");
    EXPECT_EQ(pop->getShareStr().rfind("07「", 0), 0u) << pop->getShareStr();
    // An unknown scene leaves the texts as they were.
    pop->popOpen("menu");
    EXPECT_EQ(pop->getShareStr().rfind("07「", 0), 0u);
}

TEST(SmallDialogs, PressesDuringTheAnimationsAreDropped) {
    ScreenFixture f;
    auto share = std::make_shared<SharePop>();
    f.app().addChild(share);
    auto line = std::make_shared<LineAtPop>();
    f.app().addChild(line);
    // No tick listener is registered here. The test calls play_loop itself, which decides when a
    // press is acted on.
    auto loop = [&] {
        share->play_loop();
        line->play_loop();
    };
    EXPECT_FALSE(share->play_loop()) << "closed";
    EXPECT_FALSE(line->play_loop()) << "closed";
    f.run.ticks(3);  // the buttons' 100 ms guard
    // During the opening a share press does nothing; once open it shares.
    share->popOpen("title");
    f.run.tick();
    f.tap(*share->child("_dialogMC")->child("_shareBtn"));
    // The return value says that the dialog is open, not that the press was accepted.
    EXPECT_TRUE(share->play_loop());
    EXPECT_TRUE(f.run.tracesWith("sysutil").empty());
    f.run.ticks(10);
    f.tap(*share->child("_dialogMC")->child("_shareBtn"));
    loop();
    EXPECT_EQ(f.run.tracesWith("sysutil openShare").size(), 1u);
    share->frameEnd();  // out of the way of the next dialog's panel
    // The same for the add-friend button.
    line->popOpen();
    f.run.tick();
    f.tap(*line->child("_dialogMC")->child("_tuikaBtn"));
    EXPECT_TRUE(line->play_loop());
    EXPECT_TRUE(f.run.tracesWith("sysutil openLineFriend").empty());
    f.run.ticks(10);
    f.tap(*line->child("_dialogMC")->child("_tuikaBtn"));
    loop();
    EXPECT_EQ(
        f.run.tracesWith("sysutil openLineFriend https://127.0.0.1:9/bv-friend?184-banner").size(),
        1u);
    f.tap(*line->child("_dialogMC")->child("_closeBtn"));
    loop();
    EXPECT_EQ(line->getAnimStat(), BasePop::STEP_FADE_OUT);
    const int closing = line->currentFrame();
    // A close pressed while it closes is dropped: it does not restart the closing.
    f.tap(*line->child("_dialogMC")->child("_closeBtn"));
    loop();
    // A restart would put the playhead back on the closing label, which is the frame saved above.
    // The base's closeCommon does restart when called twice, so the dialog has to filter the
    // second press itself.
    EXPECT_GT(line->currentFrame(), closing);
    f.run.ticks(12);
    EXPECT_FALSE(line->isOpen());
}

TEST(SmallDialogs, SexPressStoresTheAnswerBeforeTheNextTick) {
    ScreenFixture f;
    auto pop = std::make_shared<SexPop>();
    f.app().addChild(pop);
    pop->popOpen();
    f.run.ticks(20);
    auto b = pop->child("_dialogMC")->child("_womanBtn")->getBounds(nullptr);
    // Press and release are sent by hand so that no tick falls between the release and the checks.
    f.run.pointer->press(b.x + b.width / 2, b.y + b.height / 2);
    f.run.away(2);  // the press and its deferred call
    f.run.tick();
    f.run.pointer->release(b.x + b.width / 2, b.y + b.height / 2);
    f.run.away(1);  // the release is delivered ...
    f.run.away(2);  // ... and the registry's 1 ms deferral runs the handler, with no tick
    // The test never calls play_loop, so the answer must come from the button's handler. It has to
    // be in both Pro and the stored data by now.
    EXPECT_TRUE(pop->isSelect());
    EXPECT_EQ(f.app().pro->getSexState(), Pro::SEX_WOMAN);
    EXPECT_EQ(f.app().so->data.get("sexState").toInt(), Pro::SEX_WOMAN);
    EXPECT_TRUE(pop->isOpen()) << "the dialog never closes itself";
}

// --- the title's developer label

struct TestModeCase {
    const char* name;
    int testMode;
    bool shown;
};

// Does not derive from ScreenFixture, because the mode has to be passed to that fixture's
// constructor inside the test body.
class TitleTestLabel : public ::testing::TestWithParam<TestModeCase> {};

TEST_P(TitleTestLabel, ShowsTheModeOnlyAboveZero) {
    ScreenFixture f(GetParam().testMode);
    auto title = f.screen<TitleScene>();
    ASSERT_TRUE(title);
    auto label = title->child<rt::TextField>("_testModeTxt");
    // The text is written in every mode tested, even when the label is hidden; only the visibility
    // depends on the mode.
    EXPECT_EQ(label->text(), "テストモード：" + std::to_string(GetParam().testMode));
    EXPECT_EQ(label->visible(), GetParam().shown);
    if (GetParam().shown) {
        EXPECT_EQ(label->x(), 400);
        EXPECT_EQ(label->y(), 70);
    }
}

// The negative mode tells "above zero" apart from "not zero".
INSTANTIATE_TEST_SUITE_P(Modes, TitleTestLabel,
                         ::testing::Values(TestModeCase{"Off", 0, false},
                                           TestModeCase{"Two", 2, true},
                                           TestModeCase{"MinusOne", -1, false}),
                         CaseName());

}  // namespace
}  // namespace zemdo::test
