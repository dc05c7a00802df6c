// Bad input on the play screen: a stage without its stage set or its box goes back to the stage
// select and keeps the stored progress; a talk block that is missing ends at once; neither hangs
// the step machine. The menu opened and closed in each step, also across a step change, gives
// the buttons back as the step shows them and leaves no dialog behind.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <variant>

#include "StagePlay.h"
#include "backend/headless/HeadlessDriver.h"
#include "backend/headless/PlayScript.h"
#include "backend/headless/ScriptRunner.h"
#include "game/GameScenarioPlayer.h"
#include "game/GameScene.h"
#include "game/Main.h"
#include "game/Tables.h"
#include "game/common/Pro.h"
#include "game/pop/HakoPop.h"
#include "game/pop/MenuPop.h"
#include "runtime/library/Library.h"
#include "support/TestStage.h"

namespace zemdo::test {
namespace {

// Runs the whole play screen headless and checks that it gets out of states it cannot serve. Each
// test sets up a StagePlay, then hands run a body that steps the driver while the scene is alive;
// what is to be checked is copied into locals there and compared after run has returned. The
// missing-content cases register classes that answer null before the screen is built, and the
// missing talk is asked for in mid-play. The menu cases bring the scene to a given step, open the
// menu, let something happen beneath it, close it and compare the buttons with the table.
struct MissingCase {
    const char* name;
    bool stageSet;  // stage 2 gets the test stage set (never a box)
};

class MissingContent : public ::testing::TestWithParam<MissingCase> {};

TEST_P(MissingContent, GoesBackToTheStageSelectKeepingTheProgress) {
    StagePlay play;
    // Stage 1 is stored as cleared before the failing stage 2 is entered, so there is some
    // progress that could be lost. It is read again once the stage select has started.
    play.seedPlayed([](Main& app) { app.pro->changeStageStat(1, Tables::STEP_CLEAR); });
    play.selectNo = 2;
    // Every stage has its set now: without one, the class answers null as a missing one would.
    const bool stageSet = GetParam().stageSet;
    // Exactly one thing is missing in each case. With stageSet false the stage set's class gives
    // null; with it true the set is a TestStage and the box class gives null. The box is dealt
    // with first, since the function returns early when the set's class is already registered.
    play.prepare = [stageSet](rt::Library& library) {
        const std::string tag = "stage.STAGE_ANIME";
        // Every stage has its box too: the set's case gets a box class that answers null.
        if (stageSet && !library.classes().hasClass("hako.HAKO_ANIME"))
            library.classes().registerClass("hako.HAKO_ANIME",
                                            [] { return std::shared_ptr<rt::DisplayObject>(); });
        if (library.classes().hasClass(tag)) return;
        if (stageSet)
            library.classes().registerClass(tag, [] { return std::make_shared<TestStage>(); });
        else
            library.classes().registerClass(tag, [] { return std::shared_ptr<TestStage>(); });
    };
    int stage1 = -1;
    // Starts false, so the test also fails if the function given as after never runs.
    bool select = false;
    play.after = [&](rt::headless::HeadlessDriver& driver, Main& app) {
        select = stepUntilTrace(driver, "scene start SelectScene", 80);
        stage1 = app.pro->getStageStatFlg(1);
    };
    // The body is empty because the screen is expected to be gone before a body could use it; the
    // error text reported by run is itself the expected result.
    auto played = play.run([](rt::headless::HeadlessDriver&, Main&, GameScene&) {});
    EXPECT_EQ(played.error, "the play screen is not the current screen") << "it left at once";
    EXPECT_NE(played.trace.find("GameScene stage 2 ANIME\n"), std::string::npos);
    // Together with the stage line above, this shows that stage 2 was entered and then left before
    // its first step, not merely that the play never got there.
    EXPECT_EQ(played.trace.find("GameScene step"), std::string::npos) << "no step ever ran";
    EXPECT_TRUE(select);
    EXPECT_EQ(stage1, Tables::STEP_CLEAR) << "the stored progress is kept";
}

INSTANTIATE_TEST_SUITE_P(Stages, MissingContent,
                         ::testing::Values(MissingCase{"NoStageSet", false},
                                           MissingCase{"StageSetWithoutBox", true}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(MissingBlock, AMissingTalkEndsOnTheNextTickBackInThePuzzlePhase) {
    StagePlay play;
    play.seedPlayed();
    int step = -1;
    auto played = play.run([&](rt::headless::HeadlessDriver& driver, Main&, GameScene& scene) {
        ASSERT_TRUE(stepUntilTrace(driver, "GameScene step STEP_SCENARIO_1", 200));
        // The talk is asked for while the first block is still running in STEP_SCENARIO_1. Finding
        // STEP_NAZOTOKI three ticks later therefore proves that the step machine moved on and did
        // not wait for a block that cannot end.
        scene.scenario().setTalk("talk_1_9");
        for (int t = 0; t < 3; ++t) driver.step();
        step = scene.getStageStat();
    });
    ASSERT_EQ(played.error, "");
    EXPECT_EQ(step, GameScene::STEP_NAZOTOKI);
}

// --- the menu in each step

std::string runScript(rt::headless::HeadlessDriver& driver, const std::string& text) {
    // Gives back the error's description, or an empty string when the script ran through. Callers
    // compare with "" so that a failure prints what went wrong, for a script that does not parse
    // as well as for one that fails while running.
    auto parsed = rt::headless::PlayScript::parse(text, "inline");
    if (auto* e = std::get_if<rt::headless::ScriptError>(&parsed)) return e->describe();
    rt::headless::ScriptRunner runner(driver, [](const std::string&) {});
    auto err = runner.run(std::get<rt::headless::PlayScript>(parsed));
    return err ? err->describe() : std::string();
}

// Where the menu is opened.
enum class Reach { FirstBlock, CutIn, Puzzle, Talk, SecondBlock, AfterStory };
// What happens while it is open.
enum class Under { Nothing, BlockEnds, TalkEnds, GuestTapped, BoxTapped };

// One row: where the menu is opened, what happens under it, and what the scene must show once it
// is closed. The step is the one reached at the end, which may differ from the one the menu was
// opened in.
struct MenuCase {
    const char* name;
    Reach reach;
    Under under;
    int step;  // when the menu has closed
    // Whether each button is visible after closing, in the order the rows list them. A talk has
    // true, true, false, false: hint and talk log shown, slot 1 and the work button hidden.
    bool hint, log, slot, work;
};

class MenuInEachStep : public ::testing::TestWithParam<MenuCase> {};

// Opening and closing tap the same button, and only the trace waited for tells them apart. The two
// scripts therefore have to be run in turn, starting with the menu closed.
constexpr const char* OPEN_MENU =
    "tap GameScene/_menuBtn\nwait-until trace \"GameScene menu open\" 4\nwait 20\n";
constexpr const char* CLOSE_MENU =
    "tap GameScene/_menuBtn\nwait-until trace \"GameScene menu close\" 4\nwait 20\n";

TEST_P(MenuInEachStep, ClosingShowsTheButtonsAsTheStepShowsThem) {
    const auto& c = GetParam();
    StagePlay play;
    play.seedPlayed();
    // The after-story is reached from a stored state, not by playing up to it, so the state has to
    // be set before run builds the screen.
    if (c.reach == Reach::AfterStory) play.startState = Tables::JUDGE_YURUSU;
    struct Seen {
        int step = -1;
        bool hint = false, log = false, slot = false, work = false;
    } first, again;
    // These start as the opposite of what is expected at the end, so a body that stops early
    // cannot leave values that pass.
    bool menuOpen = true, menuTouchable = false;
    int menuFrame = 0;
    auto played = play.run([&](rt::headless::HeadlessDriver& driver, Main&, GameScene& scene) {
        auto steps = [&](int n) {
            for (int t = 0; t < n; ++t) driver.step();
        };
        // Ends the first block by hand and gives the cut-in, STEP_NAZOTOKI_START, 60 ticks to pass
        // into the puzzle phase. The puzzle, talk, and second-block cases all build on this.
        auto puzzle = [&] {
            ASSERT_TRUE(stepUntilTrace(driver, "GameScene step STEP_SCENARIO_1", 200));
            scene.scenario().kaiwaEnd();
            steps(60);
            ASSERT_EQ(scene.getStageStat(), GameScene::STEP_NAZOTOKI);
        };
        switch (c.reach) {
            case Reach::FirstBlock:
                ASSERT_TRUE(stepUntilTrace(driver, "GameScene step STEP_SCENARIO_1", 200));
                break;
            case Reach::CutIn:
                ASSERT_TRUE(stepUntilTrace(driver, "GameScene step STEP_SCENARIO_1", 200));
                scene.scenario().kaiwaEnd();
                // Stops as soon as the cut-in begins, so the menu is opened inside it. The cut-in
                // is over by the time the menu closes, which is why this row expects
                // STEP_NAZOTOKI.
                ASSERT_TRUE(stepUntilTrace(driver, "GameScene step STEP_NAZOTOKI_START", 4));
                break;
            case Reach::Puzzle:
                puzzle();
                break;
            case Reach::Talk:
                puzzle();
                ASSERT_EQ(runScript(driver,
                                    "tap GameScene/_gameAreaMC/STAGE_TEST/_kyaku1HitAreaMC\n"
                                    "wait-until trace \"GameScene block talk_1_1\" 4\n"),
                          "");
                break;
            case Reach::SecondBlock:
                puzzle();
                // Setting the flag replaces solving the box. The scene picks it up by itself and
                // goes from the puzzle phase to the block scenario_2.
                scene.getHakoPop()->clearDentatuFlg = 1;  // as its complete button reports
                ASSERT_TRUE(stepUntilTrace(driver, "GameScene block scenario_2", 80));
                break;
            case Reach::AfterStory:
                ASSERT_TRUE(stepUntilTrace(driver, "GameScene block scenario_3", 200));
                steps(60);  // the after-story's fade-in
                break;
        }
        ASSERT_EQ(runScript(driver, OPEN_MENU), "");
        switch (c.under) {
            case Under::Nothing:
                break;
            case Under::BlockEnds:
            case Under::TalkEnds:
                // The step changes while the menu is open. A menu that put back the buttons it
                // found on opening would fail: the first block shows only the talk log, but the
                // puzzle phase that follows shows all four.
                scene.scenario().kaiwaEnd();
                steps(60);
                break;
            case Under::GuestTapped:
                // the guest's left half: the open menu covers the right one
                ASSERT_EQ(
                    runScript(driver,
                              "tap 220,450\nwait-until trace \"GameScene block talk_1_1\" 4\n"),
                    "");
                break;
            case Under::BoxTapped:
                // the box on the cart, left of the open menu; the box dialog then covers the
                // menu button, and its return button (left of the menu) closes it first
                ASSERT_EQ(runScript(driver,
                                    "tap 270,580\nwait-until trace \"HakoPop open end\" 40\n"
                                    "tap 120,995\nwait-until trace \"HakoPop close\" 4\n"
                                    "wait 20\n"),
                          "");
                break;
        }
        ASSERT_EQ(runScript(driver, CLOSE_MENU), "");
        // Reads the buttons from the scene's own children, so it tests what is displayed and not
        // what the step is supposed to show. It serves both rounds, which keeps them comparable
        // field by field.
        auto look = [&](Seen& seen) {
            seen.step = scene.getStageStat();
            seen.hint = scene.child("_hintBtn")->visible();
            seen.log = scene.child("_logBtn")->visible();
            seen.slot = scene.child("_item1MCAnime")->visible();
            seen.work = scene.child("_sagyoBtn")->visible();
        };
        look(first);
        menuOpen = scene.getMenuPop()->isOpen();
        menuFrame = scene.child("_menuBtn")->currentFrame();
        menuTouchable = scene.child("_menuBtn")->mouseEnabled();
        // a second round in the same step gives the same buttons back
        ASSERT_EQ(runScript(driver, std::string(OPEN_MENU) + CLOSE_MENU), "");
        look(again);
    });
    // Asserted first, because after a failed run the values below were never filled in and their
    // messages would mislead.
    ASSERT_EQ(played.error, "");
    // Steps are compared by name so that a failure prints the step names in place of bare numbers.
    EXPECT_EQ(GameScene::stepName(first.step), GameScene::stepName(c.step));
    EXPECT_EQ(first.hint, c.hint) << "hint button";
    EXPECT_EQ(first.log, c.log) << "talk-log button";
    EXPECT_EQ(first.slot, c.slot) << "slot 1";
    EXPECT_EQ(first.work, c.work) << "work button";
    EXPECT_FALSE(menuOpen);
    EXPECT_EQ(menuFrame, 1);
    EXPECT_TRUE(menuTouchable);
    // The second round is held against the first, not against the table, so it checks only that
    // opening and closing again changes nothing.
    EXPECT_EQ(again.step, first.step);
    EXPECT_EQ(again.hint, first.hint);
    EXPECT_EQ(again.log, first.log);
    EXPECT_EQ(again.slot, first.slot);
    EXPECT_EQ(again.work, first.work);
}

constexpr int NAZOTOKI = GameScene::STEP_NAZOTOKI;
constexpr int TALK = GameScene::STEP_TALK;

// Rows that differ only in what happens under the menu show the rule: from the puzzle phase, a
// tapped guest leaves the scene in STEP_TALK with slot and work button hidden, while the box,
// opened and closed again, leaves it in STEP_NAZOTOKI with all four shown.
INSTANTIATE_TEST_SUITE_P(
    Steps, MenuInEachStep,
    ::testing::Values(
        MenuCase{"FirstBlock", Reach::FirstBlock, Under::Nothing, GameScene::STEP_SCENARIO_1, false,
                 true, false, false},
        MenuCase{"FirstBlockThroughTheCutIn", Reach::FirstBlock, Under::BlockEnds, NAZOTOKI, true,
                 true, true, true},
        MenuCase{"CutIn", Reach::CutIn, Under::Nothing, NAZOTOKI, true, true, true, true},
        MenuCase{"PuzzlePhase", Reach::Puzzle, Under::Nothing, NAZOTOKI, true, true, true, true},
        MenuCase{"PuzzlePhaseIntoATalk", Reach::Puzzle, Under::GuestTapped, TALK, true, true, false,
                 false},
        MenuCase{"Talk", Reach::Talk, Under::Nothing, TALK, true, true, false, false},
        MenuCase{"TalkThatEnds", Reach::Talk, Under::TalkEnds, NAZOTOKI, true, true, true, true},
        MenuCase{"PuzzlePhaseIntoTheBox", Reach::Puzzle, Under::BoxTapped, NAZOTOKI, true, true,
                 true, true},
        MenuCase{"SecondBlock", Reach::SecondBlock, Under::Nothing, GameScene::STEP_SCENARIO_2,
                 false, true, false, false},
        MenuCase{"AfterStory", Reach::AfterStory, Under::Nothing, GameScene::STEP_SCENARIO_3, false,
                 true, false, false}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace zemdo::test
