// Scripted plays of the play screen on the test stage: each trace equals its golden and is the
// same on a second run; the snapshots equal their committed pictures.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "StagePlay.h"
#include "backend/headless/HeadlessDriver.h"
#include "game/ButtonManager.h"
#include "game/GameItemSlots.h"
#include "game/GameJudgeStand.h"
#include "game/GameScene.h"
#include "game/Main.h"
#include "game/SelectScene.h"
#include "game/common/Pro.h"
#include "game/mc/ItemWakuMC.h"
#include "game/system/MyClickManager.h"
#include "game/system/SceneController.h"
#include "runtime/input/PointerEvent.h"
#include "support/HeadlessPlay.h"

namespace zemdo::test {
namespace {

// The tick of the first trace line containing `text` after position `from`, or -1.
int tickOf(const std::string& trace, const std::string& text, std::size_t from = 0) {
    // The tick is read off the start of the matching line: a match in "130 sound play SE_LOCK"
    // gives 130. Each line searched must therefore begin with a number and a space, as std::stoi
    // throws on text without digits.
    const auto at = trace.find(text, from);
    if (at == std::string::npos) return -1;
    // The line starts just after the last newline before the match. The trace's first line has
    // none before it, so it begins at 0.
    const auto lineStart = trace.rfind('\n', at);
    const auto begin = lineStart == std::string::npos ? 0 : lineStart + 1;
    return std::stoi(trace.substr(begin, trace.find(' ', begin) - begin));
}

TEST(GameScenePlay, TheTestStageFromTheTitleCardThroughTheBoxToTheVerdict) {
    int stat = -1, judgeStep = -1;
    // The callback copies the state into locals, because the app and the scene are handed only to
    // it and the checks come after the play.
    const StagePlayed first =
        playSceneTwice("test_stage.play", {}, [&](Main& app, GameScene& scene) {
            stat = app.pro->getStageStatFlg(1);
            judgeStep = scene.getJudgeStep();
        });
    ASSERT_EQ(first.error, "");
    expectGolden(first.trace, "play_test_stage.trace");
    const auto& t = first.trace;
    // the light sequence: "SE_LIGHT" 24, 9, 9 and 9 ticks apart from the start of the lights
    std::vector<int> steps{tickOf(t, "GameScene light step 2")};
    // Each search resumes one character past the last hit, and tickOf started at a hit reads that
    // hit's own line. The list holds the lights' start plus the first four sounds: a start at tick
    // 100 should give 100, 124, 133, 142, 151.
    for (auto at = t.find("sound play SE_LIGHT"); steps.size() < 5 && at != std::string::npos;
         at = t.find("sound play SE_LIGHT", at + 1))
        steps.push_back(tickOf(t, "sound play SE_LIGHT", at));
    // Guards the indexing below, which would run past the end if fewer than four sounds were
    // played.
    ASSERT_EQ(steps.size(), 5u);
    EXPECT_EQ(steps[1] - steps[0], 24);
    EXPECT_EQ(steps[2] - steps[1], 9);
    EXPECT_EQ(steps[3] - steps[2], 9);
    EXPECT_EQ(steps[4] - steps[3], 9);
    // the drop on the target: +8 the check, +32 the unlock with "SE_LOCK"
    const auto used = t.find("GameScene drop used");
    // The position must be real before it serves as the starting point of the searches below.
    ASSERT_NE(used, std::string::npos);
    EXPECT_NE(t.find("GameScene drop returned"), std::string::npos);
    const int drop = tickOf(t, "GameScene drop used");
    // Searching from the used drop skips any earlier solve or lock sound. A drop at tick 500 needs
    // the solve at 508 and the sound at 532; a missing line gives -1, so the difference turns
    // negative and fails.
    EXPECT_EQ(tickOf(t, "GameScene box solved", used) - drop, 8);
    EXPECT_EQ(tickOf(t, "sound play SE_LOCK", used) - drop, 32);
    EXPECT_EQ(stat, Tables::STEP_CLEAR_TAIKI) << "the opening is recorded";
    EXPECT_EQ(judgeStep, GameJudgeStand::JUDGE_STEP_BTN_IN) << "the stand rises";
    expectPlaySnapshots(first);
}

TEST(GameScenePlay, ANewPlayersFirstStagePlaysTheOpeningAndHaltsOnTheTutorialPanel) {
    // Both start as the opposite of what is expected, so a callback that never ran fails the
    // checks.
    bool menuShown = true, headerShown = false;
    StagePlayed first;
    {
        // The new player's state is seeded before the play starts. The block ends the StagePlay's
        // life before the checks, which use only the values taken out of it.
        StagePlay play;
        play.seedNewPlayer();
        first = play.playScene("tutorial.play", [&](Main&, GameScene& scene) {
            menuShown = scene.child("_menuBtn")->visible();
            headerShown = scene.child("_headerMC")->visible();
        });
    }
    ASSERT_EQ(first.error, "");
    expectGolden(first.trace, "play_tutorial.trace");
    const auto& t = first.trace;
    // The search for "scenario_1" cannot stop at "scenario_-1", since the character after the
    // underscore differs.
    EXPECT_LT(t.find("GameScene step STEP_OP_START"), t.find("GameScene block scenario_-1"));
    EXPECT_LT(t.find("GameScene step STEP_OP_END"), t.find("GameScene block scenario_1"));
    // The newline ends the match at "panel"; without it the search would also accept the "panel
    // closed" line.
    const auto panel = t.find("GameScene tutorial panel\n");
    const auto closed = t.find("GameScene tutorial panel closed");
    ASSERT_NE(panel, std::string::npos);
    ASSERT_NE(closed, std::string::npos);
    // The search covers the whole trace, so a dialog opened while the panel was still up would be
    // found before `closed` and fail.
    EXPECT_GT(t.find("GameScene box dialog open"), closed)
        << "the work button tapped while the panel was up did nothing";
    EXPECT_FALSE(menuShown) << "no menu button anywhere on the first stage";
    EXPECT_TRUE(headerShown) << "the header comes back after the opening";
    expectPlaySnapshots(first);
}

// How often `text` occurs in the trace.
std::size_t count(const std::string& trace, const std::string& text) {
    std::size_t n = 0;
    // Moving on by one character counts overlapping matches too: "aa" occurs twice in "aaa".
    for (auto at = trace.find(text); at != std::string::npos; at = trace.find(text, at + 1)) ++n;
    return n;
}

TEST(GameScenePlay, TheBubbleAsksForTheTalkAwayFromTheGuest) {
    const StagePlayed first = playSceneTwice("bubble_tap.play");
    ASSERT_EQ(first.error, "");
    expectGolden(first.trace, "play_bubble_tap.trace");
    const auto& t = first.trace;
    // the bubble's middle, right of the guest's touch area (x 170 to 470)
    const auto tap = t.find("script tap 510,205");
    ASSERT_NE(tap, std::string::npos);
    const auto talk = t.find("GameScene block talk_1_1");
    ASSERT_NE(talk, std::string::npos);
    // This is the trace's first start of the talk, so one begun before the tap would fail here.
    EXPECT_GT(talk, tap);
    // The sound is searched from the tap onward, so an earlier SE_MES cannot stand in for the
    // tap's own.
    EXPECT_EQ(tickOf(t, "GameScene block talk_1_1"), tickOf(t, "sound play SE_MES", tap))
        << "with the tap sound";
    const auto release = t.find("script release");
    ASSERT_NE(release, std::string::npos);
    // A second block begun while the finger was still down would lie before the release.
    EXPECT_GT(t.find("GameScene block talk_1_2"), release);
}

TEST(GameScenePlay, TheMenuGivesBackThePuzzleButtonsAfterTheCutInAndAfterATalk) {
    bool hint = false, slot = false, work = false;
    const StagePlayed first = playSceneTwice("menu_roads.play", {}, [&](Main&, GameScene& scene) {
        hint = scene.child("_hintBtn")->visible();
        slot = scene.child("_item1MCAnime")->visible();
        work = scene.child("_sagyoBtn")->visible();
    });
    ASSERT_EQ(first.error, "");
    expectGolden(first.trace, "play_menu_roads.trace");
    const auto& t = first.trace;
    EXPECT_EQ(count(t, "GameScene menu open"), 2u);
    EXPECT_EQ(count(t, "GameScene menu close"), 2u);
    EXPECT_EQ(count(t, "GameScene box dialog open"), 2u) << "the work button answered each time";
    // each menu stood open across the step change into the puzzle phase
    const std::string puzzle = "GameScene step STEP_NAZOTOKI\n";
    // From the first close on, each search starts at the previous find. A missing link passes npos
    // along, so the one check on `close2` also covers `close1` and `open2`.
    const auto open1 = t.find("GameScene menu open"), close1 = t.find("GameScene menu close");
    const auto open2 = t.find("GameScene menu open", close1);
    const auto close2 = t.find("GameScene menu close", open2);
    ASSERT_NE(close2, std::string::npos);
    // Each is the first entry into the puzzle phase after a menu opened; lying before that menu's
    // close proves the step changed under the open menu.
    const auto cutIn = t.find(puzzle, open1), talkEnd = t.find(puzzle, open2);
    EXPECT_LT(cutIn, close1);
    EXPECT_LT(talkEnd, close2);
    EXPECT_NE(t.find("GameScene box dialog open", close1), std::string::npos);
    EXPECT_NE(t.find("GameScene box dialog open", close2), std::string::npos);
    EXPECT_TRUE(hint);
    EXPECT_TRUE(slot);
    EXPECT_TRUE(work);
    expectPlaySnapshots(first);
}

// A click's press and release reach the game in one turn; the guest and the dialogs' buttons
// answer it as soon as they answer a tap (its third tick).
TEST(GameScenePlay, QuickClicksStartTheTalkAndWorkTheDialogButtons) {
    const StagePlayed first = playSceneTwice("quick_click.play");
    ASSERT_EQ(first.error, "");
    expectGolden(first.trace, "play_quick_click.trace");
    const auto& t = first.trace;
    struct Step {
        const char* click;
        const char* answer;
    };
    for (const Step& s : {Step{"script click 320,450", "GameScene block talk_1_1"},  // the guest
                          Step{"script click 320,855", "sound play SE_MES"},  // the item's close
                          Step{"script click 320,750", "GameScene box dialog open"},  // work
                          Step{"script click 120,995", "HakoPop close"}}) {  // the box's return
        const auto click = t.find(s.click);
        ASSERT_NE(click, std::string::npos) << s.click;
        // Searched from the click on, so the same sound or dialog earlier in the play does not
        // count as the answer.
        const auto answer = t.find(s.answer, click);
        ASSERT_NE(answer, std::string::npos) << s.answer << " after " << s.click;
        // A click on tick 200 must be answered by tick 203.
        EXPECT_LE(tickOf(t, s.answer, click) - tickOf(t, s.click), 3) << s.answer;
    }
    // the talk ran to its end once the item dialog had closed
    EXPECT_NE(t.find("GameScene step STEP_NAZOTOKI\n", t.find("script click 320,855")),
              std::string::npos);
}

// Every listener the screen's parts set on their clips is gone once the screen has been left,
// while the clips themselves are still alive (held here).
TEST(GameScenePlay, LeavingTheScreenTakesOffEveryListenerOfItsParts) {
    // The three ways a part can listen: through the click manager, through the button manager, or
    // by a release listener on the clip itself. `listens` asks the matching one.
    enum class Kind { Tap, Button, Release };
    // The shared pointer keeps the clip alive after the scene lets go of it, so it can still be
    // asked about its listeners.
    struct Held {
        const char* what;
        Kind kind;
        std::shared_ptr<rt::Clip> clip;
    };
    auto listens = [](Main& app, const Held& h) {
        switch (h.kind) {
            case Kind::Tap:
                return app.myClickManager->hitCheck(h.clip);
            case Kind::Button:
                return app.buttonManager->hitAreaOf(h.clip) != nullptr;
            case Kind::Release:
                return h.clip->hasListener(rt::PointerEventType::Release);
        }
        return false;
    };
    // Declared before `play` and so destroyed after it: the clips outlast the whole app.
    std::vector<Held> held;
    std::vector<std::string> before, after;
    bool left = false;
    StagePlay play;
    play.run([&](rt::headless::HeadlessDriver& driver, Main& app, GameScene& scene) {
        auto judge = scene.child("_judge");
        held = {{"text window", Kind::Tap, scene.child("_kaiwaWindowMC")},
                {"box tap area", Kind::Tap, scene.child("_sagyoHakoHitAreaMC")},
                {"slot 1", Kind::Button, scene.items().getItemObj(1)},
                {"slot 2", Kind::Button, scene.items().getItemObj(2)},
                {"work button", Kind::Button, scene.child("_sagyoBtn")},
                {"forgive button", Kind::Release, judge->child("_yurusuBtn")},
                {"guilty button", Kind::Release, judge->child("_batsuBtn")}};
        // Each part must be listening first, or finding no listener afterwards would prove
        // nothing. The names are collected so that a failure tells which part it was.
        for (const auto& h : held)
            if (!listens(app, h)) before.push_back(h.what);
        app.sceneController->toScene(SelectScene::cls());
        // The second round waits until the next scene's start is traced, within the limit of 120.
        // From here on only `app` and the held clips are used, not `scene`.
        left = stepUntilTrace(driver, "scene start SelectScene", 120);
        for (const auto& h : held)
            if (listens(app, h)) after.push_back(h.what);
    });
    // Without the scene change, `after` would describe a screen that is still up.
    ASSERT_TRUE(left);
    // An empty list would pass both comparisons below without checking a single part.
    ASSERT_EQ(held.size(), 7u);
    EXPECT_EQ(before, std::vector<std::string>{}) << "not listening while the screen was up";
    EXPECT_EQ(after, std::vector<std::string>{}) << "still listening after the screen was left";
}

}  // namespace
}  // namespace zemdo::test
