// The title screen's buttons and steps, and the after-story select's answers to the offer.

#include <gtest/gtest.h>

#include "ScreenFixture.h"
#include "game/AfterSelectScene.h"
#include "game/Appjisha.h"
#include "game/SelectScene.h"
#include "game/Tables.h"
#include "game/TitleScene.h"
#include "game/common/Pro.h"
#include "game/mc/AfterSelectFlameMC.h"
#include "game/mc/AfterSelectPageMC.h"
#include "game/pop/BaseDogaPop.h"
#include "game/pop/LineAtPop.h"
#include "game/pop/NoAdPop.h"
#include "game/pop/SexPop.h"
#include "game/pop/SharePop.h"
#include "game/system/MySqlLite.h"
#include "runtime/display/TextField.h"

namespace zemdo::test {
namespace {

class Title : public ScreenFixture, public ::testing::Test {
protected:
    // Null once another scene is current, since the cast then fails.
    std::shared_ptr<TitleScene> title() { return screen<TitleScene>(); }
    // Null when the path leads to no clip. Tests dereference the result, so call it only while the
    // title is current, and keep the pointer if the button is needed after a scene change.
    std::shared_ptr<rt::Clip> button(const std::string& path) {
        return std::dynamic_pointer_cast<rt::Clip>(title()->findByPath(path));
    }
    // Empty text when no scene class is set.
    std::string current() {
        auto c = app().sceneController->currentClass();
        return c ? c->name() : "";
    }
};

struct SexCase {
    const char* name;
    int stored;
    bool asks;
};

// Title is already a ::testing::Test, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class TitleStart : public Title, public ::testing::WithParamInterface<SexCase> {};

TEST_P(TitleStart, AsksTheSexUnlessManOrWomanIsStored) {
    // Set after the title is up, so the title has to look at the stored sex when the button is
    // pressed, not when it starts.
    app().pro->setSexState(GetParam().stored);
    // Held from before the tap: in the cases that go on to GameScene, title() would give null
    // afterwards and getSexPop() could not be asked.
    auto t = title();
    tap(*button("_startBtn"));
    run.tick();
    EXPECT_EQ(t->getSexPop() != nullptr, GetParam().asks);
    EXPECT_EQ(current(), GetParam().asks ? "TitleScene" : "GameScene");
}

INSTANTIATE_TEST_SUITE_P(Stored, TitleStart,
                         ::testing::Values(SexCase{"None", Pro::SEX_NONE, true},
                                           SexCase{"Man", Pro::SEX_MAN, false},
                                           SexCase{"Woman", Pro::SEX_WOMAN, false},
                                           SexCase{"SecretAsksAgain", Pro::SEX_HIMITSU, true}),
                         CaseName());

// Needs a bad value on disk before the title starts, so it builds its two runs by hand instead of
// using the Title fixture, whose game is already up when the test body begins.
TEST(TitleBadInput, AStoredSexOutsideTheRangeIsLoggedAndAskedAgain) {
    TempFolder data;
    {
        GameRun first(*rt::DeviceProfile::named("desktop"),
                      {"api_host=127.0.0.1:9", "push_host=127.0.0.1:9"}, {.dataDir = data.path});
        first.start();
        first.ticks(2);
        // Put straight into the store under its key, not through setSexState, and flushed so the
        // second run finds it in the same data folder. The block then ends the first run before
        // the second opens that folder.
        first.app().so->data.set("sexState", 7);
        first.app().so->flush();
    }
    ScreenFixture f(0, {.dataDir = data.path});
    auto t = f.screen<TitleScene>();
    ASSERT_TRUE(t);
    f.tap(*t->child("_startBtn"));
    f.run.tick();
    EXPECT_TRUE(t->getSexPop());
    // Exactly one line, however often the value is read during start-up and the tap.
    EXPECT_EQ(f.run.logsWith("保存された性別 7 は範囲外です").size(), 1u);
}

TEST_F(Title, PastTheTutorialStartLeadsToTheSelectWithTheMusicOn) {
    app().pro->setSexState(Pro::SEX_WOMAN);
    // After these two calls the start press leads to SelectScene; with the tutorial still open, as
    // in TitleStart, a stored sex leads to GameScene.
    app().pro->tutorialEnd();
    app().pro->tutorialEnd();
    // Kept for the second tap below, when the title is no longer current and button() would have
    // nothing to search.
    auto start = button("_startBtn");
    tap(*start);
    run.tick();
    EXPECT_EQ(current(), "SelectScene");
    // The fade is traced with the tutorial start, so no such line means the music was left
    // playing.
    EXPECT_TRUE(run.tracesWith("music fades").empty());
    EXPECT_EQ(app().pro->getStageSelectNo(), 0) << "no stage was chosen";
    // Later presses do nothing.
    tap(*start);
    // The count covers the whole run: one change from start-up and one from the first press. The
    // second press adds none.
    EXPECT_EQ(run.tracesWith("scene toScene").size(), 2u);
}

// The second tap's press and release came between the same two ticks: its release waits for the
// tick after its press, so each tap acts, in turn. (The first tap's press was handled after its
// tick, as a real clock may do, so its release's call waits for a tick too.)
TEST_F(Title, AQuickSecondTapWaitsForTheFirstToAct) {
    auto share = button("_footerMC/_shareBtn");
    auto line = button("_footerMC/_sintyakuBtn");
    // The same centre that tap() uses: bounds at x 10 with width 40 give 30.
    auto at = [](const rt::DisplayObject& o) {
        auto b = o.getBounds(nullptr);
        return std::pair{b.x + b.width / 2, b.y + b.height / 2};
    };
    auto [sx, sy] = at(*share);
    auto [lx, ly] = at(*line);
    // Pressed by hand because tap() runs ticks after each press and release, which would keep the
    // two taps apart.
    run.pointer->press(sx, sy);
    run.tick();
    run.pointer->release(sx, sy);
    run.away(1);
    run.away(2);
    run.pointer->press(lx, ly);
    run.away(3);
    run.pointer->release(lx, ly);
    run.away(1);
    run.away(2);
    // The first tick at which each dialog exists, or -1 while it has not been seen. The asserts
    // below rule out -1 first; otherwise a share dialog that never came would pass as earlier than
    // the line dialog.
    int shareAt = -1, lineAt = -1;
    for (int t = 1; t <= 6; ++t) {
        run.tick();
        run.away(2);
        if (shareAt < 0 && title()->getSharePop()) shareAt = t;
        if (lineAt < 0 && title()->getLineAtPop()) lineAt = t;
    }
    ASSERT_GT(shareAt, 0);
    ASSERT_GT(lineAt, 0);
    EXPECT_LT(shareAt, lineAt) << "in turn";
    EXPECT_TRUE(title()->getSharePop()->isOpen());
    EXPECT_TRUE(title()->getLineAtPop()->isOpen());
}

TEST_F(Title, AppWallMarksTheFirstOpeningOnly) {
    auto wall = button("_footerMC/_osusumeBtn");
    tap(*wall);
    EXPECT_EQ(app().so->data.get("firstJishaWall").toInt(), 1);
    EXPECT_EQ(run.tracesWith("ad _start_jishaWall").size(), 1u);
    // The wall lies over the title until the player closes it.
    auto own = app().adManager->jishaWall();
    ASSERT_TRUE(own && own->isStart());
    // Counted after the first opening has written its mark, so the comparison at the end covers
    // only the closing and the second opening.
    const auto flushes = run.tracesWith("store flush").size();
    tap(*own->getChildByName("button_close"));
    EXPECT_FALSE(app().adManager->_is_disp_jishaWall());
    run.ticks(4);
    tap(*wall);
    EXPECT_EQ(run.tracesWith("ad _start_jishaWall").size(), 2u);
    EXPECT_EQ(run.tracesWith("store flush").size(), flushes) << "no second write";
}

TEST_F(Title, DialogsOpenedOverTheSexQuestionCanBeClosed) {
    tap(*button("_startBtn"));
    run.ticks(24);
    ASSERT_TRUE(title()->getSexPop());
    tap(*button("_footerMC/_sintyakuBtn"));
    // The footer button is reached although the sex question is open; the test then closes this
    // dialog by its own button and expects the question to have led nowhere.
    auto line = title()->getLineAtPop();
    ASSERT_TRUE(line && line->isOpen());
    run.ticks(14);
    tap(*line->child("_dialogMC")->child("_closeBtn"));
    run.ticks(12);
    EXPECT_FALSE(line->isOpen());
    EXPECT_EQ(current(), "TitleScene") << "the question still waits";
}

TEST_F(Title, PrivacyOpensTheMakersPageFromItsSetting) {
    tap(*button("_headerMC/_priBtn"));
    // GameRun gives no site_host: the press is logged and opens nothing.
    EXPECT_EQ(run.logsWith("onPri() @ 設定 site_host がありません。").size(), 1u);
    EXPECT_TRUE(run.browser.openedUrls().empty());
}

// --- the after-story select's answers from the offer

class AfterOffer : public ScreenFixture, public ::testing::Test {
protected:
    void SetUp() override {
        // Stages 1 and 2 are cleared by way of unlock-pending; stage 3 is left alone and so stays
        // locked. Only stage 2 gets a verdict.
        for (int s : {1, 2}) {
            app().pro->changeStageStat(s, Tables::STEP_KAIHO_TAIKI);
            app().pro->changeStageStat(s, Tables::STEP_CLEAR);
        }
        app().pro->changeJujdeStat(2, Tables::JUDGE_BATSU);
        app().pro->setSelectStageNo(2, Tables::JUDGE_NONE);
        app().sceneController->toScene(AfterSelectScene::cls());
        // The scene change takes some ticks, and screen() gives null until it is done. A failed
        // assert in SetUp keeps the test body from running, so the tests can use `after` without
        // checking it.
        ASSERT_TRUE(tickUntil([&] { return screen<AfterSelectScene>() != nullptr; }));
        run.ticks(14);
        after = screen<AfterSelectScene>();
    }
    // Frames of page 1 only, counted from 1, so here the index is also the stage number.
    std::shared_ptr<AfterSelectFlameMC> flame(int i) { return after->page(1)->flame(i); }
    std::shared_ptr<AfterSelectScene> after;
};

// The buttons' frames read as 1 for a locked stage, 2 for a cleared stage whose story isn't seen,
// and 3 for a seen one. Stage 2 with BATSU therefore shows 3 on one button and 2 on the other.
TEST_F(AfterOffer, FramesShowProgressAndTheVerdictsSeen) {
    EXPECT_EQ(flame(1)->getYurusuBtn()->currentFrame(), 2);
    EXPECT_EQ(flame(2)->getBatsuBtn()->currentFrame(), 3);
    EXPECT_EQ(flame(2)->getYurusuBtn()->currentFrame(), 2);
    EXPECT_EQ(flame(2)->getZemdoTxt()->text(), app()._tables->getStageZemdoName(2));
    // Stage 3 is locked: the dummy picture and "？？？" twice.
    EXPECT_EQ(flame(3)->getTitleTxt()->text(), "？？？");
    EXPECT_EQ(flame(3)->getZemdoTxt()->text(), "？？？");
    EXPECT_EQ(flame(3)->getYurusuBtn()->currentFrame(), 1);
}

TEST_F(AfterOffer, FailedShowsTheNoticeCanceledKeepsTheOfferAndClosingTakesInputAgain) {
    tap(*flame(2)->getYurusuBtn());
    run.tick();
    ASSERT_TRUE(after->getAfterDogaPop()->isOpen());
    EXPECT_FALSE(after->isClickable());
    // The answers are passed in by hand, so no video has to play. They come one after another on
    // the same offer: the notice from "failed" is already open when "canceled" arrives.
    after->dogaCallBack("failed");
    EXPECT_TRUE(after->getAfterDogaPop()->getNoAdPop()->isOpen());
    after->dogaCallBack("canceled");
    EXPECT_TRUE(after->getAfterDogaPop()->isOpen());
    EXPECT_FALSE(after->isClickable());
    after->dogaCallBack("timeout");
    EXPECT_EQ(after->getSceneStat(), after->STEP_TAIKI);
    after->dogaPopCloseFunction("scenario_doga");
    // Input is back as soon as the close function returns, while the dialog itself is checked for
    // being closed only after further ticks.
    EXPECT_TRUE(after->isClickable());
    run.ticks(20);
    EXPECT_FALSE(after->getAfterDogaPop()->isOpen());
    tap(*flame(3)->getBatsuBtn());  // locked: nothing
    run.tick();
    EXPECT_FALSE(after->getAfterDogaPop()->isOpen());
}

}  // namespace
}  // namespace zemdo::test
