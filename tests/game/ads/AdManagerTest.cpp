// The ad facade on the desktop profile, whose stub answers inside each call: the gates of the
// four modes, the review reply, the one rectangle shared by two placements, the videos through
// the stub's buttons, and the still interstitial with its idle check.

#include <gtest/gtest.h>

#include "GameRun.h"
#include "RowName.h"
#include "game/Main.h"
#include "game/Zengamen.h"
#include "game/ads/AdManager.h"
#include "game/ads/AppLovinMax.h"
#include "game/ads/InterAdMC.h"
#include "game/art/ads/AdsArt.h"
#include "game/extension/MaxStub.h"
#include "game/extension/MaxStubAdView.h"
#include "game/extension/MaxStubBannerAdView.h"
#include "game/extension/MaxStubVideoAdView.h"
#include "game/system/MainShori.h"
#include "game/system/MyAnalytics.h"
#include "game/system/MyOptIn.h"
#include "game/system/MySoundManager.h"
#include "game/system/MySqlLite.h"
#include "game/system/SoundMaster.h"
#include "runtime/display/Shape.h"
#include "runtime/library/Library.h"

namespace zemdo::test {
namespace {

// Runs the whole game with its ads started. The helpers look at the stub's own views instead of
// asking the facade, so a test can hold what the facade reports against what is on the ad layer.
class AdsTest : public ::testing::Test {
protected:
    void SetUp() override {
        run.start();
        // The title needs some ticks before its own ad can be up. That ad may be absent or not
        // started, hence the double check before it is closed.
        run.ticks(20);
        // The title's own full-screen ad closed, as the player would.
        if (auto own = run.app().adManager->jishaZengamen(); own && own->isStart())
            own->call_zengamen_stop(0);
        run.startAds();
    }
    AdManager& ads() { return *run.app().adManager; }
    MaxStub& stub() { return *ads().client().extension()->stub(); }
    // A view counts as up when its parent is the ad layer. A null view is simply not up, which
    // covers a stub that has no such view.
    bool up(const rt::DisplayObject* view) {
        return view && view->parent() == stub().adLayer().get();
    }
    bool bannerUp() { return up(stub().bannerView().get()); }
    bool mrecUp() { return up(stub().rectView().get()); }
    // The rectangle's centre on the stage.
    rt::Point mrecCentre() {
        rt::Rect r = stub().rectView()->getBounds(nullptr);
        return {r.x + r.width / 2, r.y + r.height / 2};
    }
    // Calls the button's listeners directly, with no hit test and no pointer queue, so the stub
    // reacts before this returns and no tick is needed.
    void press(const std::string& label) {
        stub().videoView()->button(label)->callListeners(
            *std::make_unique<rt::PointerEvent>(rt::PointerEventType::Press, true, 0, 0));
    }
    // Makes a filled rectangle, so that the shape has bounds to place an ad by. It is added to the
    // app before returning, which keeps it alive when a caller takes only the raw pointer from the
    // temporary.
    std::shared_ptr<rt::Shape> slot(double x, double y, double w, double h) {
        auto s = std::make_shared<rt::Shape>();
        s->graphics().beginFill(0);
        s->graphics().drawRect(0, 0, w, h);
        s->graphics().endFill();
        s->setX(x);
        s->setY(y);
        run.app().addChild(s);
        return s;
    }
    InterAdMC& inter() { return *ads().interAdMC(); }
    std::vector<std::string> analytics() const { return run.analyticsEvents(); }

