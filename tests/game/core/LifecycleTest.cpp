// Suspend, resume, reboot after a long absence and exit, on the runtime's lifecycle events and
// on the app's own suspensions (video ads, share sheet).

#include <gtest/gtest.h>

#include "GameRun.h"
#include "RowName.h"
#include "game/Main.h"
#include "game/SelectScene.h"
#include "game/ads/AdManager.h"
#include "game/ads/AppLovinMax.h"
#include "game/common/Loading.h"
#include "game/extension/MaxStub.h"
#include "game/extension/MaxStubBannerAdView.h"
#include "game/system/MainShori.h"
#include "game/system/MyAnalytics.h"
#include "game/system/MyClickManager.h"
#include "game/system/MyOptIn.h"
#include "game/system/MySqlLite.h"
#include "game/system/SceneController.h"
#include "game/system/SoundMaster.h"
#include "runtime/display/Shape.h"

namespace zemdo::test {
namespace {

class LifecycleTest : public ::testing::Test {
protected:
    void SetUp() override {
        run.start();
        run.ticks(20);
        app().sceneController->toScene(SelectScene::cls());
        run.ticks(30);
        run.traces.clear();
        run.logs.clear();
    }
    Main& app() { return run.app(); }
    MainShori& shori() { return *MainShori::instance(); }
    void suspend() {
        run.lifecycle.postDeactivate();
        run.tick();
    }
    void resume() {
        run.lifecycle.postActivate();
        run.tick();
    }
    // The desktop stub's banner is on its layer.
    bool bannerUp() {
        MaxExtension* max = app().adManager->client().extension();
        if (!max || !max->stub() || !max->stub()->bannerView()) return false;
        return max->stub()->bannerView()->parent() == max->stub()->adLayer().get();
    }
    std::string currentScreen() {
        auto cls = app().sceneController->currentClass();
        return cls ? cls->name() : "";
    }

