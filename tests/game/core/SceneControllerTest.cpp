// Screen changes behind the loading cover: teardown and build order, changes asked mid-way,
// unregistered classes, the data-transfer dialog, the cover's own frame protocol.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "GameRun.h"
#include "RowName.h"
#include "game/DataIkouPopMc.h"
#include "game/Main.h"
#include "game/ads/AdManager.h"
#include "game/ads/AppLovinMax.h"
#include "game/art/main/GuideClips.h"
#include "game/common/Loading.h"
#include "game/extension/MaxStub.h"
#include "game/extension/MaxStubVideoAdView.h"
#include "game/system/DataIkouPop.h"
#include "game/system/MainShori.h"
#include "game/system/MySqlLite.h"
#include "game/system/SceneController.h"
#include "runtime/display/Clip.h"

namespace zemdo::test {
namespace {

// Screens that write every scene call into one shared list.
std::vector<std::string>& calls() {
    // One list serves all Probe types and outlives each test, so the fixture has to clear it.
    static std::vector<std::string> c;
    return c;
}

// The tag makes each instantiation a type of its own, so the controller sees three different
// screens that share one body. Entries start with the tag: Probe<'B'> writes "B built" from its
// constructor and "B _start" when it is started, which lets a test read the order of calls across
// screens.
template <char Tag>
class Probe : public rt::Clip, public IFScene {
public:
    // The local static gives each tag one SceneClass for the whole run. Its name is "Probe" plus
    // the tag, so 'B' gives "ProbeB", the name that toScene("ProbeB") and getChildByName("ProbeB")
    // look for.
    static const SceneClass& cls() {
        static const SceneClass c = SceneClass::of<Probe>(std::string("Probe") + Tag);
        return c;
    }
    Probe() { note("built"); }
    void _start() override { note("_start"); }
    // Records nothing, so the expected lists hold only the one-off calls and do not depend on the
    // number of ticks.
    void play_loop() override {}
    void _remove() override { note("_remove"); }
    void _delete() override { note("_delete"); }
    void _taiki() override { note("_taiki"); }
    void _fukki() override { note("_fukki"); }
    void _chudan() override { note("_chudan"); }
    void _active() override { note("_active"); }

private:
    static void note(const std::string& what) {
        calls().push_back(std::string(1, Tag) + " " + what);
    }
};
using ProbeA = Probe<'A'>;
using ProbeB = Probe<'B'>;
using ProbeC = Probe<'C'>;

class SceneControllerTest : public ::testing::Test {
protected:
    // The game must be started first, because sc() reaches the controller through the application
    // object. ProbeA is then brought up as the current screen, so each test begins with A started
    // and the cover gone.
    void SetUp() override {
        calls().clear();
        run.start();
        sc().registScence(ProbeA::cls());
        sc().registScence(ProbeB::cls());
        sc().registScence(ProbeC::cls());
        run.ticks(20);  // the title screen is up
        sc().toScene(ProbeA::cls());
        run.ticks(30);
        // Drops "A built", "A _start" and the start-up traces, so tests see only what they cause
        // themselves.
        calls().clear();
        run.traces.clear();
    }
    SceneController& sc() { return *run.app().sceneController; }
    Loading& cover() { return *sc().loading; }