    GameRun run;
};

// ------------------------------------------------------------------------------ gates

struct GateCase {
    const char* name;
    const char* mode;
    bool placements;  // footer, rectangle and still-interstitial rectangle are flagged and shown
    bool ready;       // the three readiness questions
    bool startInter;  // _start_interAdMC
    bool idleArmed;   // setHouchiOn(true) registers the idle check
    const char* interstitial;  // at once: "failed", "finished", or "playing"
    const char* rewarded;
};

class Gates : public AdsTest, public ::testing::WithParamInterface<GateCase> {};

TEST_P(Gates, EachModeGatesWhatItGates) {
    const GateCase& c = GetParam();
    const std::string mode = c.mode;
    // The mode is entered after the ads have started. "none" matches no branch and leaves the
    // normal state.
    if (mode == "review") ads().onSinsaReply("sinsei_v_no=" + MainShori::vNo);
    if (mode == "noads") run.app().so->data.set("noad", rt::Value("1"));
    if (mode == "failure") ads().enableAdFailureMode();
    if (mode == "skip") ads().enableVideoAdSkipMode();
    ASSERT_EQ(ads().isSinsaMode(), mode == "review");
    ASSERT_EQ(ads().isNoAdMode(), mode == "noads");

    // Flag and view are checked in pairs, so a placement that is flagged but not drawn, or drawn
    // but not flagged, fails.
    ads().showFooter();
    EXPECT_EQ(ads().isShownFooter(), c.placements);
    EXPECT_EQ(bannerUp(), c.placements);
    auto frame = slot(20, 600, 600, 500);
    ads().showRectan(frame.get());
    EXPECT_EQ(ads().isShownRectan(), c.placements);
    EXPECT_EQ(mrecUp(), c.placements);
    // Both placements share one rectangle view, so the first is closed before the second is tried.
    ads().closeRectan();
    ads().showInterAdRectan(frame.get());
    EXPECT_EQ(ads().isShownInterAdRectan(), c.placements);
    ads().closeInterAdRectan();
    EXPECT_EQ(ads().isReadyFooter(), c.ready);
    EXPECT_EQ(ads().isReadyRectan(), c.ready);
    EXPECT_EQ(ads().isReadyInterAdRectan(), c.ready);
    EXPECT_EQ(ads()._start_interAdMC("Any"), c.startInter);
    EXPECT_EQ(ads()._is_disp_interAdMC(), c.startInter);
    // Taken down again so that the idle check and the videos below start with no still
    // interstitial up.
    ads()._stop_interAdMC();
    ads().setHouchiOn(true);
    EXPECT_TRUE(ads().getHouchiOn());  // the switch reads on either way
    EXPECT_EQ(inter().idleCheckRegistered(), c.idleArmed);

    // Readiness of the videos is open in every mode.
    EXPECT_TRUE(ads().isReadyInterstitial());
    EXPECT_TRUE(ads().isReadyRewardedAd());
    // Collects each answer instead of keeping the last one, so a callback that ran twice would
    // show as a size of 2.
    std::vector<std::string> got;
    ads().playInterstitial("HakoOpen", [&](const std::string& r) { got.push_back(r); });
    // A playing video gives no answer inside the call; it waits for a button of the stub. In the
    // failure and skip modes the answer is already there.
    if (std::string(c.interstitial) == "playing") {
        EXPECT_TRUE(got.empty());
        EXPECT_TRUE(ads().isPlayingInterstitial());
        press("×");
    }
    EXPECT_EQ(got.size(), 1u);
    if (!got.empty() && std::string(c.interstitial) != "playing") {
        EXPECT_EQ(got[0], c.interstitial);
    }
    got.clear();
    ads().playRewardedAd("Hint", [&](const std::string& r) { got.push_back(r); });
    if (std::string(c.rewarded) == "playing") {
        EXPECT_TRUE(got.empty());
        press("最後まで視聴した");
        // The interstitial above had answered when press returned; for the rewarded video a second
        // of time passes before the answer is counted.
        run.away(0);
        run.away(1000);
    }
    ASSERT_EQ(got.size(), 1u);
    if (std::string(c.rewarded) != "playing") {
        EXPECT_EQ(got[0], c.rewarded);
    }
    // Skip and failure answers send no analytics event and never suspend.
    EXPECT_EQ(analytics().size(), std::string(c.rewarded) == "playing" ? 2u : 0u);
    EXPECT_EQ(run.app().chudanFlg, 0);
}

// Review and no-ads shut the placements and the still interstitial but let the videos play.
// Failure also shuts the placements, yet the still interstitial starts although its rectangle is
// not ready. Skip leaves the placements alone and answers the videos as finished without showing
// them.
INSTANTIATE_TEST_SUITE_P(
    Cases, Gates,
    ::testing::Values(GateCase{"NoMode", "none", true, true, true, true, "playing", "playing"},
                      GateCase{"Review", "review", false, false, false, false, "playing",
                               "playing"},
                      GateCase{"NoAds", "noads", false, false, false, false, "playing", "playing"},
                      GateCase{"Failure", "failure", false, false, true, true, "failed", "failed"},
                      GateCase{"Skip", "skip", true, true, true, true, "finished", "finished"}),
    RowName());

// Entering this mode acts on ads that are already up, unlike a late review reply, which leaves a
// shown footer standing.
TEST_F(AdsTest, EnteringFailureModeTakesTheFlaggedAdsDown) {
    ads().showFooter();
    ads().showRectan();
    ASSERT_TRUE(bannerUp());
    ads().enableAdFailureMode();
    EXPECT_FALSE(ads().isShownFooter());
    EXPECT_FALSE(ads().isShownRectan());
    EXPECT_FALSE(bannerUp());
    EXPECT_FALSE(mrecUp());
}

TEST_F(AdsTest, NoAdsModeReadsOneAsNumberOrText) {
    // The value is written straight into the stored data and the mode asked again at once, so the
    // answer has to follow the data and not an earlier reading. An unset value and other text both
    // mean off.
    for (auto [value, on] : {std::pair{rt::Value(1), true}, std::pair{rt::Value("1"), true},
                             std::pair{rt::Value(1.0), true}, std::pair{rt::Value(0), false},
                             std::pair{rt::Value("yes"), false}, std::pair{rt::Value(), false}}) {
        run.app().so->data.set("noad", value);
        EXPECT_EQ(ads().isNoAdMode(), on) << value.toString();
    }
    ads().enableNoAdsMode();
    EXPECT_TRUE(ads().isNoAdMode());
    // Read from the game's working directory, so the mode is stored and not just held in memory.
    // Its stored form is the text 1.
    EXPECT_EQ(GameRun::storedValue(run.working(), "noad"), "1");
}

// ------------------------------------------------------------------------------ review reply

struct ReviewCase {
    const char* name;
    const char* body;  // "<v>" stands for the app version
    bool review;
};

class ReviewReply : public AdsTest, public ::testing::WithParamInterface<ReviewCase> {};

TEST_P(ReviewReply, TurnsReviewModeOnForTheVersionUnderReviewOrAReplyWithoutTheKey) {
    std::string body = GetParam().body;
    // Filling in the app's own version lets the table hold when that version changes. A body
    // without the placeholder is sent as it stands.
    if (auto at = body.find("<v>"); at != std::string::npos) body.replace(at, 3, MainShori::vNo);
    // Armed first, so that review mode has a registered idle check to take away.
    ads().setHouchiOn(true);
    ASSERT_TRUE(inter().idleCheckRegistered());
    ads().onSinsaReply(body);
    EXPECT_EQ(ads().isSinsaMode(), GetParam().review);
    EXPECT_EQ(ads().sinsaCheck(), !GetParam().review);
    // Review mode switches the idle still interstitial off.
    EXPECT_EQ(inter().idleCheckRegistered(), !GetParam().review);
}

// The version is compared exactly, so a trailing line break makes it another version, and an empty
// value matches none. A reply that lacks the key, such as an error page or an empty body, turns
// review mode on.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReviewReply,
    ::testing::Values(ReviewCase{"SameVersion", "sinsei_v_no=<v>", true},
                      ReviewCase{"OtherVersion", "sinsei_v_no=0.9.9", false},
                      ReviewCase{"TrailingLineBreak", "sinsei_v_no=<v>\n", false},
                      ReviewCase{"NoVersion", "sinsei_v_no=", false},
                      ReviewCase{"KeyMissing", "version=<v>", true},
                      ReviewCase{"ErrorPage", "<html><body>Bad Gateway</body></html>", true},
                      ReviewCase{"Empty", "", true}),
    RowName());

TEST_F(AdsTest, ALateReviewReplyLeavesAFlaggedFooterUntilItIsClosed) {
    ads().showFooter();
    ads().onSinsaReply("sinsei_v_no=" + MainShori::vNo);
    EXPECT_TRUE(bannerUp());
    // Hiding keeps the footer's flag, and showing again goes by the flag without asking the mode,
    // so the banner returns even in review mode. Once closing has cleared the flag, showFooter is
    // stopped by the mode.
    ads().hideAllAds();
    ads().unHideAllAds();
    EXPECT_TRUE(bannerUp());
    ads().closeAllAdsAndJisha();
    ads().showFooter();
    EXPECT_FALSE(bannerUp());
}

// ------------------------------------------------------------------------------ one rectangle

TEST_F(AdsTest, HidingKeepsTheFlagsAndClosingClearsThem) {
    ads().showFooter();
    ads().showRectan(slot(20, 600, 600, 500).get());
    ads().hideAllAds();
    EXPECT_FALSE(bannerUp());
    EXPECT_FALSE(mrecUp());
    // The flag outlives the hiding; it is what tells unHideAllAds below which ads to bring back.
    EXPECT_TRUE(ads().isShownFooter());
    ads().unHideAllAds();
    EXPECT_TRUE(bannerUp());
    EXPECT_TRUE(mrecUp());
    ads().closeAllAdsAndJisha();
    // With the flags cleared by the close, there is nothing left for this call to bring back.
    ads().unHideAllAds();
    EXPECT_FALSE(bannerUp());
    EXPECT_FALSE(mrecUp());
}

TEST_F(AdsTest, TheStillInterstitialsPlaceWinsWhileItIsFlagged) {
    ads().showFooter();
    ads().showRectan(slot(100, 100, 300, 250).get());
    // The centre of the slot: 100 + 300 / 2 = 250 across and 100 + 250 / 2 = 225 down.
    EXPECT_EQ(mrecCentre().x, 250);
    EXPECT_EQ(mrecCentre().y, 225);
    ASSERT_TRUE(ads()._start_interAdMC("Chudan"));
    // The marker: 600 wide at (20, 310) in the clip at the origin.
    EXPECT_EQ(ads().interRectanCenter().x, 320);
    // Across, 20 + 600 / 2 gives 320. Down, the centre lies 250 below the marker's top at 310.
    EXPECT_EQ(ads().interRectanCenter().y, 560);
    EXPECT_EQ(ads().interRectanWidth(), 600);
    // The still interstitial takes the flagged footer down while it is up; stopping it at the end
    // brings the footer back.
    EXPECT_FALSE(bannerUp());
    EXPECT_EQ(mrecCentre().y, 560);
    ads().unHideAllAds();  // only the still interstitial's rectangle
    EXPECT_FALSE(bannerUp());
    EXPECT_EQ(mrecCentre().y, 560);
    ads().closeRectan();  // moves nothing away from the still interstitial
    EXPECT_TRUE(mrecUp());
    EXPECT_EQ(mrecCentre().y, 560);
    ads().closeFooter();
    ads().showFooter();  // only flags while the still interstitial is up
    EXPECT_FALSE(bannerUp());
    // Unlike the footer, an explicit showRectan takes effect at once and moves the shared
    // rectangle to its own slot, even with the still interstitial up.
    ads().showRectan(slot(100, 100, 300, 250).get());
    EXPECT_EQ(mrecCentre().y, 225);
    ads()._stop_interAdMC();
    EXPECT_TRUE(bannerUp());
    EXPECT_EQ(mrecCentre().y, 225);  // stays at the rectangle's place
}

// A missing target is accepted: width, share and centre all read 0.
TEST_F(AdsTest, ARectangleWithoutAnyTargetStandsAtTheOriginWithNoWidth) {
    ads().showRectan();
    EXPECT_EQ(ads().rectanWidth(), 0);
    EXPECT_EQ(ads().client().mrecWidthShare(), 0);
    EXPECT_EQ(ads().client().mrecCenterX(), 0);
    EXPECT_EQ(ads().client().mrecCenterY(), 0);
}

// ------------------------------------------------------------------------------ videos

struct StubVideoCase {
    const char* name;
    bool rewarded;
    const char* button;
    // Time that passes before the button is pressed; for a stopped rewarded video it decides the
    // result.
    double watchedMs;
    const char* result;
    const char* event;  // analytics, or ""
};

class StubVideos : public AdsTest, public ::testing::WithParamInterface<StubVideoCase> {};

TEST_P(StubVideos, TheStubsButtonChoosesTheResult) {
    const StubVideoCase& c = GetParam();
    std::vector<std::string> got;
    auto cb = [&](const std::string& r) { got.push_back(r); };
    // The footer is up beforehand so that the video can be seen to take it down and to bring it
    // back.
    ads().showFooter();
    if (c.rewarded)
        ads().playRewardedAd("Hint", cb);
    else
        ads().playInterstitial("HakoOpen", cb, "SceneChange");
    // The game is suspended inside the play call itself, before any tick.
    EXPECT_EQ(run.app().chudanFlg, 1);
    EXPECT_FALSE(bannerUp());
    EXPECT_TRUE(up(stub().videoView().get()));
    run.tick();  // the stub's deactivate event finds the game suspended already
    run.away(c.watchedMs);
    press(c.button);
    run.away(0);
    run.away(1000);
    run.tick();  // the stub's activate event is ignored
    // Comparing the whole list also proves that the callback ran exactly once.
    EXPECT_EQ(got, std::vector<std::string>{c.result});
    EXPECT_EQ(run.app().chudanFlg, 0);
    EXPECT_TRUE(bannerUp());
    // An empty event text has the terminator as its first character, which makes the expected list
    // empty.
    EXPECT_EQ(analytics(),
              *c.event ? std::vector<std::string>{c.event} : std::vector<std::string>{});
    // One start and one end are logged although the stub's own deactivate and activate events
    // arrive as well.
    EXPECT_EQ(run.logsWith("VIDEO AD START").size(), 1u);
    EXPECT_EQ(run.logsWith("VIDEO AD END").size(), 1u);
}

// The same stop button gives canceled after 2000 ms and finished, with its event, after 15000 ms,
// so stopping late still earns the reward. × after 2000 ms cancels a rewarded video too.
INSTANTIATE_TEST_SUITE_P(
    Cases, StubVideos,
    ::testing::Values(
        StubVideoCase{"RewardedWatched", true, "最後まで視聴した", 2000, "finished", "RV-Hint"},
        StubVideoCase{"RewardedStopped", true, "視聴を中断した", 2000, "canceled", ""},
        StubVideoCase{"RewardedStoppedLate", true, "視聴を中断した", 15000, "finished", "RV-Hint"},
        StubVideoCase{"RewardedX", true, "×", 2000, "canceled", ""},
        StubVideoCase{"RewardedFailed", true, "再生失敗した", 2000, "failed", ""},
        StubVideoCase{"InterstitialClosed", false, "閉じる", 2000, "finished", "IS-HakoOpen"},
        StubVideoCase{"InterstitialFailed", false, "再生失敗した", 2000, "failed", ""}),
    RowName());

// Both answers arrive inside the calls, and with nothing suspended there is nothing to resume.
TEST_F(AdsTest, AVideoWithNothingLoadedFailsAtOnceWithoutSuspending) {
    ads().client().dispose();  // no SDK: nothing can play
    std::vector<std::string> got;
    ads().playRewardedAd("Hint", [&](const std::string& r) { got.push_back(r); });
    ads().playInterstitial("HakoOpen", [&](const std::string& r) { got.push_back(r); });
    EXPECT_EQ(got, (std::vector<std::string>{"failed", "failed"}));
    EXPECT_EQ(run.app().chudanFlg, 0);
    EXPECT_TRUE(analytics().empty());
}

TEST_F(AdsTest, AStubVideoThatCannotComeUpFailsAndTheGameResumes) {
    stub().dispose();  // no video view any more
    // Readiness still says yes here, so the failure comes from the attempt to play and not from a
    // check made before it. The zero below then shows that the game is not left suspended.
    ASSERT_TRUE(ads().isReadyRewardedAd());
    std::vector<std::string> got;
    ads().playRewardedAd("Hint", [&](const std::string& r) { got.push_back(r); });
    EXPECT_EQ(got, std::vector<std::string>{"failed"});
    EXPECT_EQ(run.app().chudanFlg, 0);
    EXPECT_FALSE(ads().isPlayingVideoAd());
    EXPECT_TRUE(analytics().empty());
}

// ------------------------------------------------------------------------------ still interstitial

TEST_F(AdsTest, IdleForAMinuteShowsTheIdleLookAndAClosedOneCountsAgain) {
    slot(0, 0, 640, 1120);  // a screen's background: the pointer lands inside the app
    ads().setHouchiOn(true);
    // The limit is counted in ticks: 60 seconds at 24 ticks each make 1440, so 1439 ticks leave it
    // one short.
    EXPECT_EQ(inter().frameLimit(), 60 * 24);
    run.ticks(1439);
    EXPECT_FALSE(ads()._is_disp_interAdMC());
    run.pointer->move(320, 300);  // a pointer move one tick before the limit starts it again
    run.tick();
    EXPECT_EQ(inter().frameCount(), 1);  // set to 0 by the move, then this tick counted
    // 1 + 1438 = 1439, again one tick below the limit; the tick after this reaches 1440 and shows
    // the interstitial.
    run.ticks(1438);
    EXPECT_FALSE(ads()._is_disp_interAdMC());
    run.tick();
    EXPECT_TRUE(ads()._is_disp_interAdMC());
    EXPECT_EQ(inter().currentFrame(), InterAdMC::FRAME_HOUCHI);
    EXPECT_TRUE(inter().visible());
    // Showing makes the clip the app's last child, in front of everything else. Closing puts it
    // back at index 0, behind the rest.
    EXPECT_EQ(run.app().getChildIndex(ads().interAdMC()), run.app().numChildren() - 1);
    EXPECT_TRUE(run.app().soundMaster->sm->isMutedFromSystem());
    EXPECT_EQ(run.logsWith("静止インステ開始。 区分: Houchi").size(), 1u);
    // The close button closes on release, delivered on the tick after the press.
    rt::Rect b = inter().closeButton->getBounds(nullptr);
    run.pointer->press(b.x + b.width / 2, b.y + b.height / 2);
    run.pointer->release(b.x + b.width / 2, b.y + b.height / 2);
    run.tick();
    EXPECT_TRUE(ads()._is_disp_interAdMC());
    run.tick();
    EXPECT_FALSE(ads()._is_disp_interAdMC());
    EXPECT_FALSE(inter().visible());
    EXPECT_EQ(run.app().getChildIndex(ads().interAdMC()), 0);
    EXPECT_FALSE(run.app().soundMaster->sm->isMutedFromSystem());
    EXPECT_EQ(run.logsWith("静止インステ終了。 区分: Houchi").size(), 1u);
    EXPECT_EQ(inter().frameCount(), 1);  // restarted by the close, then this tick counted
}

TEST_F(AdsTest, ATapStartsTheIdleCountAgain) {
    slot(0, 0, 640, 1120);
    ads().setHouchiOn(true);
    run.ticks(1000);
    run.pointer->press(320, 300);
    run.pointer->release(320, 300);
    run.ticks(3);
    // Without a restart the count would be about 1003. An upper bound is used because press and
    // release arrive on different ticks, and the test does not fix which one restarts it.
    EXPECT_LE(inter().frameCount(), 3);  // counted from 0 at the tap
}

TEST_F(AdsTest, ANewIdleTimeHoldsUntilChangedAgain) {
    ads().setHouchiOn(true, 30);
    // 30 seconds at 24 ticks each. The next call passes no time and keeps these 720 ticks instead
    // of going back to the minute.
    EXPECT_EQ(inter().frameLimit(), 720);
    ads().setHouchiOn(true);
    EXPECT_EQ(inter().frameLimit(), 720);
    run.ticks(720);
    EXPECT_TRUE(ads()._is_disp_interAdMC());
}

TEST_F(AdsTest, TheIdleCountPausesWhileSuspended) {
    ads().setHouchiOn(true);
    run.ticks(1000);
    run.lifecycle.postDeactivate();
    run.tick();
    // Ten minutes away, far beyond the one-minute limit. The count goes by ticks and not by the
    // clock, so none of this time is added.
    run.away(600'000);
    run.lifecycle.postActivate();
    run.tick();
    EXPECT_EQ(inter().frameCount(), 1001);  // the resumed tick counts again
    // 1001 + 438 = 1439, so the interstitial must wait for exactly one more tick.
    run.ticks(438);
    EXPECT_FALSE(ads()._is_disp_interAdMC());
    run.tick();
    EXPECT_TRUE(ads()._is_disp_interAdMC());
}

TEST_F(AdsTest, NoIdleInterstitialWithoutARectangleReady) {
    ads().client().dispose();
    ads().setHouchiOn(true);
    // More than the 1440 ticks of the limit. The count of 0 below shows that idle time is not even
    // counted without a ready rectangle, rather than counted and then refused.
    run.ticks(1500);
    EXPECT_FALSE(ads()._is_disp_interAdMC());
    EXPECT_EQ(inter().frameCount(), 0);
}

TEST_F(AdsTest, ASecondShowKeepsTheFirstKindAndOnlyMutesAgain) {
    ASSERT_TRUE(ads()._start_interAdMC("Chudan"));
    EXPECT_EQ(inter().currentFrame(), InterAdMC::FRAME_NORMAL);
    // Undoes the muting of the first show, so that the muting done by the second can be seen.
    run.app().soundMaster->sm->unMute(true);
    // Answers true because one is up, but the frame stays that of the first kind, no second start
    // is logged, and the end is logged under Chudan.
    ASSERT_TRUE(ads()._start_interAdMC("Houchi"));
    EXPECT_EQ(inter().currentFrame(), InterAdMC::FRAME_NORMAL);
    EXPECT_TRUE(run.app().soundMaster->sm->isMutedFromSystem());
    EXPECT_EQ(run.logsWith("インステ開始").size(), 1u);
    ads()._stop_interAdMC();
    EXPECT_EQ(run.logsWith("静止インステ終了。 区分: Chudan").size(), 1u);
}

TEST_F(AdsTest, TheAdSlotMarkerHidesItselfAndKeepsItsPlace) {
    ASSERT_TRUE(inter().adDummy);
    EXPECT_FALSE(inter().adDummy->visible());
    // Still measurable though invisible, which the rectangle needs because it takes its width from
    // this marker.
    EXPECT_EQ(inter().adDummy->width(), 600);
}

TEST(CaptionArt, ThePartsJumpWithinTheirRangesOnEveryPass) {
    GameRun run;
    run.start();
    auto caption =
        std::dynamic_pointer_cast<rt::Clip>(run.library->instantiate(AdsArt::CAPTION_SYMBOL));
    ASSERT_TRUE(caption);
    run.app().addChild(caption);
    std::set<double> xs;
    // Sixty ticks for ten passes means six ticks a pass. The ranges are half-open: the lower end
    // may be reached, the upper one may not.
    for (int i = 0; i < 60; ++i) {
        run.tick();
        auto w = caption->getChildByName("_w");
        EXPECT_GE(w->x(), -1);
        EXPECT_LT(w->x(), 1);
        for (const char* n : {"_b", "_p"}) {
            auto part = caption->getChildByName(n);
            EXPECT_GE(part->y(), -2);
            EXPECT_LT(part->y(), 2);
        }
        // A set keeps equal positions once, so its size is the number of different places seen.
        xs.insert(caption->getChildByName("_b")->x());
    }
    EXPECT_GE(xs.size(), 10u);  // a new place on each of the ten passes
}

}  // namespace
}  // namespace zemdo::test