    GameRun run;
};

struct AwayCase {
    const char* name;
    double awayMs;
    bool reboots;
};

class RebootAfterAbsence : public LifecycleTest, public ::testing::WithParamInterface<AwayCase> {};

TEST_P(RebootAfterAbsence, RebootsToTheTitleScreenFromFifteenMinutesAway) {
    suspend();
    run.away(GetParam().awayMs);
    resume();
    EXPECT_EQ(run.logsWith("rebootCallback() @ ゲーム再起動。").size(),
              GetParam().reboots ? 1u : 0u);
    EXPECT_EQ(currentScreen(), GetParam().reboots ? "TitleScene" : "SelectScene");
    EXPECT_EQ(app().chudanFlg, 0);
    run.ticks(30);
    // A reboot builds the title screen again without a second start hook.
    EXPECT_TRUE(run.logsWith("appStartCallback").empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, RebootAfterAbsence,
                         ::testing::Values(AwayCase{"FifteenMinutes", 900'000, true},
                                           AwayCase{"TwentyMinutes", 1'200'000, true},
                                           AwayCase{"OneSecondShort", 899'000, false},
                                           AwayCase{"Moment", 1'000, false}),
                         RowName());

TEST_F(LifecycleTest, SuspendStopsTheGameAndResumeRestoresIt) {
    // A drag under way (pressed off a whole pixel, so it is polled every tick) and two sounds.
    auto area = std::make_shared<rt::Shape>();
    area->graphics().beginFill(0x808080);
    area->graphics().drawRect(0, 0, 200, 200);
    area->graphics().endFill();
    app().addChild(area);
    int polls = 0;
    app().myClickManager->addEventListenerMove(area, [&](rt::PointerEvent&) { ++polls; });
    run.pointer->press(50.5, 50);
    app().soundMaster->playBGM("BGM_MAIN");
    run.startAds();
    app().adManager->setChudanFukkiOn(false);  // no resume interstitial over the footer
    app().adManager->showFooter();
    ASSERT_TRUE(bannerUp());
    app().soundMaster->playSE("SE_CHAKUSHIN_LOOP");
    run.ticks(2);
    ASSERT_EQ(polls, 2);
    ASSERT_EQ(run.audio.activeChannels(), 2u);

    suspend();
    EXPECT_EQ(app().chudanFlg, 1);
    EXPECT_EQ(run.loop.frameRate(), 0);
    EXPECT_EQ(app().fps, 24);
    EXPECT_EQ(run.logsWith("deactivateCallback() @ アプリ中断。").size(), 1u);
    EXPECT_FALSE(shori().analytics->active());
    EXPECT_TRUE(run.loop.hasTickListener(static_cast<const void*>(&shori())));
    EXPECT_EQ(run.audio.activeChannels(), 0u);
    EXPECT_TRUE(app().soundMaster->sm->bgm("BGM_MAIN")->isChudan());
    EXPECT_TRUE(app().soundMaster->sm->se("SE_CHAKUSHIN_LOOP")->isChudan());
    // The flagged footer is hidden and stays flagged.
    EXPECT_FALSE(bannerUp());
    EXPECT_TRUE(app().adManager->isShownFooter());
    EXPECT_TRUE(GameRun::storedValue(run.working(), "lastAppData"));
    // While suspended the sound registry plays nothing new.
    run.traces.clear();
    app().soundMaster->playSE("SE_TAP");
    EXPECT_TRUE(run.tracesWith("sound play").empty());

    resume();
    EXPECT_EQ(app().chudanFlg, 0);
    EXPECT_EQ(run.loop.frameRate(), 24);
    EXPECT_EQ(run.logsWith("activateCallback() @ アプリ復帰。").size(), 1u);
    EXPECT_FALSE(run.loop.hasTickListener(static_cast<const void*>(&shori())));
    EXPECT_TRUE(shori().analytics->active());
    // Both sounds go on from where the suspension stopped them (the music has played since the
    // title screen started it at tick 11).
    EXPECT_EQ(
        run.tracesWith("sound play"),
        (std::vector<std::string>{"tick 52: sound play BGM_MAIN from 1750 loops 1 vol 1",
                                  "tick 52: sound play SE_CHAKUSHIN from 125 loops 1 vol 1"}));
    EXPECT_EQ(run.audio.activeChannels(), 2u);
    // The flagged footer comes back.
    EXPECT_TRUE(bannerUp());
    // The drag poll ended with the suspension and does not come back with the ticks.
    run.ticks(3);
    EXPECT_EQ(polls, 2);
}

TEST_F(LifecycleTest, NoStoredSuspensionMeansNoReboot) {
    app().chudanFlg = 1;  // suspended without a stored time
    app().so->data.erase("lastAppData");
    run.away(3'600'000);
    resume();
    EXPECT_EQ(currentScreen(), "SelectScene");
    EXPECT_EQ(app().chudanFlg, 0);
}

struct StoredAwayCase {
    const char* name;
    rt::Value lastAppData;  // what the store holds at the resume
    bool reboots;
};

class StoredSuspensionTime : public LifecycleTest,
                             public ::testing::WithParamInterface<StoredAwayCase> {};

// A time no 64-bit integer holds is no stored suspension; one at the bottom of the range is
// long ago, and the distance to it does not overflow.
TEST_P(StoredSuspensionTime, RebootsOnlyForATimeLongEnoughAgo) {
    app().chudanFlg = 1;
    app().so->data.set("lastAppData", GetParam().lastAppData);
    resume();
    EXPECT_EQ(currentScreen(), GetParam().reboots ? "TitleScene" : "SelectScene");
    EXPECT_EQ(app().chudanFlg, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StoredSuspensionTime,
    ::testing::Values(StoredAwayCase{"Infinity", rt::Value("Infinity"), false},
                      StoredAwayCase{"BeyondInt64", rt::Value("1e+20"), false},
                      StoredAwayCase{"BelowInt64", rt::Value("-1e+19"), false},
                      StoredAwayCase{"BottomOfInt64", rt::Value(-9223372036854775808.0), true},
                      StoredAwayCase{"TopOfInt64", rt::Value(9223372036854774784.0), false},
                      StoredAwayCase{"BeyondInt32SecondsAgo", rt::Value(-3e9), true}),
    RowName());

TEST_F(LifecycleTest, TwoSuspensionsInARowWriteTheTimeOnce) {
    suspend();
    const rt::Value first = app().so->data.get("lastAppData");
    const auto stored = GameRun::storedValue(run.working(), "lastAppData");
    ASSERT_TRUE(stored);
    EXPECT_EQ(std::stod(*stored), first.toNumber());
    run.traces.clear();
    run.away(5'000);
    suspend();
    EXPECT_EQ(app().so->data.get("lastAppData"), first);
    EXPECT_TRUE(run.tracesWith("store flush").empty());
    EXPECT_EQ(run.logsWith("deactivateCallback").size(), 1u);
}

TEST_F(LifecycleTest, AppStartedSuspensionIgnoresTheRuntimeResumeAndNeverReboots) {
    shori().deactivate();            // a video ad suspends the game
    run.lifecycle.postDeactivate();  // the player leaves
    run.tick();
    run.away(1'200'000);
    resume();  // the runtime's resume is ignored
    EXPECT_EQ(app().chudanFlg, 1);
    shori().activate();  // the ad's own resume
    EXPECT_EQ(app().chudanFlg, 0);
    EXPECT_FALSE(MainShori::chudanSystemFlg);
    EXPECT_TRUE(run.logsWith("rebootCallback").empty());
    EXPECT_EQ(currentScreen(), "SelectScene");
}

struct InterCase {
    const char* name;
    bool switchOn;
    bool optInDone;
    bool rectanReady;
    bool coverShown;
    bool shows;
};

class ResumeInterstitial : public LifecycleTest, public ::testing::WithParamInterface<InterCase> {};

TEST_P(ResumeInterstitial, ShownOnlyWhenEveryConditionHolds) {
    const InterCase& c = GetParam();
    app().adManager->setChudanFukkiOn(c.switchOn);
    // The desktop's chain ends 1 s after its call; a fresh one has not run.
    if (c.optInDone) {
        shori().optIn->call();
        run.away(1000);
        ASSERT_TRUE(shori().optIn->optInCompleted());
    } else {
        shori().optIn = std::make_shared<MyOptIn>([](const std::string&) {});
    }
    if (c.rectanReady) run.startAds("max_rec_and=MREC");
    if (c.coverShown) app().addChild(app().sceneController->loading);
    suspend();
    run.away(10'000);
    resume();
    EXPECT_EQ(app().adManager->_is_disp_interAdMC(), c.shows);
    EXPECT_EQ(run.logsWith("インステ開始。 区分: Chudan").size(), c.shows ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ResumeInterstitial,
    ::testing::Values(InterCase{"AllHold", true, true, true, false, true},
                      InterCase{"SwitchedOff", false, true, true, false, false},
                      InterCase{"OptInRunning", true, false, true, false, false},
                      InterCase{"NoRectangle", true, true, false, false, false},
                      InterCase{"CoverOnScreen", true, true, true, true, false}),
    RowName());

TEST_F(LifecycleTest, ExitingEndsTheApplication) {
    run.lifecycle.postExiting();
    run.tick();
    EXPECT_EQ(run.logsWith("exitCallback() @ アプリ終了。").size(), 1u);
    EXPECT_TRUE(run.loop.exitRequested());
    EXPECT_EQ(run.loop.exitCode(), 0);
}

}  // namespace
}  // namespace zemdo::test