    GameRun run;
};

TEST_F(SceneControllerTest, ChangeAskedWhileCoveringBuildsOnlyTheLastClass) {
    sc().toScene(ProbeB::cls());
    // The cover starts at frame 2 and moves one frame per tick, so four ticks bring it to 6. The
    // screen is not covered yet and B has not been built.
    run.ticks(4);
    EXPECT_EQ(cover().currentFrame(), 6);
    sc().toScene(ProbeC::cls());
    // The cover starts again from its first covering frame.
    EXPECT_EQ(cover().currentFrame(), 2);
    run.ticks(30);
    // The second request replaces the first before anything was built: B leaves no entry at all,
    // and A is torn down once, not twice.
    EXPECT_EQ(calls(), (std::vector<std::string>{"A _remove", "A _delete", "C built", "C _start"}));
    EXPECT_EQ(run.tracesWith("scene build").size(), 1u);
}

TEST_F(SceneControllerTest, BuiltScreenCarriesItsClassNameInTheTree) {
    sc().toScene(ProbeB::cls());
    run.ticks(30);
    // The controller hands out the scene interface, so a cast across to the display side is needed
    // to read the name and compare it with the child in the tree.
    auto shown = std::dynamic_pointer_cast<rt::DisplayObject>(sc().currentScene());
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->name(), "ProbeB");
    EXPECT_EQ(run.app().getChildByName("ProbeB"), shown);
    EXPECT_FALSE(run.app().getChildByName("ProbeA")) << "the old screen left the tree";
}

TEST_F(SceneControllerTest, BuiltButNeverStartedScreenGetsRemoveAndDeleteOnly) {
    sc().toScene(ProbeB::cls());
    run.ticks(8);  // covered frame: B is built, not started
    ASSERT_EQ(calls(), (std::vector<std::string>{"A _remove", "A _delete", "B built"}));
    sc().toScene(ProbeC::cls());
    run.ticks(30);
    // B's constructor has run, so it must be torn down before C is built, but it never gets a
    // _start of its own.
    EXPECT_EQ(calls(), (std::vector<std::string>{"A _remove", "A _delete", "B built", "B _remove",
                                                 "B _delete", "C built", "C _start"}));
    auto current = std::dynamic_pointer_cast<rt::DisplayObject>(sc().getStartScene());
    ASSERT_TRUE(current);
    EXPECT_EQ(current->parent(), &run.app());
    // The still interstitial (lowest), the art's dummy and the current screen.
    EXPECT_EQ(run.app().numChildren(), 3);
}

TEST_F(SceneControllerTest, UnregisteredClassIsReportedAndTheCoverStillLifts) {
    // Uses ProbeA's type under a name that was not registered, so having a registered type is not
    // enough to pass.
    static const SceneClass stray = SceneClass::of<ProbeA>("StrayScene");
    sc().toScene(stray);
    run.ticks(40);
    EXPECT_EQ(
        run.logsWith("★ERROR:[class StrayScene]はシーンコントローラーに登録されていません！！")
            .size(),
        1u);
    // The old screen is already torn down when the missing class is reported, so the cover lifts
    // with no new screen built.
    EXPECT_EQ(calls(), (std::vector<std::string>{"A _remove", "A _delete"}));
    EXPECT_FALSE(sc().changing());
    EXPECT_FALSE(cover().isShown());
    // The loop goes on: the next change works.
    sc().toScene(ProbeB::cls());
    run.ticks(30);
    EXPECT_EQ(calls().back(), "B _start");
}

TEST_F(SceneControllerTest, ChangeByNameTakesTheRegisteredClassAndAnUnknownNameChangesNothing) {
    // Unlike an unregistered class object, an unknown name is turned down before any teardown: A
    // stays up and no change begins.
    sc().toScene("NoSuchScene");
    run.ticks(30);
    EXPECT_EQ(run.logsWith("登録されていない画面です: NoSuchScene").size(), 1u);
    EXPECT_TRUE(calls().empty());
    EXPECT_FALSE(sc().changing());
    sc().toScene("ProbeB");
    run.ticks(30);
    EXPECT_EQ(calls(), (std::vector<std::string>{"A _remove", "A _delete", "B built", "B _start"}));
}

// Either reason alone brings the dialog up: a pending stored value, as number 1 or text "1", or
// the torikomi flag with no stored value. A stored 0 counts as nothing pending.
struct DialogCase {
    const char* name;
    rt::Value dataikou;
    bool torikomi;
    bool shown;
};

class DataTransferDialog : public SceneControllerTest,
                           public ::testing::WithParamInterface<DialogCase> {};

TEST_P(DataTransferDialog, ShownAtTheEndOfEveryChangeWhileATransferWaits) {
    const DialogCase& c = GetParam();
    // The dialog is already up before the change, so the rows that expect false also prove that
    // the end of a change takes it away when nothing waits.
    DataIkouPop::show();
    run.app().so->data.set("dataikou", c.dataikou);
    run.app().so->torikomiSaikidou = c.torikomi;
    sc().toScene(ProbeB::cls());
    run.ticks(30);
    EXPECT_EQ(DataIkouPop::isShown(), c.shown);
    // A shown dialog lies on the application object, above the new screen.
    const auto& pop = DataIkouPop::instance()->clip();
    EXPECT_EQ(pop->parent() == &run.app(), c.shown);
    if (c.shown) {
        // The last child index is the topmost one, so the new screen cannot cover the dialog.
        EXPECT_EQ(run.app().getChildIndex(pop), run.app().numChildren() - 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, DataTransferDialog,
                         ::testing::Values(DialogCase{"Pending", rt::Value(1), false, true},
                                           DialogCase{"PendingAsText", rt::Value("1"), false, true},
                                           DialogCase{"ImportedWaitsForRestart", rt::Value(), true,
                                                      true},
                                           DialogCase{"NothingPending", rt::Value(0), false, false},
                                           DialogCase{"KeyAbsent", rt::Value(), false, false}),
                         RowName());

TEST_F(SceneControllerTest, DialogTapsGoThroughTheRunsClickRegistry) {
    DataIkouPop::show();
    ASSERT_TRUE(DataIkouPop::isShown());
    auto close = DataIkouPop::instance()->clip()->top_in->child("closeBtn");
    // The bounds are asked for in the stage's coordinates because the pointer works there. The tap
    // lands in the middle: a button at x 100 with width 40 is pressed at 120.
    const rt::Rect r = close->getBounds(run.stage.get());
    const double x = r.x + r.width / 2, y = r.y + r.height / 2;
    run.pointer->press(x, y);
    run.tick();
    run.pointer->release(x, y);
    run.ticks(2);  // the handler runs from the registry's 1 ms timer
    EXPECT_FALSE(DataIkouPop::isShown());
    EXPECT_EQ(DataIkouPop::instance()->clip()->parent(), nullptr);
}

TEST_F(SceneControllerTest, SuspendReachesOnlyTheStartedScreen) {
    run.lifecycle.postDeactivate();
    run.tick();
    run.lifecycle.postActivate();
    run.tick();
    // Suspension gives _chudan and resumption gives _active; _taiki and _fukki take no part in
    // this.
    EXPECT_EQ(calls(), (std::vector<std::string>{"A _chudan", "A _active"}));
    calls().clear();
    sc().toScene(ProbeB::cls());
    run.ticks(9);  // B built, not started
    run.lifecycle.postDeactivate();
    run.tick();
    run.lifecycle.postActivate();
    run.tick();
    // B exists but has not had its _start, so neither the suspension nor the resumption may reach
    // it.
    EXPECT_EQ(calls(), (std::vector<std::string>{"A _remove", "A _delete", "B built"}));
}

TEST_F(SceneControllerTest, SuspensionDuringAChangeFreezesItsCount) {
    sc().toScene(ProbeB::cls());
    run.ticks(3);
    run.lifecycle.postDeactivate();
    run.tick();
    // The count is taken after the tick that handles the suspension, so anything added later would
    // come from the suspended time itself.
    const auto before = run.tracesWith("scene tick").size();
    run.away(60'000);  // no ticks while the frame rate is 0
    run.ticks(5);
    EXPECT_EQ(run.tracesWith("scene tick").size(), before);
    EXPECT_EQ(run.loop.frameRate(), 0);
    run.lifecycle.postActivate();
    run.ticks(40);
    EXPECT_EQ(calls().back(), "B _start");
}

// --- suspension during a change or a request

TEST_F(SceneControllerTest, TimeSuspendedMidChangeDoesNotCountAgainstTheSettleBound) {
    sc().toScene(ProbeB::cls());
    run.ticks(12);  // covered, settling
    run.lifecycle.postDeactivate();
    run.tick();
    // Were this minute counted towards the settle bound, the change could give up waiting and lift
    // the cover, which would also leave the log line checked below.
    run.away(60'000);
    run.lifecycle.postActivate();
    run.tick();
    EXPECT_TRUE(sc().changing()) << "the cover lifted unsettled";
    EXPECT_TRUE(cover().isShown());
    run.ticks(60);
    EXPECT_TRUE(run.logsWith("フレームレートが安定しないまま").empty());
    EXPECT_EQ(calls().back(), "B _start");
}

TEST_F(SceneControllerTest, RebootDuringAnInterstitialOnRequestTakesTheCoverOver) {
    run.startAds("max_rec_and=MREC");
    sc().showInterNow("HakoOpen");
    run.ticks(12);  // the cover is closed and held, the lead-in counts
    ASSERT_TRUE(sc().requestRunning());
    run.lifecycle.postDeactivate();
    run.tick();
    run.away(16 * 60'000.0);  // long enough for a reboot to the title screen
    run.lifecycle.postActivate();
    run.tick();
    ASSERT_EQ(run.logsWith("rebootCallback").size(), 1u);
    // The reboot drops the running request, so only the change to the title screen drives the
    // cover from here on.
    EXPECT_FALSE(sc().requestRunning());
    run.ticks(60);
    EXPECT_FALSE(sc().changing());
    EXPECT_FALSE(cover().isShown());
    ASSERT_TRUE(sc().getStartScene());
    EXPECT_EQ(sc().getStartClass(), run.app().titleSceneClass);
    // Only the first four entries matter: A is still the started screen when the app is suspended
    // and resumed, and the reboot tears it down after that.
    EXPECT_EQ(std::vector<std::string>(calls().begin(), calls().begin() + 4),
              (std::vector<std::string>{"A _chudan", "A _active", "A _remove", "A _delete"}));
    EXPECT_FALSE(run.app().getChildByName("ProbeA"));
}

// --- interstitial on request

struct RequestCase {
    const char* name;
    // Runs on the started game just before the request, to put the ads into the state the row is
    // about.
    std::function<void(Main&)> arrange;
    std::string started;  // what the request shows, "still" or "video"; empty: the gate says no
};

// The ad SDK started on the desktop stub with these ad units.
void startAds(Main& m, const std::string& settings) {
    // While the gate is open, the settings key decides the ad: max_rec_and leads to the still and
    // max_in_and to the video.
    m.adManager->client().onSettings(settings);
    m.adManager->setIDFA("Dummy_IDFA");
}

class InterstitialOnRequest : public SceneControllerTest,
                              public ::testing::WithParamInterface<RequestCase> {};

TEST_P(InterstitialOnRequest, GateLeadInStartAndLift) {
    const RequestCase& c = GetParam();
    auto& ads = *run.app().adManager;
    c.arrange(run.app());
    // In the StillAdShown row a still is up before the request, so a refusal is checked against
    // this earlier state and not against false.
    const bool stillBefore = ads._is_disp_interAdMC();
    auto shown = [&] {
        return c.started == "video" ? ads.isPlayingVideoAd() : ads._is_disp_interAdMC();
    };
    sc().showInterNow("HakoOpen");
    // The gate answers inside showInterNow(), so a refusal shows at once. The 40 ticks then
    // outlast the 27 that an accepted request needs, which rules out a late start.
    if (c.started.empty()) {
        EXPECT_FALSE(sc().requestRunning());
        EXPECT_FALSE(cover().isShown());
        run.ticks(40);
        EXPECT_FALSE(ads.isPlayingVideoAd());
        EXPECT_EQ(ads._is_disp_interAdMC(), stillBefore);
        return;
    }
    ASSERT_TRUE(sc().requestRunning());
    // The cover has to be the topmost child, or the screen below would show through during the
    // lead-in.
    EXPECT_EQ(run.app().getChildIndex(sc().loading), run.app().numChildren() - 1);
    EXPECT_EQ(cover().inner()->currentFrame(), 2);  // the interstitial face
    // Closed on the 8th tick; the lead-in counts 20 ticks from there.
    run.ticks(26);
    EXPECT_TRUE(cover().isShown());
    EXPECT_FALSE(shown());
    run.tick();
    EXPECT_TRUE(shown());
    EXPECT_EQ(cover().currentFrame(), BaseLoading::FRAME_HELD);
    // The cover stays while the ad is up.
    run.ticks(12);
    EXPECT_TRUE(sc().requestRunning());
    // Each kind of ad ends in its own way: the video through its close button, whose listeners are
    // called directly without the pointer, and the still through the manager.
    if (ads.isPlayingVideoAd()) {
        auto* stub = ads.client().extension()->stub().get();
        stub->videoView()->button("閉じる")->callListeners(
            *std::make_unique<rt::PointerEvent>(rt::PointerEventType::Press, true, 0, 0));
    } else {
        ads._stop_interAdMC();
    }
    run.ticks(12);
    EXPECT_FALSE(sc().requestRunning());
    EXPECT_FALSE(cover().isShown());
    EXPECT_FALSE(shown());
    // No screen is touched, but for the app's own suspension around a video.
    if (c.started == "still") {
        EXPECT_TRUE(calls().empty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Gate, InterstitialOnRequest,
    ::testing::Values(
        RequestCase{"ReviewMode",
                    [](Main& m) {
                        // This row and the next two set up an ad that could be shown, so the
                        // refusal comes from the one thing each adds afterwards.
                        startAds(m, "max_rec_and=MREC");
                        // The reply carries the game's own vNo as sinsei_v_no, and that match is
                        // what closes the gate here.
                        m.adManager->onSinsaReply("sinsei_v_no=" + MainShori::vNo);
                    },
                    ""},
        RequestCase{"NoAdsMode",
                    [](Main& m) {
                        startAds(m, "max_rec_and=MREC");
                        m.so->data.set("noad", rt::Value(1));
                    },
                    ""},
        RequestCase{"StillAdShown",
                    [](Main& m) {
                        startAds(m, "max_rec_and=MREC");
                        m.adManager->_start_interAdMC("Any");
                    },
                    ""},
        RequestCase{"NothingReady", [](Main&) {}, ""},
        RequestCase{"RectangleReady", [](Main& m) { startAds(m, "max_rec_and=MREC"); }, "still"},
        RequestCase{"VideoReady", [](Main& m) { startAds(m, "max_in_and=INTER"); }, "video"}),
    RowName());

TEST_F(SceneControllerTest, FailedVideoOnRequestFallsBackToTheStillAndEndsThroughTheHook) {
    auto& ads = *run.app().adManager;
    // Only the video unit is set up, so there is no rectangle to fall back on when the video
    // fails.
    startAds(run.app(), "max_in_and=INTER");
    sc().showInterNow("HakoOpen");
    // The same count as for a normal request: closed on tick 8, ad started on tick 27.
    run.ticks(27);
    ASSERT_TRUE(ads.isPlayingVideoAd());
    ads.client()
        .extension()
        ->stub()
        ->videoView()
        ->button("再生失敗した")
        ->callListeners(
            *std::make_unique<rt::PointerEvent>(rt::PointerEventType::Press, true, 0, 0));
    // "failed" with no rectangle: only the end hook.
    EXPECT_EQ(run.logsWith("interAdEndCallback() @ 動画インステ終了。").size(), 1u);
    EXPECT_FALSE(ads._is_disp_interAdMC());
    // The request must end after a failed video too, or the cover would stay held over the game.
    run.ticks(12);
    EXPECT_FALSE(cover().isShown());
}

// --- the cover's frame protocol

TEST_F(SceneControllerTest, CoverAskedAgainWhileOpeningCoversFromFrameTwoAndCallsBackOnce) {
    int called = 0;
    // No scene change runs here, so the test has to put the cover into the tree itself for it to
    // receive ticks.
    run.app().addChild(sc().loading);
    cover().startFadeOut();
    run.ticks(8);
    ASSERT_TRUE(cover().isFinishedFadeOut());
    // Holds the closed cover until startFadeIn() lets it open. The second covering below is not
    // held, which is why it opens without being asked.
    cover().keepFadeOut();
    cover().startFadeIn([&] { ++called; });
    run.ticks(3);
    EXPECT_TRUE(cover().isFadingIn());
    cover().startFadeOut();
    EXPECT_EQ(cover().currentFrame(), 2);
    run.ticks(8);
    EXPECT_TRUE(cover().isFinishedFadeOut());
    // Covering again does not fire the waiting callback and does not drop it either; it runs once
    // the cover has really opened.
    EXPECT_EQ(called, 0);
    run.ticks(8);  // plays on through its opening frames by itself
    EXPECT_EQ(called, 1);
    EXPECT_FALSE(cover().isShown());
    // Further ticks show that the callback is used up after its single call.
    run.ticks(30);
    EXPECT_EQ(called, 1);
}

TEST_F(SceneControllerTest, GuideClipsManageThemselvesFromTheirFirstFrame) {
    auto holder = std::make_shared<rt::Container>();
    run.app().addChild(holder);
    auto placeholder = run.library->instantiate(GuideClips::PLACEHOLDER);
    auto guide = run.library->instantiate(GuideClips::FIT_GUIDE);
    ASSERT_TRUE(placeholder && guide);
    holder->addChild(placeholder);
    holder->addChild(guide);
    // Adding the clips changes nothing yet; their own first-frame code acts on the next tick.
    EXPECT_EQ(placeholder->alpha(), 1);
    EXPECT_TRUE(guide->visible());
    run.tick();
    EXPECT_EQ(placeholder->alpha(), 0);
    EXPECT_TRUE(placeholder->visible());
    EXPECT_EQ(placeholder->parent(), holder.get()) << "the placeholder stays in place";
    // The guide hides and also leaves its parent, while the placeholder only turns transparent and
    // remains a child. The holder therefore ends with one child.
    EXPECT_FALSE(guide->visible());
    EXPECT_EQ(guide->parent(), nullptr);
    run.ticks(3);
    EXPECT_EQ(holder->numChildren(), 1);
}

TEST_F(SceneControllerTest, CoverFramesShowAndHideIt) {
    run.app().addChild(sc().loading);
    cover().startFadeOut();
    EXPECT_TRUE(cover().visible());
    // The covering position is the middle of the 640 x 1120 design stage: 640 / 2 and 1120 / 2.
    EXPECT_EQ(cover().x(), 320);
    EXPECT_EQ(cover().y(), 560);
    cover().changeToShowInterNow();
    EXPECT_EQ(cover().inner()->currentFrame(), 2);
    cover().changeToLoading();
    EXPECT_EQ(cover().inner()->currentFrame(), 1);
    // Frame 1 is the rest state: it hides the cover, parks it far left of the stage and stops
    // playback, so no separate hide call is needed.
    cover().gotoAndStop(1);
    EXPECT_FALSE(cover().visible());
    EXPECT_EQ(cover().x(), -3000);
    EXPECT_FALSE(cover().isPlaying());
}

}  // namespace
}  // namespace zemdo::test
