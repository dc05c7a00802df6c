// The desktop stub: the events it raises inside each call, its dummy video's buttons, the dummy
// banner's looks, the rectangle's placement and the shared ad layer.

#include <gtest/gtest.h>

#include <cmath>

#include "GameRun.h"
#include "RowName.h"
#include "game/extension/MaxStub.h"
#include "game/extension/MaxStubAdView.h"
#include "game/extension/MaxStubBannerAdView.h"
#include "game/extension/MaxStubVideoAdView.h"

namespace zemdo::test {
namespace {

// Records what the stub reports and what it does to the game's lifecycle, as two separate lists.
// The stub is used directly, without MaxExtension, so the tests see the raw code and level before
// any parsing.
class StubTest : public ::testing::Test {
protected:
    StubTest() {
        run.lifecycle.deactivated.connect([this] { lifecycle.push_back("deactivate"); });
        run.lifecycle.activated.connect([this] { lifecycle.push_back("activate"); });
        stub = std::make_unique<MaxStub>(run.stage.get());
        // Code and level are joined with a blank, as in "didLoad AdUnitID:BANNER", so that a whole
        // sequence can be compared as plain strings.
        stub->statusSink = [this](const std::string& code, const std::string& level) {
            events.push_back(code + " " + level);
        };
    }
    // A press on the centre of a display object, delivered by the next tick.
    // A quick click: the release is delivered on the tick after the press.
    void pressOn(const rt::DisplayObject& obj) {
        rt::Rect r = obj.getBounds(nullptr);
        run.pointer->press(r.x + r.width / 2, r.y + r.height / 2);
        run.pointer->release(r.x + r.width / 2, r.y + r.height / 2);
        run.ticks(2);
    }
    // Showing and hiding are done by adding the view to the layer and taking it off, so the parent
    // tells whether it is up. Use this only with a stub that has a layer: a detached view would
    // otherwise equal the missing layer.
    bool onLayer(const rt::DisplayObject* view) const {
        return view && view->parent() == stub->adLayer().get();
    }

