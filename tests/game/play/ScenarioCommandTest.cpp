// The scenario player's text commands, each on a row of its own in a talk of the test stage:
// what the row's preparation leaves (delay, hold, skip, the sound played at once) and after how
// many ticks its text starts; the markup of speeches; the reading of numbers and names in a tag
// cell; and an item given twice in one phase.

#include <gtest/gtest.h>

#include <string>

#include "StagePlay.h"
#include "backend/headless/HeadlessDriver.h"
#include "game/GameItemSlots.h"
#include "game/GameScenarioPlayer.h"
#include "game/GameScene.h"
#include "game/Main.h"
#include "game/common/TextWrite.h"
#include "game/mc/ItemWakuMC.h"
#include "game/pop/ItemPop.h"
#include "game/standin/StandinLogPop.h"
#include "runtime/display/TextField.h"

namespace zemdo::test {
namespace {

using P = GameScenarioPlayer;

// --- tag cells and speeches, read without a run

struct ReadCase {
    const char* name;
    const char* cell;
    // The word carries its underscore where the cell has one: "se_" on "se_BELL,delay24" leaves
    // BELL as the name.
    const char* word;
    // Zero stands both for a word that is absent and for one with no digits after it, so the
    // number alone does not tell the two apart.
    int number;
    // The name runs to the next comma or the end of the cell and may hold digits, so "item2x"
    // reads as number 2 but name "2x".
    const char* text;
};

class TagCell : public ::testing::TestWithParam<ReadCase> {};

// Both readers run on the same row, which pins how they differ: on "se_BELL,delay24" the word
// "se_" gives name BELL and number 0, as no digit follows it directly, while "delay" gives 24
// either way.
TEST_P(TagCell, TakesTheDigitsOrTheNameAfterTheWordsFirstOccurrence) {
    const auto& c = GetParam();
    EXPECT_EQ(P::numberAfter(c.cell, c.word), c.number);
    EXPECT_EQ(P::nameAfter(c.cell, c.word), c.text);
}

INSTANTIATE_TEST_SUITE_P(
    Cells, TagCell,
    ::testing::Values(ReadCase{"Delay", "delay24", "delay", 24, "24"},
                      ReadCase{"NoDigits", "delay", "delay", 0, ""},
                      ReadCase{"DigitsEndAtOtherCharacter", "item2x", "item", 2, "2x"},
                      ReadCase{"NameEndsAtComma", "se_BELL,delay24", "se_", 0, "BELL"},
                      ReadCase{"NumberAfterComma", "se_BELL,delay24", "delay", 24, "24"},
                      ReadCase{"NameToTheEnd", "bgm_SOTO_1", "bgm_", 0, "SOTO_1"},
                      ReadCase{"FirstOccurrenceOnly", "se_A,se_B", "se_", 0, "A"},
                      ReadCase{"Absent", "line", "delay", 0, ""}),
    [](const auto& row) { return std::string(row.param.name); });

struct BreakCase {
    const char* name;
    const char* speech;
    const char* converted;
};

class SpeechBreaks : public ::testing::TestWithParam<BreakCase> {};

// The two marks follow different rules: in "A##B##C" the second double hash stays as text, whereas
// "##A@B＠C" has both its half-width and its full-width at sign turned into carriage returns.
TEST_P(SpeechBreaks, FirstDoubleHashIsALineFeedAndEveryAtSignACarriageReturn) {
    EXPECT_EQ(P::kaigyo(GetParam().speech), GetParam().converted);
}

INSTANTIATE_TEST_SUITE_P(Speeches, SpeechBreaks,
                         ::testing::Values(BreakCase{"DoubleHashTwice", "A##B##C", "A\nB##C"},
                                           BreakCase{"AtSign", "A@B", "A\rB"},
                                           BreakCase{"FullWidthAtSign", "あ＠い", "あ\rい"},
                                           BreakCase{"Both", "##A@B＠C", "\nA\rB\rC"},
                                           BreakCase{"Plain", "こんにちは", "こんにちは"}),
                         [](const auto& row) { return std::string(row.param.name); });

// --- each command in a talk

struct CommandCase {
    const char* name;
    const char* cell;   // the row's tag cell, which is also the talk's tag
    int delay;          // textStartDelayMax after the row's preparation
    // A hold is separate from the delay: "item1" has a delay of 1 and a hold, and its text has
    // still not started after 80 ticks.
    bool hold;          // the text waits for an effect
    bool skip;          // the row is not shown
    // An empty string means that the sound is not checked, not that the row must be silent.
    const char* sound;  // played by the preparation, or ""
    int typedAfter;     // ticks until the window shows the row's text being typed; -1: not in 80
};

// Adds a block for each cell to the standard stage, under the cell's whole text as its tag, so
// setTalk() finds it by the same string, commas included. The plain second row gives a skipped
// command row somewhere to go.
PlayStage withTalks(const std::vector<std::string>& cells) {
    PlayStage s = PlayStage::standard();
    for (const auto& cell : cells)
        s.blocks.push_back(
            {cell, {{cell, "テスト", "命令の行です"}, {"line", "テスト", "次の行"}}});
    return s;
}

class TextCommand : public ::testing::TestWithParam<CommandCase> {};

// Reads what the preparation left before any tick, then counts ticks until typing starts. The
// values are carried out of the run and compared afterwards, once the run's own error has been
// ruled out.
TEST_P(TextCommand, PreparesTheRowAndStartsItsTextOnTime) {
    const auto& c = GetParam();
    StagePlay play(withTalks({c.cell}));
    play.seedPlayed();
    // No table row expects a delay of -1, so a body that stops early fails the comparison below
    // even where typedAfter is meant to be -1.
    int delay = -1, typedAfter = -1, index = -1;
    bool hold = false, skip = false;
    auto played = play.run([&](rt::headless::HeadlessDriver& driver, Main&, GameScene& scene) {
        // A failed ASSERT in the lambda leaves just the lambda; the test goes on after run() with
        // the start values above.
        ASSERT_TRUE(stepUntilTrace(driver, "GameScene step STEP_SCENARIO_1", 200));
        auto& player = scene.scenario();
        player.setTalk(c.cell);
        // These three are read straight after setTalk(), since a tick could already count the
        // delay down or release the hold.
        delay = player.getTextStartDelayMax();
        hold = player.getMesStopFlg();
        skip = player.getMesSkipFlg();
        // Rows with no delay are left untapped, because there the tap could act on the text itself
        // and spoil the count below.
        if (delay > 0) {
            player.nextTalk();  // a tap during a delay or hold does nothing
            EXPECT_EQ(player.getScenarioIndex(), 0);
            EXPECT_EQ(player.getTextStartDelayMax(), delay);
        }
        auto window = scene.child("_kaiwaWindowMC");
        // The state is looked at before the first step, so a row without a delay counts as 0 and
        // "delay24" as 24. With no start after 80 steps typedAfter keeps its -1.
        for (int t = 0; t <= 80; ++t) {
            if (t > 0) driver.step();
            // A started writer is not enough: the window must be visible, the delay used up and
            // the hold gone, or a text still waiting could be taken for one being typed.
            if (window->visible() && player.getTextStartDelayMax() == 0 &&
                !player.getMesStopFlg() && player.getTextWrite()->isStart()) {
                typedAfter = t;
                // The index is taken on the tick typing starts, as it tells which row is shown:
                // "mesSkip" prepares row 0 but types row 1.
                index = player.getScenarioIndex();
                break;
            }
        }
    });
    ASSERT_EQ(played.error, "");
    EXPECT_EQ(delay, c.delay);
    EXPECT_EQ(hold, c.hold);
    EXPECT_EQ(skip, c.skip);
    EXPECT_EQ(typedAfter, c.typedAfter);
    // Without a start the index was never read, so there is nothing to compare.
    if (typedAfter >= 0) {
        EXPECT_EQ(index, c.skip ? 1 : 0) << "a skipped row shows the next one";
    }
    // The sound is searched for from this talk's block line onward, so one played earlier, during
    // the opening for example, cannot satisfy the check.
    const auto talk = played.trace.find(std::string("GameScene block ") + c.cell);
    ASSERT_NE(talk, std::string::npos);
    if (*c.sound) {
        EXPECT_NE(played.trace.find(std::string("sound play ") + c.sound, talk), std::string::npos);
    }
}

// The pairs of similar rows mark the limits: "item1" holds for its dialog, while "item9" has no
// hold and moves to the next row after one tick. In "se_BELL,delay24" both commands take effect,
// the sound at once and the text at tick 24.
INSTANTIATE_TEST_SUITE_P(
    Commands, TextCommand,
    ::testing::Values(
        CommandCase{"Item", "item1", 1, true, true, "SE_ITEM_GET", -1},
        CommandCase{"ItemOutsideTheDialog", "item9", 1, false, true, "", 1},
        CommandCase{"Judge", "judge", 1, true, false, "", -1},
        CommandCase{"Large", "large", 0, false, false, "", 0},
        CommandCase{"UnknownWordIsAPlainLine", "lihgtStrat", 0, false, false, "", 0},
        CommandCase{"Se", "se_BELL", 0, false, false, "SE_BELL", 0},
        CommandCase{"SeStop", "seStop", 0, false, false, "", 0},
        CommandCase{"BgmStop", "bgmStop", 0, false, false, "", 0},
        CommandCase{"BgmRePlay", "bgmRePlay", 0, false, false, "", 0},
        CommandCase{"Bgm", "bgm_SOTO_1", 0, false, false, "", 0},
        CommandCase{"MesSkip", "mesSkip", 1, false, true, "", 1},
        CommandCase{"MesSkipWithMusic", "mesSkip,bgm_SOTO_1", 1, false, true, "", 1},
        CommandCase{"Delay", "delay24", 24, false, false, "", 24},
        CommandCase{"DelayZero", "delay0", 0, false, false, "", -1},
        // the guests' fades run only in the after-story: in a talk the text waits for them
        CommandCase{"KyakuExitWaitsOutsideTheAfterStory", "kyakuExit", 1, false, false, "", -1},
        CommandCase{"KyakuEnterWaitsOutsideTheAfterStory", "kyakuEnter", 1, false, false, "", -1},
        CommandCase{"OpEvent", "opEvent", 0, false, false, "", -1},
        CommandCase{"StageEvent", "stageEvent", 0, false, false, "", 0},
        CommandCase{"LightStartHoldsOutsideTheFirstBlock", "lightStart", 1, true, false, "", -1},
        CommandCase{"CartIn", "cartIn", 48, false, false, "SE_CASTER", 48},
        CommandCase{"Spotlight", "spotlight", 12, false, false, "SE_LIGHT", 12},
        CommandCase{"BellTimeHolds", "bellTime", 1, true, false, "SE_BELL", -1},
        CommandCase{"FadeIn", "fadeIn_12", 0, false, false, "", 0},
        CommandCase{"FadeOut", "fadeOut_12", 0, false, false, "", 0},
        // up by 1/6 (seven ticks: six sixths fall short of 1), six dark, down again (seven)
        CommandCase{"FadeWithPause", "fadeInOutStop_6", 1, true, false, "", 20},
        CommandCase{"BellAndDelay", "se_BELL,delay24", 24, false, false, "SE_BELL", 24},
        // two holds: the fade's end (16 ticks) releases them, the second tick of count follows
        CommandCase{"BellTimeReleasedByAFadeWithPause", "bellTime,fadeInOutStop_2", 2, true, false,
                    "SE_BELL", 17}),
    [](const auto& row) { return std::string(row.param.name); });

// --- markup and the log

TEST(TextMarkup, MarkedWordsAreColouredAndTheMarksVanishWhileAnUnpairedOneStays) {
    PlayStage stage = PlayStage::standard();
    // Three marks make one pair and one left over: the first two enclose the coloured word, and
    // the third has no partner.
    stage.blocks.push_back({"m_1", {{"m_1", "テスト", "この$合鍵$は$秘密"}}});
    StagePlay play(stage);
    play.seedPlayed();
    // The strings are copied out of the scene because the run ends, and its host with it, before
    // they are compared.
    std::string text, html, log;
    auto played = play.run([&](rt::headless::HeadlessDriver& driver, Main&, GameScene& scene) {
        ASSERT_TRUE(stepUntilTrace(driver, "GameScene step STEP_SCENARIO_1", 200));
        scene.scenario().setTalk("m_1");
        // The text is typed over time, so the field is read after 40 ticks rather than at once,
        // when it could still be incomplete.
        for (int t = 0; t < 40; ++t) driver.step();
        auto field = scene.child("_kaiwaWindowMC")->child<rt::TextField>("_kaiwaTxt");
        text = field->text();
        html = field->htmlText();
        log = scene.getLogPop()->getLogTxt();
    });
    ASSERT_EQ(played.error, "");
    EXPECT_EQ(text, "この合鍵は$秘密") << "the pair vanishes, the single mark stays";
    EXPECT_NE(html.find("EA3B65"), std::string::npos) << html;
    // The log differs from the window here: it drops the unpaired mark too, and puts the speaker
    // in brackets on a line of its own.
    EXPECT_NE(log.find("[テスト]\nこの合鍵は秘密\n"), std::string::npos) << log;
}

TEST(TextMarkup, ATalkPlayedTwiceInARowIsLoggedOnce) {
    PlayStage stage = PlayStage::standard();
    stage.blocks.push_back({"m_2", {{"m_2", "テスト", "一度だけ"}}});
    StagePlay play(stage);
    play.seedPlayed();
    std::string log;
    auto played = play.run([&](rt::headless::HeadlessDriver& driver, Main&, GameScene& scene) {
        ASSERT_TRUE(stepUntilTrace(driver, "GameScene step STEP_SCENARIO_1", 200));
        scene.scenario().setTalk("m_2");
        // No tick passes between the two calls, so the second repeats the talk while it is still
        // the latest one in the log.
        scene.scenario().setTalk("m_2");
        log = scene.getLogPop()->getLogTxt();
    });
    ASSERT_EQ(played.error, "");
    const auto first = log.find("一度だけ");
    ASSERT_NE(first, std::string::npos);
    // Searching again from one character past the first hit finds a second entry if there is one.
    EXPECT_EQ(log.find("一度だけ", first + 1), std::string::npos);
}

// --- an item given twice in one phase

TEST(ItemTwice, TheSecondGetFillsSlotTwoWithoutTheDialogAndHoldsUntilTheDialogCloses) {
    PlayStage stage = PlayStage::standard();
    // The item row stands between two speeches, so the talk can be seen held at index 1 and, once
    // released, at index 2.
    stage.blocks.push_back(
        {"g_1",
         {{"g_1", "テスト", "どうぞ"}, {"item1", "テスト", "-"}, {"line", "テスト", "以上"}}});
    StagePlay play(stage);
    play.seedPlayed();
    // Each start value is the opposite of what is expected below, so a run that stops early cannot
    // pass.
    bool firstShown = false, secondShown = true, heldAfterSecond = false,
         releasedAfterClose = false;
    int slot2 = -1;
    auto played = play.run([&](rt::headless::HeadlessDriver& driver, Main&, GameScene& scene) {
        ASSERT_TRUE(stepUntilTrace(driver, "GameScene step STEP_SCENARIO_1", 200));
        auto& player = scene.scenario();
        auto& pop = *scene.getItemPop();
        // Plays the talk up to its item row and reports whether the dialog is open two ticks
        // later. Closing is left to the caller, since the second time there is no open dialog to
        // close.
        auto giveAndClose = [&](bool& shown) {
            player.setTalk("g_1");
            player.nextTalk();  // completes the first line
            for (int t = 0; t < 20; ++t) driver.step();
            // The earlier call only finished the typing of row 0; it takes this second one to move
            // on to the item.
            player.nextTalk();  // the "item1" row
            for (int t = 0; t < 2; ++t) driver.step();
            shown = pop.isOpen();
        };
        giveAndClose(firstShown);
        for (int t = 0; t < 40; ++t) driver.step();
        // The dialog has to be closed before the talk is played again, or isOpen() would still
        // report the first opening.
        pop.onClose();
        for (int t = 0; t < 60; ++t) driver.step();
        giveAndClose(secondShown);
        slot2 = scene.items().getItemObj(2)->getItemNo();
        for (int t = 0; t < 60; ++t) driver.step();
        // Another 60 ticks have passed by now, which shows that time alone does not release the
        // hold.
        heldAfterSecond = player.getMesStopFlg();
        // The second get opened no dialog, so it is opened here from the item slots; closing it
        // then releases the waiting talk.
        scene.items().openItem1();
        for (int t = 0; t < 40; ++t) driver.step();
        pop.onClose();
        for (int t = 0; t < 40; ++t) driver.step();
        // Both parts are needed: the hold must be gone and the talk must have moved past the item
        // row to its last line.
        releasedAfterClose = !player.getMesStopFlg() && player.getScenarioIndex() == 2;
    });
    ASSERT_EQ(played.error, "");
    EXPECT_TRUE(firstShown);
    EXPECT_FALSE(secondShown) << "the dialog has shown item 1 in this phase";
    EXPECT_EQ(slot2, 1) << "the second item 1 went into slot 2";
    EXPECT_TRUE(heldAfterSecond);
    EXPECT_TRUE(releasedAfterClose);
    EXPECT_NE(played.trace.find("sound play SE_ITEM_GET"), std::string::npos);
}

}  // namespace
}  // namespace zemdo::test
