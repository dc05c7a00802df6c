// Scripted plays of the title screen, the stage select and the after-story select: each trace
// is the same on every run and equals its golden; each snapshot equals its committed picture.

#include <gtest/gtest.h>

#include "ScreenPlay.h"
#include "game/Main.h"
#include "game/Tables.h"
#include "game/ads/AdManager.h"
#include "game/common/Pro.h"
#include "game/system/MySqlLite.h"
#include "game/whole/StoreFile.h"
#include "support/HeadlessPlay.h"
#include "support/PlayFolder.h"

namespace zemdo::test {
namespace {

// Past the tutorial, the sex answered; progress and verdicts per stage, the last stage chosen.
struct Progress {
    // Stage number, counted from 1; stat takes a Tables::STEP_ value and judge a Tables::JUDGE_
    // value.
    int stage;
    int stat;
    int judge;
};

// Goes through the game's own setters, one step at a time. The row {1, STEP_CLEAR, JUDGE_COMPLETE}
// becomes four calls: KAIHO_TAIKI, CLEAR, YURUSU, COMPLETE. Stages without a row keep the state of
// a new store. The caller must flush afterwards, which ScreenPlay::seed does.
void seedProgress(Main& app, std::initializer_list<Progress> rows, int lastStage, int reviewFlg) {
    Pro& pro = *app.pro;
    // Past the tutorial without its unlocks: the rows say what each stage is.
    app.so->data.set("tutorial", Pro::TUTORIAL_END);
    pro.setSexState(Pro::SEX_MAN);
    for (const auto& r : rows) {
        // A locked stage moves only to unlock-pending first.
        pro.changeStageStat(r.stage, Tables::STEP_KAIHO_TAIKI);
        pro.changeStageStat(r.stage, r.stat);
        // COMPLETE stands for both after-stories seen, so one of the two verdicts is recorded
        // before it.
        if (r.judge == Tables::JUDGE_COMPLETE) pro.changeJujdeStat(r.stage, Tables::JUDGE_YURUSU);
        pro.changeJujdeStat(r.stage, r.judge);
    }
    pro.setSelectStageNo(lastStage, Tables::JUDGE_NONE);
    pro.setReviewFlg(reviewFlg);
}

// Plays twice on the same seed; both traces are equal and the first matches the golden.
Played playStable(const std::function<void(ScreenPlay&)>& seed, const std::string& script,
                  const std::string& golden, const std::function<void(Main&)>& inspect = {}) {
    // Each play has a ScreenPlay in a scope of its own, so the first one's folders are removed
    // before the second is built and nothing the first play stored can change the second. An empty
    // seed leaves the new store as it is.
    Played first, second;
    {
        ScreenPlay p;
        if (seed) seed(p);
        // Only the first play gets inspect, so the values a test captures belong to the same run
        // as the trace and snapshots returned.
        first = p.play(script, inspect);
    }
    {
        ScreenPlay p;
        if (seed) seed(p);
        second = p.play(script);
    }
    EXPECT_EQ(first.error, "");
    EXPECT_EQ(first.trace, second.trace);
    expectGolden(first.trace, golden);
    return first;
}

TEST(ScreenPlay, FreshInstallGoesThroughTheSexQuestionIntoStageOne) {
    // -1 is neither a count nor a stage number, so the checks below fail if inspect never ran.
    int zengamen = -1, stage = -1, tutorial = -1, sex = -1;
    auto played = playStable({}, "fresh_start.play", "screens_fresh_start.trace", [&](Main& app) {
        zengamen = app.adManager->zengamenCnt;
        stage = app.pro->getStageSelectNo();
        tutorial = app.pro->getTutorialFlg();
        sex = app.pro->getSexState();
    });
    EXPECT_EQ(zengamen, 1) << "the own full-screen ad started once";
    EXPECT_EQ(stage, 1);
    EXPECT_EQ(tutorial, Pro::TUTORIAL_1);
    EXPECT_EQ(sex, Pro::SEX_MAN);
    EXPECT_NE(played.trace.find("TitleScene tutorial start, music fades over 500 ms"),
              std::string::npos);
    expectSnapshots(played);
}

TEST(ScreenPlay, TheSexChosenOnTheTitleIsInTheDatabaseFileWhenTheGameExitsAtOnce) {
    ScreenPlay p;
    // The fresh-start script is cut at the wait for the chosen sex and ends with exit instead. It
    // is written under the play's own root, so it goes away with the folders, and play() takes it
    // by its absolute path.
    const auto script = p.root / "sex_exit.play";
    ASSERT_TRUE(writeScriptUpTo("tests/game/screens/scripts/fresh_start.play",
                                "wait-until trace \"SexPop sex 1\"", "exit\n", script));
    const Played played = p.play(script.string());
    ASSERT_EQ(played.error, "");
    expectGolden(played.trace, "screens_sex_exit.trace");
    std::string why;
    // Read from the file once the play has ended, not through the app, so a value that was held
    // only in memory would fail here.
    const auto store = StoreFile::read(p.dataDir / "zemdoDB.db", why);
    ASSERT_TRUE(store) << why;
    EXPECT_EQ(store->scalar("sexState"), std::to_string(Pro::SEX_MAN));
}

TEST(ScreenPlay, OfflineTheTitleOpensNeitherOwnAdAndTakesItsButtonsAtOnce) {
    int zengamen = -1;
    // The flags start as true, the opposite of what is expected, so they can't pass unless inspect
    // has set them.
    bool ownAdUp = true, wallUp = true;
    Played first, second;
    // Both plays use the same inspect, so the captured values are those of the second play, while
    // the golden and the snapshots are checked on the first.
    for (Played* out : {&first, &second}) {
        ScreenPlay p;
        p.hosts = {};
        *out = p.play("offline_start.play", [&](Main& app) {
            zengamen = app.adManager->zengamenCnt;
            ownAdUp = app.adManager->_is_disp_jishaZengamen();
            wallUp = app.adManager->_is_disp_jishaWall();
        });
    }
    EXPECT_EQ(first.error, "");
    EXPECT_EQ(first.trace, second.trace);
    expectGolden(first.trace, "screens_offline_start.trace");
    EXPECT_EQ(first.trace.find("ad _start_jishaZengamen"), std::string::npos);
    EXPECT_EQ(first.trace.find("ad _start_jishaWall"), std::string::npos);
    EXPECT_EQ(zengamen, 0);
    EXPECT_FALSE(ownAdUp);
    EXPECT_FALSE(wallUp);
    EXPECT_NE(first.trace.find("TitleScene sex question"), std::string::npos);
    expectSnapshots(first);
}

TEST(ScreenPlay, StageSelectPlaysTheClearThenTheSwitchOnEffectBeforeTakingTaps) {
    int stat3 = -1, stat4 = -1, review = -1, stage = -1;
    // Stage 3 waits for its clear effect and stage 4 for its unlock effect. The play must move 3
    // from CLEAR_TAIKI to CLEAR and 4 from KAIHO_TAIKI to TAIKI; stages 1 and 2 are already
    // cleared, so taps on them would count if input were taken.
    auto seed = [](ScreenPlay& p) {
        p.seed([](Main& app) {
            seedProgress(app,
                         {{1, Tables::STEP_CLEAR, Tables::JUDGE_COMPLETE},
                          {2, Tables::STEP_CLEAR, Tables::JUDGE_BATSU},
                          {3, Tables::STEP_CLEAR_TAIKI, Tables::JUDGE_YURUSU},
                          {4, Tables::STEP_KAIHO_TAIKI, Tables::JUDGE_NONE}},
                         3, 0);
        });
    };
    auto played =
        playStable(seed, "select_effects.play", "screens_select_effects.trace", [&](Main& app) {
            stat3 = app.pro->getStageStatFlg(3);
            stat4 = app.pro->getStageStatFlg(4);
            review = app.so->data.get("reviewFlg").toInt();
            stage = app.pro->getStageSelectNo();
        });
    EXPECT_EQ(stat3, Tables::STEP_CLEAR);
    EXPECT_EQ(stat4, Tables::STEP_TAIKI);
    // Seeded as 0; the play in which the review opens leaves it at 100.
    EXPECT_EQ(review, 100);
    // The seed had stage 3 as the last one chosen, so 4 can only come from the tap.
    EXPECT_EQ(stage, 4);
    const auto& t = played.trace;
    const auto clear = t.find("SelectScene effect clear page 1");
    const auto keikou = t.find("sound play SE_KEIKOU");
    const auto kaiho = t.find("SelectScene effect kaiho page 1");
    const auto channel = t.find("sound play SE_TV_CHANNEL");
    const auto reviewOpen = t.find("SelectScene review open");
    ASSERT_NE(clear, std::string::npos);
    EXPECT_LT(clear, keikou);
    EXPECT_LT(keikou, kaiho);
    EXPECT_LT(kaiho, channel);
    EXPECT_LT(channel, reviewOpen);
    // npos is the largest size_t, so a missing line in the middle fails the comparison with the
    // line after it. The last one has no such follower: channel < npos would hold, so its presence
    // needs a check of its own.
    EXPECT_NE(reviewOpen, std::string::npos);
    // the two taps during the effects were dropped: only stage 4 was chosen
    EXPECT_EQ(t.find("SelectScene stage 1"), std::string::npos);
    EXPECT_EQ(t.find("SelectScene stage 2"), std::string::npos);
    EXPECT_NE(t.find("SelectScene stage 4"), std::string::npos);
    expectSnapshots(played);
}

TEST(ScreenPlay, DotSweepSlidesFromPageOneToElevenAndArrowsStepBack) {
    auto seed = [](ScreenPlay& p) {
        p.seed([](Main& app) {
            seedProgress(app,
                         {{1, Tables::STEP_CLEAR, Tables::JUDGE_YURUSU},
                          {2, Tables::STEP_TAIKI, Tables::JUDGE_NONE}},
                         1, 100);
        });
    };
    auto played = playStable(seed, "select_pages.play", "screens_select_pages.trace");
    const auto& t = played.trace;
    // These three look for the lines anywhere in the trace; their order is held by the golden.
    EXPECT_NE(t.find("SelectScene slide to 11"), std::string::npos);
    EXPECT_NE(t.find("SelectScene arrow refused on page 11"), std::string::npos);
    EXPECT_NE(t.find("SelectScene slide to 10"), std::string::npos);
    EXPECT_EQ(t.find("SelectScene stage 37"), std::string::npos) << "stage 37 is locked";
    expectSnapshots(played);
}

TEST(ScreenPlay, AfterStorySelectOffersOpenedStagesAndOpensTheWatchedOne) {
    int stage = -1, startState = -1, judge1 = -1;
    // One stage for each kind of state: stage 1 has one after-story seen, 2 has both, 3 is cleared
    // with none seen, and 4 is open but not cleared.
    auto seed = [](ScreenPlay& p) {
        p.seed([](Main& app) {
            seedProgress(app,
                         {{1, Tables::STEP_CLEAR, Tables::JUDGE_BATSU},
                          {2, Tables::STEP_CLEAR, Tables::JUDGE_COMPLETE},
                          {3, Tables::STEP_CLEAR, Tables::JUDGE_NONE},
                          {4, Tables::STEP_TAIKI, Tables::JUDGE_NONE}},
                         3, 100);
        });
    };
    auto played =
        playStable(seed, "after_select.play", "screens_after_select.trace", [&](Main& app) {
            stage = app.pro->getStageSelectNo();
            startState = app.pro->getStageStartState();
            judge1 = app.pro->getJudgeStatFlg(1);
        });
    // The seed chose stage 3, so this shows the change made by the after-story picked in the play.
    EXPECT_EQ(stage, 1);
    EXPECT_EQ(startState, Tables::JUDGE_YURUSU);
    // Seeded as BATSU; watching the YURUSU story adds the other half, which makes COMPLETE.
    EXPECT_EQ(judge1, Tables::JUDGE_COMPLETE) << "both after-stories of stage 1 now seen";
    // Stage 4 isn't cleared, so it must give no offer. The second check takes the first return to
    // SelectScene after stage 3's offer and wants it later than the start of GameScene. No return
    // at all gives npos and passes too, but a GameScene that never started fails, as nothing is
    // greater than npos.
    const auto& t = played.trace;
    EXPECT_EQ(t.find("offer stage 4"), std::string::npos);
    // (the play screen goes back to the stage select on its own: stage 1 has no stage set yet)
    EXPECT_GT(t.find("scene toScene SelectScene", t.find("offer stage 3")),
              t.find("scene start GameScene"))
        << "the back button is dropped while the offer is open";
    expectSnapshots(played);
}

}  // namespace
}  // namespace zemdo::test