    // Declared before the stub so that it is destroyed after it: the stub holds a plain pointer to
    // this run's stage.
    GameRun run;
    std::vector<std::string> lifecycle;
    std::vector<std::string> events;
    std::unique_ptr<MaxStub> stub;
};

// Readiness follows from initialize() alone. Neither kind has been given a unit or loaded here, so
// on the desktop "ready" does not mean that a load was answered.
TEST_F(StubTest, InitializeRaisesTheStartEventAndBothVideoKindsAreReady) {
    EXPECT_FALSE(stub->isReadyInterstitialAd());
    stub->initialize();
    EXPECT_EQ(events, std::vector<std::string>{"didInitializeSdk AdUnitID:null"});
    EXPECT_TRUE(stub->isReadyInterstitialAd());
    EXPECT_TRUE(stub->isReadyRewardedAd());
    // The layer sits above everything else on the stage and takes no input itself.
    ASSERT_TRUE(stub->adLayer());
    EXPECT_EQ(run.stage->getChildIndex(stub->adLayer().get()), run.stage->numChildren() - 1);
    // Only the layer itself ignores the pointer. The buttons and banners on it still take presses,
    // as the tests below rely on.
    EXPECT_FALSE(stub->adLayer()->mouseEnabled());
}

struct ButtonCase {
    const char* name;
    bool rewarded;
    const char* button;
    // Codes only, in the order raised. The test appends the unit id of the case's kind.
    std::vector<std::string> closing;  // events raised at the press
};

// StubTest is already a gtest Test, so only the parameter interface is added. TestWithParam would
// bring in a second Test base.
class VideoButtons : public StubTest, public ::testing::WithParamInterface<ButtonCase> {};

// Walks one showing from set-up to close: unit id, load, show, press, and then a further press
// that must have no effect. The unit has to be set up first, since the events carry its id and a
// show without it fails.
TEST_P(VideoButtons, EachButtonEndsTheVideoItsWay) {
    const ButtonCase& c = GetParam();
    const std::string id = c.rewarded ? "AdUnitID:REWARD" : "AdUnitID:INTER";
    stub->initialize();
    if (c.rewarded) {
        stub->initRewardedAd("REWARD");
        stub->loadRewarded();
        ASSERT_TRUE(stub->showRewardedAd());
    } else {
        stub->initInterstitialAd("INTER");
        stub->loadInterstitialAd();
        ASSERT_TRUE(stub->showInterstitialAd());
    }
    // No tick has run yet: start, load and display are reported inside their calls.
    EXPECT_EQ(events, (std::vector<std::string>{"didInitializeSdk AdUnitID:null", "didLoad " + id,
                                                "didDisplay " + id}));
    auto view = stub->videoView();
    ASSERT_TRUE(onLayer(view.get()));
    EXPECT_EQ(view->titleText(), c.rewarded ? "ダミー動画リワード (VideoAd)"
                                            : "ダミー動画インタースティシャル (VideoAd)");
    EXPECT_EQ(view->adUnitIdText(), c.rewarded ? "AdUnitId: REWARD" : "AdUnitId: INTER");
    // The lifecycle is read after a tick. A showing video suspends the game like a real
    // full-screen ad, and closing it must resume the game exactly once.
    run.tick();
    EXPECT_EQ(lifecycle, std::vector<std::string>{"deactivate"});
    // Clears the events of the opening so that only those caused by the button are compared.
    events.clear();
    auto btn = view->button(c.button);
    ASSERT_TRUE(btn);
    ASSERT_TRUE(btn->visible());
    pressOn(*btn);
    std::vector<std::string> expected;
    for (const auto& e : c.closing) expected.push_back(e + " " + id);
    EXPECT_EQ(events, expected);
    EXPECT_FALSE(onLayer(view.get()));
    run.tick();
    EXPECT_EQ(lifecycle, (std::vector<std::string>{"deactivate", "activate"}));
    // The callback is used once: a second press on the same showing does nothing.
    events.clear();
    // The view has left the layer, so a pointer press could no longer reach it. Calling the
    // button's listeners directly is what tests that the callback was given up after its first
    // use.
    view->button(MaxStubVideoAdView::LABEL_X)
        ->callListeners(
            *std::make_unique<rt::PointerEvent>(rt::PointerEventType::Press, true, 0, 0));
    EXPECT_TRUE(events.empty());
}

// A watched video raises didHide before didRewardUser, so a listener cannot take the hide alone as
// a canceled video. A failed one raises neither of them, only didFailToDisplay. The labels must
// match the view's button texts exactly, because the buttons are looked up by them.
INSTANTIATE_TEST_SUITE_P(
    Cases, VideoButtons,
    ::testing::Values(
        ButtonCase{"InterstitialX", false, "×", {"didHide"}},
        ButtonCase{"InterstitialClose", false, "閉じる", {"didHide"}},
        ButtonCase{"InterstitialFailed", false, "再生失敗した", {"didFailToDisplay"}},
        ButtonCase{"RewardedWatched", true, "最後まで視聴した", {"didHide", "didRewardUser"}},
        ButtonCase{"RewardedStopped", true, "視聴を中断した", {"didHide"}},
        ButtonCase{"RewardedX", true, "×", {"didHide"}},
        ButtonCase{"RewardedFailed", true, "再生失敗した", {"didFailToDisplay"}}),
    RowName());

// Setting up a rewarded unit is enough to create the view, with no initialize or load. The buttons
// are read after the show, which fits them to the kind: the plain close button is hidden, as it
// would not say whether the video was watched.
TEST_F(StubTest, TheVideoViewShowsTheButtonsOfItsKind) {
    stub->initRewardedAd("REWARD");
    auto view = stub->videoView();
    ASSERT_TRUE(view);
    // Built for a rewarded unit alone, as large as the stage.
    EXPECT_DOUBLE_EQ(view->width(), run.stage->stageWidth());
    EXPECT_DOUBLE_EQ(view->height(), run.stage->stageHeight());
    stub->showRewardedAd();
    EXPECT_FALSE(view->button("閉じる")->visible());
    EXPECT_TRUE(view->button("最後まで視聴した")->visible());
    EXPECT_TRUE(view->button("視聴を中断した")->visible());
    EXPECT_TRUE(view->button("×")->visible());
    EXPECT_TRUE(view->button("再生失敗した")->visible());
}

// Two ways to fail: a kind that was never set up, reported with the unit "null", and a unit that
// is set up but has no layer, reported under its own id.
TEST_F(StubTest, AShowBeforeAnySetUpShowsNothingAndIsReportedAsFailed) {
    EXPECT_FALSE(stub->showInterstitialAd());
    stub->initRewardedAd("REWARD");
    MaxStub noLayer(nullptr);  // a stub without a stage has no layer to draw on
    // Both stubs report into the same list, so the order of their failures can be compared.
    noLayer.statusSink = stub->statusSink;
    noLayer.initRewardedAd("REWARD");
    EXPECT_FALSE(noLayer.showRewardedAd());
    run.tick();
    EXPECT_EQ(events, (std::vector<std::string>{"didFailToDisplay AdUnitID:null",
                                                "didFailToDisplay AdUnitID:REWARD"}));
    // A show that fails must not suspend the game, because no closing button would ever resume it.
    EXPECT_TRUE(lifecycle.empty());
}

TEST_F(StubTest, BannerHidesAndShowsAndAnswersEvenWhenNotShown) {
    stub->createBanner("BANNER", MaxAdViewPosition::BOTTOM_CENTER);
    auto banner = stub->bannerView();
    ASSERT_TRUE(banner);
    // The name uses the ad's base size, 320x50, while the drawn size is doubled to 640x100. The
    // vertical position therefore subtracts 100 from the stage height, not 50.
    EXPECT_EQ(banner->name(), "MaxExtension_320x50");
    EXPECT_EQ(banner->titleText, "ダミーバナー広告 (640x100)");
    EXPECT_DOUBLE_EQ(banner->y(), run.stage->stageHeight() - 100);
    // Hidden before it was ever shown: the stub still answers with a collapse event, which is the
    // first of the two expected below.
    stub->hideBanner();
    stub->showBanner();
    EXPECT_TRUE(onLayer(banner.get()));
    EXPECT_TRUE(banner->autoRefreshing());
    stub->hideBanner();
    EXPECT_FALSE(onLayer(banner.get()));
    EXPECT_FALSE(banner->autoRefreshing());
    // Creating a banner already raises didLoad without a separate load call, but leaves it off
    // screen until it is shown.
    EXPECT_EQ(events, (std::vector<std::string>{
                          "didLoad AdUnitID:BANNER", "didAdCollapsed AdUnitID:BANNER",
                          "didAdExpanded AdUnitID:BANNER", "didAdCollapsed AdUnitID:BANNER"}));
}

// The look index wraps around over three looks: it is 1 once shown, then 2 and then 0 after the
// taps. A tap also ends the automatic refresh for good, so a look chosen by hand stays.
TEST_F(StubTest, ATapOnTheBannerStepsItsLookAndStopsTheRefresh) {
    stub->createBanner("BANNER", MaxAdViewPosition::TOP_CENTER);
    stub->showBanner();
    auto banner = stub->bannerView();
    EXPECT_EQ(banner->lookIndex(), 1);
    pressOn(*banner->innerBanner());
    EXPECT_EQ(banner->lookIndex(), 2);
    EXPECT_FALSE(banner->autoRefreshing());
    // 960 ticks, more than twice the 360-tick step with which the refresh test below samples new
    // looks.
    run.ticks(24 * 40);  // no refresh picks a look any more
    EXPECT_EQ(banner->lookIndex(), 2);
    pressOn(*banner->innerBanner());
    EXPECT_EQ(banner->lookIndex(), 0);
    EXPECT_DOUBLE_EQ(banner->innerBanner()->scaleX(), 1.0);
}

TEST_F(StubTest, TheRefreshPicksLooksWhileShown) {
    stub->createBanner("BANNER", MaxAdViewPosition::CENTERED);
    stub->showBanner();
    auto banner = stub->bannerView();
    // Half of the doubled height of 100 is taken off the middle of the stage, so the banner's
    // centre lies there.
    EXPECT_DOUBLE_EQ(banner->y(), run.stage->stageHeight() / 2 - 50);
    std::set<int> seen;
    // The set drops repeats, so sampling over 40 rounds of 360 ticks gives the refresh time to
    // reach each of the three looks that taps step through.
    for (int i = 0; i < 40; ++i) {
        run.ticks(24 * 15);
        seen.insert(banner->lookIndex());
    }
    EXPECT_EQ(seen.size(), 3u);
    EXPECT_TRUE(banner->autoRefreshing());
}

TEST_F(StubTest, AnUnsupportedBannerPositionIsRefusedWithoutAnEvent) {
    // Caught by hand and not with EXPECT_THROW because the message is checked too. It names the
    // position by the same kind of text that the native plug-in receives.
    try {
        stub->createBanner("BANNER", MaxAdViewPosition::TOP_LEFT);
        FAIL() << "no error";
    } catch (const std::invalid_argument& e) {
        EXPECT_EQ(std::string(e.what()), "Not supported ad position. adPosition: top_left");
    }
    // The position is checked before anything is reported, so a refused banner never looks loaded.
    EXPECT_TRUE(events.empty());
}

// The first argument is the share of the stage width and the other two give the centre. Half of
// 640 makes the rectangle 320 wide, and the 300:250 ratio makes it about 266.67 high. Around (320,
// 560) it spans x from 160 to 480 and y from about 426.67 to 693.33.
TEST_F(StubTest, TheRectangleTakesItsShareOfTheStageAroundTheCentre) {
    stub->createMRec("MREC");
    auto rect = stub->rectView();
    ASSERT_TRUE(rect);
    EXPECT_EQ(rect->name(), "MaxExtension_300x250");
    EXPECT_EQ(rect->adWidth, 600);
    EXPECT_EQ(rect->adHeight, 500);
    // Placed before it is shown: the position has to be kept for the later show.
    stub->updateMRecPosition(0.5, 320, 560);
    stub->showMRec();
    EXPECT_TRUE(onLayer(rect.get()));
    rt::Rect r = rect->getBounds(nullptr);
    EXPECT_NEAR(r.width, 320, 1e-9);
    EXPECT_NEAR(r.height, 320 * 250.0 / 300, 1e-9);
    EXPECT_NEAR(r.x + r.width / 2, 320, 1e-9);
    EXPECT_NEAR(r.y + r.height / 2, 560, 1e-9);
    stub->hideMRec();
    // A repeated hide is reported again, so listeners must accept a collapse event for a rectangle
    // that is already hidden.
    stub->hideMRec();
    EXPECT_EQ(events, (std::vector<std::string>{
                          "didLoad AdUnitID:MREC", "didAdExpanded AdUnitID:MREC",
                          "didAdCollapsed AdUnitID:MREC", "didAdCollapsed AdUnitID:MREC"}));
}

// The layer belongs to the stage rather than to one stub. A second stub finds the existing one, so
// the child count stays the same and ads cannot end up on competing layers.
TEST_F(StubTest, ASecondStubDrawsOnTheSameLayer) {
    auto layer = stub->adLayer();
    const int children = run.stage->numChildren();
    MaxStub second(run.stage.get());
    EXPECT_EQ(second.adLayer(), layer);
    EXPECT_EQ(run.stage->numChildren(), children);
}

// None of these kinds has been created, so the calls are silent. This differs from the full-screen
// videos, where a show without set-up is reported as failed, and from a created banner, which
// answers a hide even while it is not shown.
TEST_F(StubTest, CallsWithoutAViewDoNothing) {
    stub->showMRec();
    stub->hideMRec();
    stub->showBanner();
    stub->hideBanner();
    stub->updateMRecPosition(1, 0, 0);
    stub->destroyMRec();
    EXPECT_TRUE(events.empty());
}

}  // namespace
}  // namespace zemdo::test
