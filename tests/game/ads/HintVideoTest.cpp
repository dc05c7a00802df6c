// The hint dialog's unlock road through the ad facade and the mediation client, on a phone
// profile whose plug-in is the scriptable fake: the video button plays the rewarded video, and
// the plug-in's events decide what the page shows. On the desktop the button grants at once.

#include <gtest/gtest.h>

#include "FakeMax.h"
#include "RowName.h"
#include "game/Tables.h"
#include "game/Zengamen.h"
#include "game/ads/AppLovinMax.h"
#include "game/common/Pro.h"
#include "game/extension/MaxExtension.h"
#include "game/extension/MaxStub.h"
#include "game/extension/MaxStubVideoAdView.h"
#include "game/pop/HintPop.h"
#include "game/pop/NoAdPop.h"

namespace zemdo::test {
namespace {

struct HintVideoCase {
    const char* name;
    const char* before;  // an event of the rewarded unit while the video shows, or ""
    double shownMs;      // from the show request to the end event
    const char* end;     // "didHide" or "didFailToDisplay"
    const char* result;  // the facade's answer, traced by the dialog
    bool unlocked;
    bool notice;
};

class HintVideo : public ::testing::TestWithParam<HintVideoCase> {};

TEST_P(HintVideo, ThePlugInsEventsDecideTheUnlock) {
    const HintVideoCase& c = GetParam();
    FakeMaxRun f;
    Main& app = f.start();
    f.run.ticks(24);
    // The title's own full-screen ad closed, as the player would.
    if (auto own = f.ads().jishaZengamen(); own && own->isStart()) own->call_zengamen_stop(0);
    f.startSdk();
    ASSERT_TRUE(f.ads().isReadyRewardedAd());
    app.pro->setSelectStageNo(2, Tables::JUDGE_NONE);
    auto hint = std::make_shared<HintPop>();
    app.addChild(hint);
    hint->popOpen("hint");
    f.run.ticks(12);
    auto dialog = hint->child("_dialogMC");
    auto ad = dialog->child("_adBtn");
    ASSERT_TRUE(ad->visible());

    const auto b = ad->getBounds(nullptr);
    const double x = b.x + b.width / 2, y = b.y + b.height / 2;
    f.run.pointer->press(x, y);
    f.run.tick();
    f.run.pointer->release(x, y);
    f.run.ticks(2);
    hint->play_loop();
    ASSERT_EQ(f.callsOf("BRVMaxShowRewardedAd"), 1);
    EXPECT_FALSE(ad->mouseEnabled()) << "no second video while one plays";
    hint->play_loop();
    EXPECT_EQ(f.callsOf("BRVMaxShowRewardedAd"), 1);

    if (*c.before) f.raise(c.before, "REWARD");
    f.run.away(c.shownMs);
    f.raise(c.end, "REWARD");
    f.run.away(0);
    f.run.away(1000);  // a hide is decided one second later
    f.run.tick();

    EXPECT_EQ(f.run.tracesWith(std::string("HintPop video ") + c.result).size(), 1u);
    EXPECT_EQ(app.pro->getHintKaihoFlg(2) != 0, c.unlocked);
    EXPECT_EQ(dialog->child("_containerMC")->visible(), c.unlocked) << "the picture shows";
    EXPECT_EQ(dialog->child("_setumeiMC")->visible(), !c.unlocked);
    EXPECT_EQ(hint->getNoAdPop()->isOpen(), c.notice);
    if (c.notice) {
        EXPECT_EQ(hint->getNoAdPop()->y(), 560);
    }
    EXPECT_TRUE(ad->mouseEnabled()) << "the video button takes touches again";
    EXPECT_EQ(f.run.analyticsEvents(),
              c.unlocked ? std::vector<std::string>{"RV-Hint"} : std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    Results, HintVideo,
    ::testing::Values(HintVideoCase{"Finished", "didRewardUser", 3000, "didHide", "finished", true,
                                    false},
                      HintVideoCase{"Canceled", "", 5000, "didHide", "canceled", false, false},
                      HintVideoCase{"Failed", "", 100, "didFailToDisplay", "failed", false, true}),
    RowName());

// On the desktop the video button grants at once: the stand-in plug-in's video view never comes
// up for the hint, and the game is not suspended.
TEST(HintVideoDesktop, GrantsAtOnceWithoutTheStandInsVideo) {
    GameRun run;
    Main& app = run.start();
    run.ticks(24);
    if (auto own = app.adManager->jishaZengamen(); own && own->isStart())
        own->call_zengamen_stop(0);
    run.startAds();
    ASSERT_TRUE(app.adManager->isReadyRewardedAd()) << "a video could play";
    app.pro->setSelectStageNo(2, Tables::JUDGE_NONE);
    auto hint = std::make_shared<HintPop>();
    app.addChild(hint);
    hint->popOpen("hint");
    run.ticks(12);
    auto ad = hint->child("_dialogMC")->child("_adBtn");
    const auto b = ad->getBounds(nullptr);
    run.pointer->press(b.x + b.width / 2, b.y + b.height / 2);
    run.tick();
    run.pointer->release(b.x + b.width / 2, b.y + b.height / 2);
    run.ticks(2);
    hint->play_loop();
    EXPECT_NE(app.pro->getHintKaihoFlg(2), 0);
    EXPECT_EQ(run.tracesWith("HintPop video finished").size(), 1u);
    MaxStub& stub = *app.adManager->client().extension()->stub();
    const auto view = stub.videoView();
    EXPECT_FALSE(view && view->parent() == stub.adLayer().get());
    EXPECT_FALSE(app.adManager->isPlayingVideoAd());
    EXPECT_EQ(app.chudanFlg, 0);
    EXPECT_TRUE(ad->mouseEnabled());
}

}  // namespace
}  // namespace zemdo::test
