// The play screen's dialogs on their own: the vote badge table, the menu's slide, the hint
// dialog's unlock road on the video's answers, the result dialog's frames per state,
// the talk log and the video offers' notice and grant.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <string>

#include "GameRun.h"
#include "ScreenFixture.h"
#include "game/Appjisha.h"
#include "game/Tables.h"
#include "game/ads/AdManager.h"
#include "game/common/Pro.h"
#include "game/pop/BaseDogaPop.h"
#include "game/pop/HintPop.h"
#include "game/pop/LogPop.h"
#include "game/pop/MenuPop.h"
#include "game/pop/NoAdPop.h"
#include "game/pop/ResultPop.h"
#include "game/pop/TohyoPanel.h"
#include "game/pop/TohyoPop.h"
#include "game/system/MySqlLite.h"
#include "runtime/display/TextField.h"
#include "support/FakeServer.h"

namespace zemdo::test {
namespace {

// A started game on a profile, with dialogs built on its application object.
class DialogRun {
public:
    // Starts the whole game and lets it run for 24 ticks before a dialog is added. The default
    // hosts suit tests that need no server replies; a test that does need them passes the address
    // of its own FakeServer.
    explicit DialogRun(const char* profile = "desktop", std::string apiHost = "127.0.0.1:9")
        : run(*rt::DeviceProfile::named(profile),
              {"api_host=" + apiHost, "push_host=127.0.0.1:9"}) {
        run.start();
        run.ticks(24);
    }
    Main& app() { return run.app(); }
    // Builds the dialog and puts it on the application object without opening it. From there the
    // game's ticks move its timeline, while the tests call the dialog's play_loop themselves where
    // its logic has to advance.
    template <class T>
    std::shared_ptr<T> place() {
        auto pop = std::make_shared<T>();
        app().addChild(pop);
        return pop;
    }
    // The menu opened, its loop and the game run for 20 ticks (its slide has ended by then).
    std::shared_ptr<MenuPop> openMenu() {
        auto menu = place<MenuPop>();
        menu->popOpen();
        for (int i = 0; i < 20; ++i) {
            menu->play_loop();
            run.tick();
        }
        return menu;
    }
    // Presses and releases at the middle of the object's bounds, with a tick between so that the
    // two arrive as separate events. Some dialogs act on the tap in their own play_loop, so their
    // tests call that next; the video offer answers within these ticks.
    void tap(const rt::DisplayObject& obj) {
        auto b = obj.getBounds(nullptr);
        const double x = b.x + b.width / 2, y = b.y + b.height / 2;
        run.pointer->press(x, y);
        run.tick();
        run.pointer->release(x, y);
        run.ticks(2);
    }
    GameRun run;
};

// --- the player's badge

struct BadgeCase {
    const char* name;
    // men and women are the percentages of each sex that forgave, not numbers of votes.
    int sex, judge, men, women;
    int frame;
    std::uint32_t color;
    int number;
    const char* line;
};

class Badge : public ::testing::TestWithParam<BadgeCase> {};

// The number is the share of the player's own sex that gave the same verdict, while the line
// quotes the share of the other sex that gave the opposite one. For a man who forgave, with 75 and
// 25, the number is 75 and the line has 100 - 25 = 75. The two differ in the row with 0 and 0,
// where a guilty man gets 100 - 0 = 100 but the line says 0%. Without a stated sex the frame is 0,
// the number 0 and the line empty.
TEST_P(Badge, FollowsTheSexAndTheVerdictJustSeen) {
    const auto& c = GetParam();
    const auto b = TohyoPanel::badgeFor(c.sex, c.judge, c.men, c.women);
    EXPECT_EQ(b.frame, c.frame);
    EXPECT_EQ(b.color, c.color);
    EXPECT_EQ(b.number, c.number);
    EXPECT_EQ(b.line, c.line);
}

// Men 30:10 forgive 75 %, women 5:15 forgive 25 %.
INSTANTIATE_TEST_SUITE_P(
    Table, Badge,
    ::testing::Values(BadgeCase{"ManForgave", Pro::SEX_MAN, Tables::JUDGE_YURUSU, 75, 25, 1,
                                0xCCF5FF, 75, "なんと有罪を選んだ女性は75%!"},
                      BadgeCase{"ManGuilty", Pro::SEX_MAN, Tables::JUDGE_BATSU, 75, 25, 2, 0x29AAE1,
                                25, "なんと無罪を選んだ女性は25%!"},
                      BadgeCase{"WomanForgave", Pro::SEX_WOMAN, Tables::JUDGE_YURUSU, 75, 25, 3,
                                0xFFC4D8, 25, "なんと有罪を選んだ男性は25%!"},
                      BadgeCase{"WomanGuilty", Pro::SEX_WOMAN, Tables::JUDGE_BATSU, 75, 25, 4,
                                0xE93B65, 75, "なんと無罪を選んだ男性は75%!"},
                      BadgeCase{"BothSeenCountsAsGuilty", Pro::SEX_MAN, Tables::JUDGE_COMPLETE, 0,
                                0, 2, 0x29AAE1, 100, "なんと無罪を選んだ女性は0%!"},
                      BadgeCase{"NoSex", Pro::SEX_NONE, Tables::JUDGE_YURUSU, 75, 25, 0, 0, 0, ""},
                      BadgeCase{"Secret", Pro::SEX_HIMITSU, Tables::JUDGE_BATSU, 75, 25, 0, 0, 0,
                                ""}),
    CaseName{});

// --- the menu's slide

TEST(MenuSlide, LeadsStraightLeftAndEndsOnTheFourteenthStep) {
    DialogRun d;
    auto menu = d.place<MenuPop>();
    const auto end = menu->endPosition();
    menu->popOpen();
    EXPECT_EQ(menu->leadPosition().x, end.x + MenuPop::SLIDE);
    // Each step keeps about 65 % of the distance left: 196.3 becomes 127.6, then 82.9. After 13
    // steps 1.1 remains; the next would leave about 0.7, and there the slide snaps to its end
    // instead. The values are rounded to one decimal, which is why the comparison below allows
    // 0.06.
    const double expected[] = {196.3, 127.6, 82.9, 53.9, 35.0, 22.8, 14.8,
                               9.6,   6.3,   4.1,  2.6,  1.7,  1.1};
    int step = 0;
    for (double offset : expected) {
        menu->play_loop();
        ++step;
        EXPECT_NEAR(menu->leadPosition().x - end.x, offset, 0.06) << "step " << step;
        EXPECT_NEAR(menu->leadPosition().y, end.y, 1e-9);
        EXPECT_TRUE(menu->sliding());
        EXPECT_FALSE(menu->mouseEnabled()) << "no touch before the slide ends";
    }
    menu->play_loop();
    EXPECT_FALSE(menu->sliding()) << "the 14th step ends the slide";
    // Compared exactly, because the last step sets the end position and does not merely come close
    // to it.
    EXPECT_EQ(menu->leadPosition().x, end.x);
    EXPECT_EQ(menu->getAnimStat(), BasePop::STEP_END);
    EXPECT_TRUE(menu->mouseEnabled());
    // The buttons trail behind the lead, so at the moment the slide ends they are still slightly
    // to the right of the end position, the three checked here by 0.9, 1.7 and 4.0.
    auto btn = [&](const char* n) { return menu->child("_dialogMC")->child(n)->x() - end.x; };
    EXPECT_NEAR(btn("_lineBtn"), 0.9, 0.05);
    EXPECT_NEAR(btn("_osusumeBtn"), 1.7, 0.05);
    EXPECT_NEAR(btn("_shereBtn"), 4.0, 0.05);
    for (const char* test : {"_resetBtn", "_nazotokiBtn", "_afterYurusuBtn"})
        EXPECT_FALSE(menu->child("_dialogMC")->child(test)->visible()) << test;
}

TEST(MenuSwitch, MusicSwitchStoresAndFlushesAtOnce) {
    DialogRun d;
    auto menu = d.openMenu();
    ASSERT_EQ(menu->getAnimStat(), BasePop::STEP_END);
    auto bgm = menu->child("_dialogMC")->child("_bgmBtn");
    EXPECT_EQ(bgm->currentFrame(), 1);
    d.tap(*bgm);
    // The tap takes effect in this call. Frame 1 is the switch with music on, frame 2 with it off,
    // and the stored flag is 0 for off.
    menu->play_loop();
    EXPECT_EQ(bgm->currentFrame(), 2);
    EXPECT_EQ(d.app().so->data.get("soundBgmFlg").toInt(), 0);
}

TEST(MenuAppWall, OpensTheWallAndMarksOnlyTheFirstOpening) {
    DialogRun d;
    auto menu = d.openMenu();
    ASSERT_EQ(menu->getAnimStat(), BasePop::STEP_END);
    ASSERT_EQ(d.app().so->data.get("firstJishaWall").toInt(), 0);
    auto osusume = menu->child("_dialogMC")->child("_osusumeBtn");
    // The run may have flushed the store before this point, so the test counts from here and
    // expects exactly one more flush for the first opening.
    const auto flushes = d.run.tracesWith("store flush").size();
    d.tap(*osusume);
    menu->play_loop();
    EXPECT_EQ(d.app().so->data.get("firstJishaWall").toInt(), 1);
    EXPECT_EQ(d.run.tracesWith("store flush").size(), flushes + 1) << "flushed at once";
    EXPECT_EQ(d.run.tracesWith("ad _start_jishaWall").size(), 1u);
    auto wall = d.app().adManager->jishaWall();
    ASSERT_TRUE(wall && wall->isStart()) << "the wall lies over the menu";
    d.tap(*wall->getChildByName("button_close"));
    EXPECT_FALSE(d.app().adManager->_is_disp_jishaWall());
    EXPECT_TRUE(menu->isOpen()) << "the menu stays open under it";
    d.run.ticks(4);
    // The second opening shows the wall again, but the flag is already 1, so there is nothing left
    // to store.
    d.tap(*osusume);
    menu->play_loop();
    EXPECT_EQ(d.run.tracesWith("ad _start_jishaWall").size(), 2u);
    EXPECT_EQ(d.run.tracesWith("store flush").size(), flushes + 1) << "no second write";
    EXPECT_TRUE(d.app().adManager->_is_disp_jishaWall());
}

// --- the hint dialog's unlock road

struct HintCase {
    const char* name;
    const char* profile;
    int testMode;
    bool ready;
    // Used when ready is true. Otherwise the video button is tapped and this value plays no part,
    // which is why NoVideoReady can say "finished" and still expect a locked hint.
    const char* result;
    bool unlocked;
    bool notice;
};

class HintRoad : public ::testing::TestWithParam<HintCase> {};

// Three roads lead to the hint: a finished video, the desktop profile and test mode, the last two
// granting it on the tap itself. Of the answers that don't unlock it, "failed" opens the no-video
// notice, while "canceled" and "timeout" leave the dialog as it was. A phone without a ready video
// gets the notice too.
TEST_P(HintRoad, UnlocksOnlyOnAFinishedVideo) {
    const auto& c = GetParam();
    DialogRun d(c.profile);
    d.app().TEST_MODE = c.testMode;
    d.app().pro->setSelectStageNo(2, Tables::JUDGE_NONE);
    auto hint = d.place<HintPop>();
    hint->popOpen("hint");
    d.run.ticks(12);
    auto dialog = hint->child("_dialogMC");
    EXPECT_EQ(dialog->child("_setumeiMC")->currentFrame(), 1);
    auto ad = dialog->child("_adBtn");
    ASSERT_TRUE(ad->visible());
    if (c.ready) {
        // A played video's answer, handed over as the ad facade hands it.
        hint->rewardCallBack(c.result);
    } else {
        d.tap(*ad);
        // The tap is acted on here, so without this call neither the grant nor the notice would
        // have happened yet.
        hint->play_loop();
    }
    EXPECT_EQ(d.app().pro->getHintKaihoFlg(2) != 0, c.unlocked);
    EXPECT_EQ(hint->getNoAdPop()->isOpen(), c.notice);
    EXPECT_TRUE(ad->mouseEnabled()) << "the video button takes touches again";
    EXPECT_EQ(dialog->child("_containerMC")->visible(), c.unlocked) << "the picture shows";
    // The answer page is offered its video only once the hint is unlocked.
    hint->popOpen("anser");
    // Frame 1 explains the hint page, 2 the answer page while the hint is still locked, and 3 the
    // answer page that offers its own video. In the locked case the close button takes the place
    // of the video button.
    EXPECT_EQ(dialog->child("_setumeiMC")->currentFrame(), c.unlocked ? 3 : 2);
    EXPECT_EQ(ad->visible(), c.unlocked);
    EXPECT_EQ(dialog->child("_closeBtn")->visible(), !c.unlocked);
}

INSTANTIATE_TEST_SUITE_P(
    Table, HintRoad,
    ::testing::Values(HintCase{"Finished", "android", 0, true, "finished", true, false},
                      HintCase{"Canceled", "android", 0, true, "canceled", false, false},
                      HintCase{"Failed", "android", 0, true, "failed", false, true},
                      HintCase{"Timeout", "android", 0, true, "timeout", false, false},
                      HintCase{"NoVideoReady", "android", 0, false, "finished", false, true},
                      HintCase{"DesktopGrantsAtOnce", "desktop", 0, false, "failed", true, false},
                      HintCase{"TestModeGrantsAtOnce", "android", 1, false, "failed", true, false}),
    CaseName{});

// The no-video notice over the hint page on a phone with no video ready, left by closing the
// dialog or by switching pages: the video button opens the notice again afterwards.
struct NoticeCase {
    const char* name;
    const char* button;  // tapped while the notice shows
    bool closes;         // the dialog closes and is opened again on the hint page
};

class HintNotice : public ::testing::TestWithParam<NoticeCase> {};

// Opens the notice, leaves it in one of three ways, comes back to the hint page and opens it
// again. The check that no rewarded video is ready comes first, because with one ready the tap
// would not lead to the notice.
TEST_P(HintNotice, OpensAgainAfterTheDialogLeftIt) {
    const auto& c = GetParam();
    DialogRun d("android");
    d.app().pro->setSelectStageNo(2, Tables::JUDGE_NONE);
    ASSERT_FALSE(d.app().adManager->isReadyRewardedAd());
    auto hint = d.place<HintPop>();
    auto dialog = hint->child("_dialogMC");
    auto notice = hint->getNoAdPop();
    // A tap, the play_loop that acts on it, and 12 ticks for the notice to finish moving into
    // place.
    auto tapAd = [&] {
        d.tap(*dialog->child("_adBtn"));
        hint->play_loop();
        d.run.ticks(12);
    };
    hint->popOpen("hint");
    d.run.ticks(12);
    tapAd();
    ASSERT_TRUE(notice->isOpen());
    ASSERT_TRUE(notice->visible());
    d.tap(*dialog->child(c.button));
    hint->play_loop();
    // Long enough for the closing animation to reach its end, since the dialog counts as open
    // until then.
    d.run.ticks(20);
    EXPECT_EQ(hint->isOpen(), !c.closes);
    if (c.closes) {
        hint->popOpen("hint");
        d.run.ticks(12);
    } else {
        hint->popOpen("hint");  // back to the hint page
    }
    // Both the picture and the state are checked: a notice that was hidden but still counted as
    // open would not have been properly reset.
    EXPECT_FALSE(notice->visible()) << "the page shows without the notice";
    EXPECT_FALSE(notice->isOpen());
    tapAd();
    EXPECT_TRUE(notice->isOpen()) << "the video button answers again";
    EXPECT_TRUE(notice->visible());
    // The second opening has to end at the regular height too, wherever the notice was when the
    // dialog left it.
    EXPECT_EQ(notice->y(), 560);
}

INSTANTIATE_TEST_SUITE_P(Table, HintNotice,
                         ::testing::Values(NoticeCase{"ClosedWithTheCross", "_bastuBtn", true},
                                           NoticeCase{"DeclinedTheVideo", "_minaiBtn", true},
                                           NoticeCase{"SwitchedToTheAnswer", "_anserBtn", false}),
                         CaseName{});

TEST(HintPage, ReopensOnThePageSeenLast) {
    DialogRun d;
    auto hint = d.place<HintPop>();
    hint->popOpen("hint");
    // On a dialog that is already open, popOpen with another tag switches the page. After a close,
    // the tag passed in gives way to the page seen last, as the final check shows.
    hint->popOpen("anser");
    EXPECT_EQ(hint->getPageTag(), "anser");
    // Ends the close directly, without playing its animation.
    hint->frameEnd();
    hint->popOpen("hint");
    EXPECT_EQ(hint->getPageTag(), "anser") << "a closed dialog keeps the page chosen last";
}

// --- the result dialog's frames

struct ResultCase {
    const char* name;
    // Verdicts are bits here and in scene: 1 for forgiven, 2 for guilty, 3 for both.
    int stored;  // the stage's recorded verdicts
    int now;     // the verdict just played
    int scene;   // this visit's verdicts
    int bg, another, yurusuBtn, batsuBtn;
};

class ResultFrames : public ::testing::TestWithParam<ResultCase> {};

// In these rows bg is the stored verdicts joined with the current one, and another is stored + 1,
// so nothing stored gives 1 and both give 4. A verdict's button is on frame 5 if it was seen in
// this visit, 4 if it is only on record and 3 if neither. This visit comes first: with nothing
// stored but forgiveness just seen, that button is still on 5.
TEST_P(ResultFrames, MarkWhatWasSeenAndWhatCanBeReplayed) {
    const auto& c = GetParam();
    DialogRun d;
    auto& pro = *d.app().pro;
    pro.setSelectStageNo(5, Tables::JUDGE_NONE);
    // The records add up, so a stored value of 3 takes both calls.
    if (c.stored & Tables::JUDGE_YURUSU) pro.setStageJudgeClearFlg(Tables::JUDGE_YURUSU);
    if (c.stored & Tables::JUDGE_BATSU) pro.setStageJudgeClearFlg(Tables::JUDGE_BATSU);
    auto result = d.place<ResultPop>();
    result->popOpen("scenario_3", c.now, c.scene);
    auto base = result->child("_dialogMC")->child("_baseMC");
    EXPECT_EQ(base->child("_bgMC")->currentFrame(), c.bg);
    EXPECT_EQ(base->child("_anotherMC")->currentFrame(), c.another);
    EXPECT_EQ(base->child("_anotherYurusuBtn")->currentFrame(), c.yurusuBtn);
    EXPECT_EQ(base->child("_anotherBatsuBtn")->currentFrame(), c.batsuBtn);
    EXPECT_FALSE(base->visible()) << "the panel shows at the end of the opening";
}

INSTANTIATE_TEST_SUITE_P(Table, ResultFrames,
                         ::testing::Values(ResultCase{"FirstForgive", 1, 1, 1, 1, 2, 5, 3},
                                           ResultCase{"FirstGuilty", 2, 2, 2, 2, 3, 3, 5},
                                           ResultCase{"GuiltySeenBefore", 3, 1, 1, 3, 4, 5, 4},
                                           ResultCase{"BothThisVisit", 3, 2, 3, 3, 4, 5, 5},
                                           ResultCase{"NothingStored", 0, 1, 1, 1, 1, 5, 3}),
                         CaseName{});

TEST(ResultPopFlow, TapsBeforeTheButtonsLiveAreDroppedAndTheOtherVerdictOpensTheOffer) {
    DialogRun d("android");
    d.app().pro->setSelectStageNo(5, Tables::JUDGE_NONE);
    auto result = d.place<ResultPop>();
    result->popOpen("scenario_3", Tables::JUDGE_YURUSU, Tables::JUDGE_YURUSU);
    auto base = result->child("_dialogMC")->child("_baseMC");
    auto guilty = base->child("_anotherBatsuBtn");
    int ticks = 0;
    // play_loop and the game's tick have to alternate, as the opening needs both the dialog's
    // logic and its timeline. The limit of 120 keeps a stuck opening from hanging the test, and
    // the check after the loop reports it.
    while (result->getAnimStat() != BasePop::STEP_END && ticks < 120) {
        result->play_loop();
        d.run.tick();
        ++ticks;
    }
    ASSERT_EQ(result->getAnimStat(), BasePop::STEP_END);
    EXPECT_TRUE(d.app().adManager->isShownRectan());
    // Guilty has not been seen yet, so its button opens the video offer instead of replaying.
    // While the offer stands, the result dialog takes no clicks and the rectangle ad is away.
    d.tap(*guilty);
    result->play_loop();
    EXPECT_TRUE(result->getAfterDogaPop()->isOpen());
    EXPECT_FALSE(result->clickable());
    EXPECT_FALSE(d.app().adManager->isShownRectan());
    result->dogaCallBack("canceled");
    EXPECT_FALSE(d.app().adManager->isShownRectan()) << "not over the offer that still stands";
    // Stands in for the offer's close button, which calls its owner with this same string.
    result->dogaPopCloseFunction("scenario_doga");
    EXPECT_TRUE(d.app().adManager->isShownRectan()) << "the rectangle comes back";
    EXPECT_TRUE(result->clickable());
    EXPECT_FALSE(result->isAnother());
    d.run.ticks(20);
    ASSERT_FALSE(result->getAfterDogaPop()->isOpen());
    // The verdict seen in this visit replays at once.
    d.tap(*base->child("_anotherYurusuBtn"));
    // Forgiveness was seen in this visit, so no offer comes between: isAnother turns true and
    // nextJudge names the verdict to play.
    result->play_loop();
    EXPECT_TRUE(result->isAnother());
    EXPECT_EQ(result->nextJudge(), Tables::JUDGE_YURUSU);
}

// The other verdict's offer over the result dialog, on a phone: the video's answer, then the
// offer's close button.
struct OfferCase {
    const char* name;
    const char* result;
    bool notice;   // the no-video notice shows over the offer
    bool another;  // the after-story is granted: the offer is not closed by the player
};

class RectangleUnderTheOffer : public ::testing::TestWithParam<OfferCase> {};

TEST_P(RectangleUnderTheOffer, StaysAwayWhileTheOfferStandsAndComesBackWhenItCloses) {
    const auto& c = GetParam();
    DialogRun d("android");
    d.app().pro->setSelectStageNo(5, Tables::JUDGE_NONE);
    auto result = d.place<ResultPop>();
    result->popOpen("scenario_3", Tables::JUDGE_YURUSU, Tables::JUDGE_YURUSU);
    for (int t = 0; t < 120 && result->getAnimStat() != BasePop::STEP_END; ++t) {
        result->play_loop();
        d.run.tick();
    }
    ASSERT_TRUE(d.app().adManager->isShownRectan());
    d.tap(*result->child("_dialogMC")->child("_baseMC")->child("_anotherBatsuBtn"));
    result->play_loop();
    auto offer = result->getAfterDogaPop();
    ASSERT_TRUE(offer->isOpen());
    result->dogaCallBack(c.result);
    // Keeps running after the answer, so that a rectangle returning some ticks late would be
    // caught as well.
    for (int t = 0; t < 30; ++t) {
        result->play_loop();
        d.run.tick();
    }
    EXPECT_TRUE(offer->isOpen());
    EXPECT_FALSE(d.app().adManager->isShownRectan()) << "not over the offer's text";
    EXPECT_EQ(offer->getNoAdPop()->isOpen(), c.notice);
    EXPECT_EQ(result->isAnother(), c.another);
    if (c.another) return;
    result->dogaPopCloseFunction("scenario_doga");
    EXPECT_TRUE(d.app().adManager->isShownRectan()) << "back once the offer closes";
    // Runs the offer's closing to its end and checks that this last step doesn't take the
    // rectangle away again.
    for (int t = 0; t < 30; ++t) {
        result->play_loop();
        d.run.tick();
    }
    EXPECT_FALSE(offer->isOpen());
    EXPECT_TRUE(d.app().adManager->isShownRectan());
}

INSTANTIATE_TEST_SUITE_P(Table, RectangleUnderTheOffer,
                         ::testing::Values(OfferCase{"Canceled", "canceled", false, false},
                                           OfferCase{"Failed", "failed", true, false},
                                           OfferCase{"Finished", "finished", false, true}),
                         CaseName{});

// Stage 43 is the last, so nothing can follow it, while 42 still has a next stage. The dialogs are
// not opened here: the stage has to be chosen before the dialog is built, because the button is
// settled by then.
TEST(ResultPopFlow, NextIsHiddenOnTheLastStage) {
    DialogRun d;
    d.app().pro->setSelectStageNo(43, Tables::JUDGE_NONE);
    auto last = d.place<ResultPop>();
    EXPECT_FALSE(last->nextRegistered());
    EXPECT_FALSE(last->child("_dialogMC")->child("_baseMC")->child("_nextBtn")->visible());
    d.app().pro->setSelectStageNo(42, Tables::JUDGE_NONE);
    EXPECT_TRUE(d.place<ResultPop>()->nextRegistered());
}

// --- the talk log

TEST(TalkLog, AppendedTextShowsNextTickAsPlainTextAndTheBarOnlyWhenTaller) {
    DialogRun d;
    auto log = d.place<LogPop>();
    log->popOpen();
    EXPECT_FALSE(log->barShown()) << "an empty log opens with an empty window";
    log->pushLogTxt("\n[客]\n<b>割り勘</b>で\n");
    auto field = log->child("_dialogMC")
                     ->child("_log")
                     ->child("_logContainerMC")
                     ->child<rt::TextField>("_logTxt");
    // A push only stores the text; the field takes it over in the next play_loop.
    EXPECT_EQ(field->text(), "");
    log->play_loop();
    // Line breaks read back as CR; the tags stay as typed.
    EXPECT_EQ(field->text(), "\r[客]\r<b>割り勘</b>で\r") << "set as plain text";
    EXPECT_FALSE(log->barShown());
    // Sixty blocks of several lines are taller than the window, which brings up the scroll bar.
    std::string many;
    for (int i = 0; i < 60; ++i) many += "\n[客]\nもう一行\n";
    log->pushLogTxt(many);
    log->play_loop();
    EXPECT_TRUE(log->barShown());
    // Sizes are in bytes on both sides. The stored log keeps its line breaks as pushed, unlike the
    // field.
    EXPECT_EQ(log->getLogTxt().size(),
              std::string("\n[客]\n<b>割り勘</b>で\n").size() + many.size())
        << "each push is kept once";
}

// Blocks reach the field one by one; it must show what the whole log set at once shows, also
// where a block ending in CR meets one starting with LF (one line break), and after something
// else wrote into the field.
TEST(TalkLog, BlocksAddedOneByOneShowTheWholeLog) {
    DialogRun d;
    auto log = d.place<LogPop>();
    auto field = log->child("_dialogMC")
                     ->child("_log")
                     ->child("_logContainerMC")
                     ->child<rt::TextField>("_logTxt");
    const std::vector<std::string> blocks = {
        "\n[客]\n割り勘で\n", "\r  ------  \r",
        "\n[ホスト]\nあいうえおかきくけこさしすせそたちつてとなにぬねの\n", "\r\n",
        "\n[客]\nab cd\n"};
    // The reference: it gets the field's format, wrapping and width, then the whole log in one go.
    // Text, line count and height must then agree, so a block that was broken or wrapped
    // differently when added on its own is noticed.
    auto fresh = std::make_shared<rt::TextField>();
    // Runs one pass more than there are blocks. The extra pass overwrites the field from outside,
    // and the next play_loop must bring the whole log back.
    for (std::size_t i = 0; i <= blocks.size(); ++i) {
        if (i == blocks.size()) {
            field->setText("someone else's");
            log->pushLogTxt("");
        } else {
            log->pushLogTxt(blocks[i]);
        }
        log->play_loop();
        fresh->setDefaultTextFormat(field->defaultTextFormat());
        fresh->setWordWrap(field->wordWrap());
        fresh->setWidth(field->boxWidth());
        fresh->setText(log->getLogTxt());
        ASSERT_EQ(field->text(), fresh->text()) << "after block " << i;
        ASSERT_EQ(field->numLines(), fresh->numLines()) << "after block " << i;
        EXPECT_EQ(field->textHeight(), fresh->textHeight());
    }
}

// --- the video offers

TEST(VideoOffer, DesktopGrantSwitchesTheButtonsOffAndTheNoticeReopensWithItsOffer) {
    DialogRun d;
    auto offer = d.place<AfterDogaPop>();
    int finished = 0;
    // Counts finished answers alone, so a second grant would make it 2.
    offer->popOpen([&](const std::string& r) { finished += r == "finished"; },
                   [](const std::string&) {});
    d.run.ticks(24);
    auto ad = offer->child("_dialogMC")->child("_adBtn");
    d.tap(*ad);
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(ad->mouseEnabled()) << "no second grant";
    d.tap(*ad);
    EXPECT_EQ(finished, 1);
    // Called directly, as the desktop grants the video at once and would not reach the notice by a
    // tap.
    offer->adFailed();
    EXPECT_TRUE(offer->getNoAdPop()->isOpen());
    EXPECT_EQ(offer->getNoAdPop()->y(), 560);
    offer->popOpen([](const std::string&) {}, [](const std::string&) {});
    EXPECT_FALSE(offer->getNoAdPop()->isOpen()) << "reset with its offer";
    offer->adFailed();
    EXPECT_TRUE(offer->getNoAdPop()->isOpen()) << "and shows again";
}

// The offer reports the close to its owner and stays open; closing it is the owner's decision, as
// the result dialog does in dogaPopCloseFunction. Its video button therefore still works
// afterwards.
TEST(VideoOffer, CloseButtonOnlyCallsTheOwner) {
    DialogRun d("android");
    auto offer = d.place<AfterDogaPop>();
    std::string closed;
    offer->popOpen([](const std::string&) {}, [&](const std::string& r) { closed = r; });
    d.run.ticks(24);
    d.tap(*offer->child("_dialogMC")->child("_closeBtn"));
    EXPECT_EQ(closed, "scenario_doga");
    EXPECT_TRUE(offer->isOpen());
    d.tap(*offer->child("_dialogMC")->child("_adBtn"));
    EXPECT_TRUE(offer->getNoAdPop()->isOpen()) << "no video ready on the phone";
}

TEST(VoteDialog, WithoutStatisticsShowsTheReloadButton) {
    DialogRun d;
    ASSERT_FALSE(d.app().pro->isGetStatisticsData());
    auto tohyo = d.place<TohyoPop>();
    EXPECT_FALSE(tohyo->panel().tohyo()->visible());
    EXPECT_TRUE(tohyo->panel().reloadBtn()->visible());
    tohyo->popOpen(Tables::JUDGE_YURUSU);
    // Reports a failed load by hand. The reload button has to be there again, or the player would
    // have no way to retry, and the dialog must not count as updating any longer.
    tohyo->getStatisticsCallback(false);
    EXPECT_TRUE(tohyo->panel().reloadBtn()->visible()) << "a failed reload brings it back";
    EXPECT_FALSE(tohyo->isStatisticsUpdate());
}

// The vote's reply is held back for 500 ms, so its request is still under way when the reload
// button is tapped. The reload then can't be sent and has to fail at once, without waiting for a
// reply that won't come.
TEST(VoteDialog, AReloadRefusedByTheBusyClientBringsTheButtonBackAtOnce) {
    FakeServer server;
    server.reply("/app_api/zemdo/send_zemdo_event.php",
                 {200, "", "text/plain", std::chrono::milliseconds(500)});
    server.start();  // statistics answer 404: the dialog opens without them
    DialogRun d("desktop", "127.0.0.1:" + std::to_string(server.port()));
    ASSERT_FALSE(d.app().pro->isGetStatisticsData());
    auto tohyo = d.place<TohyoPop>();
    tohyo->popOpen(Tables::JUDGE_YURUSU);
    d.run.ticks(12);
    // The player's vote keeps the form client busy.
    d.app().pro->setSexState(Pro::SEX_MAN);
    d.app().pro->setSelectStageNo(1, Tables::JUDGE_NONE);
    d.app().pro->sendStatistics(Tables::JUDGE_YURUSU);
    auto statisticsAsked = [&] {
        std::size_t n = 0;
        for (const auto& r : server.requests()) n += r.path == "/app_api/zemdo/get_zemdo_event.php";
        return n;
    };
    // The one request so far is from the start of the game. It is the base for the check after the
    // tap, where the count must not have grown.
    ASSERT_EQ(statisticsAsked(), 1u);
    d.tap(*tohyo->panel().reloadBtn());
    EXPECT_EQ(statisticsAsked(), 1u) << "nothing sent";
    EXPECT_TRUE(tohyo->panel().reloadBtn()->visible());
    EXPECT_EQ(tohyo->panel().tohyo()->currentFrame(), 1);
    EXPECT_FALSE(tohyo->isStatisticsUpdate());
    // The refusal takes the same road as a failed load and is reported exactly once.
    EXPECT_EQ(d.run.tracesWith("TohyoPop statistics false").size(), 1u);
    server.stop();
}

}  // namespace
}  // namespace zemdo::test
