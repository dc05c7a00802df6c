// The hint dialog on the test stage, played from the puzzle phase with a golden trace and
// snapshots compared pixel by pixel: locked, unlocked by the video button, the answer's offer.

#include <gtest/gtest.h>

#include <string>

#include "StagePlay.h"
#include "game/Main.h"
#include "game/common/Pro.h"
#include "support/HeadlessPlay.h"

namespace zemdo::test {
namespace {

TEST(HintPlay, TheVideoButtonUnlocksTheHintAndItsPictureShows) {
    int hint = -1, answer = -1;
    const StagePlayed first =
        playSceneTwice("hint_dialog.play", [&](rt::headless::HeadlessDriver&, Main& app) {
            hint = app.pro->getHintKaihoFlg(1);
            answer = app.pro->getAnserKaihoFlg(1);
        });
    ASSERT_EQ(first.error, "");
    expectGolden(first.trace, "play_hint_dialog.trace");
    EXPECT_NE(hint, 0);
    EXPECT_EQ(answer, 0);
    ASSERT_EQ(first.snapshots.size(), 3u);
    expectPlaySnapshots(first);
}

// Each opening of the dialog starts without the notice, so the video button shows it each time.
TEST(HintPlay, OnAPhoneWithNoVideoTheNoticeShowsAgainAfterTheDialogWasClosed) {
    int hint = -1;
    const StagePlayed first = playSceneTwice(
        "hint_no_video.play",
        [&](rt::headless::HeadlessDriver&, Main& app) { hint = app.pro->getHintKaihoFlg(1); });
    ASSERT_EQ(first.error, "");
    expectGolden(first.trace, "play_hint_no_video.trace");
    const auto& t = first.trace;
    const auto notice1 = t.find("NoAdPop open");
    ASSERT_NE(notice1, std::string::npos);
    const auto reopened = t.find("HintPop page hint", notice1);
    ASSERT_NE(reopened, std::string::npos) << "the dialog opened again after the notice";
    EXPECT_NE(t.find("NoAdPop open", reopened), std::string::npos) << "the notice showed again";
    EXPECT_EQ(t.find("HintPop video"), std::string::npos) << "no video was played";
    EXPECT_EQ(hint, 0);
    ASSERT_EQ(first.snapshots.size(), 2u);
    expectPlaySnapshots(first);
}

}  // namespace
}  // namespace zemdo::test
