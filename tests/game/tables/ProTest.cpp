// Play data: first run and load, the fill of the per-stage arrays, tutorial and unlock rules,
// verdicts, analytics event names, the once-a-tick flush, screen fit, sex and sound switches.
//
// Sections: first run and load · unlock rules · verdicts and events · flush · small rules

#include <gtest/gtest.h>

#include <ostream>

#include "PlayWorld.h"
#include "runtime/display/Clip.h"
#include "runtime/display/ClipDef.h"

namespace zemdo {
namespace {

using test::PlayWorld;
using Steps = std::vector<int>;

// One-letter names keep the step lists below readable as rows: each cell is one stage, and the
// first cell is stage 1.
constexpr int L = Tables::STEP_MIKAIHO;
constexpr int U = Tables::STEP_KAIHO_TAIKI;
constexpr int P = Tables::STEP_TAIKI;
constexpr int O = Tables::STEP_CLEAR_TAIKI;
constexpr int C = Tables::STEP_CLEAR;

// A store as an earlier run left it: scalars and array cells come back as text.
rt::Array textArray(const Steps& cells) {
    // Slot 0 is filler, so a stage number indexes the array directly. The list {C, P} becomes
    // three cells, with stage 1 at index 1 and stage 2 at index 2.
    rt::Array a;
    a.push(rt::Value("0"));
    for (int c : cells) a.push(rt::Value(std::to_string(c)));
    return a;
}

// Call this before makePro, because createPlayData reads the store as it stands. The steps are
// fitted to stageCount: a shorter list is filled up with locked stages and a longer one is cut.
// Tests then erase or overwrite single keys to get the store they need.
void storeProgress(rt::Map& store, const Steps& steps, int tutorial, int stageCount = 43) {
    Steps padded = steps;
    padded.resize(static_cast<std::size_t>(stageCount), L);
    Steps zeros(static_cast<std::size_t>(stageCount), 0);
    store.set("ini", "1");
    store.set("iniStage", "1");
    store.set("updateUserFlg", "1");
    store.set("lastStageMax", std::to_string(stageCount));
    store.set("tutorial", std::to_string(tutorial));
    store.set("sexState", "1");
    store.set("afterFreeStock", "3");
    store.set("stageStatArr", textArray(padded));
    store.set("judgeStatArr", textArray(zeros));
    store.set("tohyoStatArr", textArray(zeros));
    store.set("hintKaihoArr", textArray(zeros));
    store.set("anserKaihoArr", textArray(zeros));
}

// Reads back through the getter, which counts stages from 1, into a list that counts from 0. Call
// it after addToPlayData, since createPlayData alone does not fill the per-stage arrays.
Steps steps(const Pro& pro, int count) {
    Steps out;
    for (int n = 1; n <= count; ++n) out.push_back(pro.getStageStatFlg(n));
    return out;
}

// ------------------------------------------------------------------ first run and load

TEST(ProLoad, AFreshInstallStartsOnTheNewOrderWithStageOnePlayable) {
    // The store is left empty, which is what makes this a first run. The marks, the free stock and
    // the single flush are already there after createPlayData; the stage steps are checked only
    // after addToPlayData.
    PlayWorld w;
    Pro& pro = w.makePro();
    EXPECT_EQ(w.store.get("ini").toInt(), 1);
    EXPECT_EQ(w.store.get("updateUserFlg").toInt(), 1);
    EXPECT_EQ(w.store.get("afterFreeStock").toInt(), 3);
    EXPECT_EQ(w.flushes, 1);
    EXPECT_TRUE(pro.isUpdateUser());
    EXPECT_EQ(pro.getTutorialFlg(), Pro::TUTORIAL_1);
    EXPECT_EQ(w.switches, (std::vector<std::string>{"music on", "effects on"}));
    pro.addToPlayData();
    EXPECT_EQ(steps(pro, 4), (Steps{P, L, L, L}));
    EXPECT_EQ(pro.getStageStatFlg(43), L);
    EXPECT_EQ(w.store.get("iniStage").toInt(), 1);
}

// The store counts 40 stages, fewer than the tables have, so the fill has to add three and raise
// lastStageMax to 43.
TEST(ProLoad, AStoreOfAnEarlierVersionGainsTheNewStagesAndKeepsTheOldOrder) {
    PlayWorld w;
    storeProgress(w.store, Steps(40, C), Pro::TUTORIAL_END, 40);
    // With the mark missing from a store that already has progress, the load writes 0 and keeps
    // the old order. An empty store gets 1 instead.
    w.store.erase("updateUserFlg");
    w.store.set("soundBgmFlg", "0");
    w.store.set("soundSeFlg", "1");
    Pro& pro = w.makePro();
    EXPECT_FALSE(pro.isUpdateUser());
    EXPECT_EQ(w.store.get("updateUserFlg").toInt(), 0);
    EXPECT_EQ(w.switches, (std::vector<std::string>{"music off", "effects on"}));
    pro.addToPlayData();
    // Stages 41 to 43 come in locked; the unlock rule then runs once.
    EXPECT_EQ(pro.getStageStatFlg(40), C);
    // All 40 old stages are cleared, so nothing is waiting to be opened and the one unlock run has
    // room for all three new stages.
    EXPECT_EQ(steps(pro, 43).back(), U);
    EXPECT_EQ(pro.getStageStatFlg(41), U);
    EXPECT_EQ(pro.getStageStatFlg(42), U);
    EXPECT_EQ(w.store.get("lastStageMax").toInt(), 43);
    // The event name is the outward sign of the order: an old-order install sends it without the
    // -R part.
    pro.setSelectStageNo(41, Tables::JUDGE_NONE);
    pro.setStageClearFlg();
    EXPECT_EQ(w.events, (std::vector<std::string>{"StageClear 41"}));
}

TEST(ProLoad, AStoreWithoutVoteMarksGetsThemAllUnvoted) {
    PlayWorld w;
    storeProgress(w.store, {C, P}, Pro::TUTORIAL_END);
    // Only this key is removed, so the rest of the progress must come through the fill unchanged.
    w.store.erase("tohyoStatArr");
    Pro& pro = w.makePro();
    pro.addToPlayData();
    // A fatal check, because the next line reads the value as an array. Index 43 is the last
    // stage, so the new array must cover all of them.
    ASSERT_TRUE(w.store.get("tohyoStatArr").isArray());
    EXPECT_EQ(w.store.get("tohyoStatArr").asArray().get(43).toInt(), 0);
    // The store already counts 43 stages, so none are added and no unlock runs: stage 3 stays
    // locked although the tutorial is over.
    EXPECT_EQ(steps(pro, 3), (Steps{C, P, L}));
    const int before = w.flushes;
    // Calls the play data's tick directly instead of going through the event loop. Filling in the
    // missing array counts as a change, so this tick flushes once.
    pro._loop();
    EXPECT_EQ(w.flushes, before + 1);
}

struct UnusableCase {
    const char* name;
    const char* text;  // as the store gives a number back after a restart
};

// GoogleTest finds this overload through the argument's namespace and prints the case by name in
// its messages instead of dumping the struct's bytes.
void PrintTo(const UnusableCase& c, std::ostream* os) {
    *os << c.name;
}

class UnusableNumbers : public ::testing::TestWithParam<UnusableCase> {};

// Scalars and cells that no int holds read as absent: the load's defaults, not wrapped values.
TEST_P(UnusableNumbers, ReadAsAbsentKeys) {
    const std::string bad = GetParam().text;
    PlayWorld w;
    storeProgress(w.store, {C, P, P}, Pro::TUTORIAL_END);
    // Every scalar here is replaced after storeProgress wrote usable ones, so a value such as
    // TUTORIAL_END must not shine through in the checks below.
    for (const char* key : {"tutorial", "lastStageNo", "sexState", "updateUserFlg", "soundBgmFlg",
                            "afterFreeStock", "afterFreeLastTime"})
        w.store.set(key, bad);
    // Cell 2 is stage 2, because slot 0 is unused. It held P, and the check at the end expects it
    // locked while its neighbours keep C and P: one bad cell costs only its own stage.
    w.store["stageStatArr"].asArray().set(2, rt::Value(bad));
    Pro& pro = w.makePro();
    pro.addToPlayData();
    EXPECT_EQ(pro.getTutorialFlg(), Pro::TUTORIAL_1);
    EXPECT_EQ(pro.getLastStageNo(), 1);
    EXPECT_EQ(pro.getSexState(), Pro::SEX_NONE);
    EXPECT_FALSE(pro.isUpdateUser());
    // The music switch is applied first, so front() is the music entry. In a store with progress
    // an unreadable flag means off, whereas a first run starts with the music on.
    EXPECT_EQ(w.switches.front(), "music off");
    EXPECT_EQ(pro.getAfterFreeStock(), Pro::FREE_AFTER_MAX);
    // With no usable time of the last free use there is nothing left to wait for, so the remaining
    // time reads as zero.
    EXPECT_EQ(pro.checkRemainingRecoveryTime(), "0:00:00");
    EXPECT_EQ(steps(pro, 4), (Steps{C, L, P, L}));
}

// Converting a floating-point number that int cannot hold is undefined in C++, so the range has to
// be checked first. 2147483648 is one more than the largest 32-bit int, while 1e+20 and -1e+19 do
// not fit 64 bits either. NaN needs its own row because every ordered comparison with it is false.
// No name generator is given, so the tests are numbered and the printed case name tells them
// apart.
INSTANTIATE_TEST_SUITE_P(Pro, UnusableNumbers,
                         ::testing::Values(UnusableCase{"Infinity", "Infinity"},
                                           UnusableCase{"MinusInfinity", "-Infinity"},
                                           UnusableCase{"BeyondInt", "1e+20"},
                                           UnusableCase{"BelowInt", "-1e+19"},
                                           UnusableCase{"JustBeyondInt", "2147483648"},
                                           UnusableCase{"NotANumber", "NaN"}));

// ------------------------------------------------------------------ unlock rules

struct UnlockCase {
    // Used as the test's name suffix, so it must be unique within the suite and made of letters,
    // digits and underscores.
    const char* name;
    // Steps from stage 1 on; storeProgress locks the stages after the last one given.
    Steps before;
    int tutorial;
    int opened;
    // Its length decides how many stages are compared, so a row should reach one stage past the
    // last one it expects to change. That locked cell shows where the unlocking stops.
    Steps after;
    int tutorialAfter;
    // The complete list of events, so an empty list demands that nothing was sent.
    std::vector<std::string> events;
};

void PrintTo(const UnlockCase& c, std::ostream* os) {
    *os << c.name;
}

class UnlockRules : public ::testing::TestWithParam<UnlockCase> {};

TEST_P(UnlockRules, BoxOpeningMovesStagesAndTheTutorial) {
    const UnlockCase& c = GetParam();
    PlayWorld w;
    storeProgress(w.store, c.before, c.tutorial);
    Pro& pro = w.makePro();
    pro.addToPlayData();
    // setStageClearFlg takes no stage number and works on the selected stage, so the selection has
    // to come first.
    pro.setSelectStageNo(c.opened, Tables::JUDGE_NONE);
    pro.setStageClearFlg();
    // Holds for every row, including those where the box was already open or the stage is locked,
    // so the flag does not tell whether anything changed.
    EXPECT_EQ(pro.stageClearFlg, 1);
    EXPECT_EQ(steps(pro, static_cast<int>(c.after.size())), c.after);
    EXPECT_EQ(pro.getTutorialFlg(), c.tutorialAfter);
    EXPECT_EQ(w.events, c.events);
}

// Past the tutorial, unlocking goes up from the lowest locked stage until three stages wait
// unopened. In the third row, opening 7 leaves 6 and 8 waiting, so 9 is unlocked and 10 stays
// locked. In the fourth, opening 4 leaves only 2 waiting, so the gap at 3 is filled first, then 5,
// and 6 stays locked. In the fifth, 1 to 3 already wait, so nothing moves, yet the event is still
// sent. During the tutorial the numbers are fixed: the first opening unlocks stage 2, the second
// unlocks 3 to 5.
INSTANTIATE_TEST_SUITE_P(Pro, UnlockRules,
                         ::testing::Values(UnlockCase{"first_opening_unlocks_stage_2",
                                                      {P},
                                                      Pro::TUTORIAL_1,
                                                      1,
                                                      {O, U, L, L, L, L},
                                                      Pro::TUTORIAL_2,
                                                      {"StageClear-R 1"}},
                                           UnlockCase{"second_opening_unlocks_3_to_5",
                                                      {O, P},
                                                      Pro::TUTORIAL_2,
                                                      2,
                                                      {O, O, U, U, U, L},
                                                      Pro::TUTORIAL_END,
                                                      {"StageClear-R 2"}},
                                           UnlockCase{"later_openings_keep_three_unopened",
                                                      {C, C, C, C, C, P, P, P},
                                                      Pro::TUTORIAL_END,
                                                      7,
                                                      {C, C, C, C, C, P, O, P, U, L},
                                                      Pro::TUTORIAL_END,
                                                      {"StageClear-R 7"}},
                                           UnlockCase{"unlock_stops_before_the_third_waiting_stage",
                                                      {O, U, L, P},
                                                      Pro::TUTORIAL_END,
                                                      4,
                                                      {O, U, U, O, U, L},
                                                      Pro::TUTORIAL_END,
                                                      {"StageClear-R 4"}},
                                           UnlockCase{
                                               "a_locked_stage_stays_locked_when_its_box_opens",
                                               {P, P, P, L, L},
                                               Pro::TUTORIAL_END,
                                               5,
                                               {P, P, P, L, L},
                                               Pro::TUTORIAL_END,
                                               {"StageClear-R 5"}},
                                           UnlockCase{"an_opened_box_again_changes_nothing",
                                                      {O, P},
                                                      Pro::TUTORIAL_2,
                                                      1,
                                                      {O, P, L},
                                                      Pro::TUTORIAL_2,
                                                      {}}),
                         [](const auto& row) { return std::string(row.param.name); });

// ------------------------------------------------------------------ verdicts and events

TEST(ProVerdicts, BothVerdictsMakeCompleteWithOneEventEach) {
    PlayWorld w;
    storeProgress(w.store, {C}, Pro::TUTORIAL_END);
    Pro& pro = w.makePro();
    pro.addToPlayData();
    pro.setSelectStageNo(1, Tables::JUDGE_NONE);
    // The same verdict twice in a row must count once: the event list at the end holds a single
    // Yurusu entry.
    pro.setStageJudgeClearFlg(Tables::JUDGE_YURUSU);
    pro.setStageJudgeClearFlg(Tables::JUDGE_YURUSU);
    EXPECT_EQ(pro.getJudgeStatFlg(1), Tables::JUDGE_YURUSU);
    pro.setStageJudgeClearFlg(Tables::JUDGE_BATSU);
    EXPECT_EQ(pro.getJudgeStatFlg(1), Tables::JUDGE_COMPLETE);
    // A verdict repeated after both were given must neither take the stage back from complete to a
    // single verdict nor send a third event.
    pro.setStageJudgeClearFlg(Tables::JUDGE_YURUSU);
    EXPECT_EQ(pro.getJudgeStatFlg(1), Tables::JUDGE_COMPLETE);
    // Opening a box leaves 1 in this flag; giving a verdict leaves 2.
    EXPECT_EQ(pro.stageClearFlg, 2);
    EXPECT_EQ(w.events,
              (std::vector<std::string>{"AfterStory-R-Yurusu 1", "AfterStory-R-Batsu 1"}));
}

struct EventCase {
    const char* name;
    // False removes the order mark from the store, which makes the load treat it as an old-order
    // install.
    bool newOrder;
    // A plain function pointer is enough because the lambdas in the rows capture nothing.
    void (*act)(Pro&);
    std::string event;
};

void PrintTo(const EventCase& c, std::ostream* os) {
    *os << c.name;
}

class EventNames : public ::testing::TestWithParam<EventCase> {};

TEST_P(EventNames, CarryMinusRAfterTheFirstWordOnNewOrderInstalls) {
    const EventCase& c = GetParam();
    PlayWorld w;
    // Twenty unopened stages cover each stage number the rows use, the highest being 12, so no row
    // acts on a locked stage.
    storeProgress(w.store, Steps(20, P), Pro::TUTORIAL_END);
    if (!c.newOrder) w.store.erase("updateUserFlg");
    Pro& pro = w.makePro();
    pro.addToPlayData();
    c.act(pro);
    // Comparing the whole list also shows that loading and filling send no events of their own.
    EXPECT_EQ(w.events, (std::vector<std::string>{c.event}));
}

// The mark goes after the first word, not at the end: AfterStory-Batsu becomes AfterStory-R-Batsu.
// Hint, Anser and StageClear have one word, so for them it comes right before the stage number.
INSTANTIATE_TEST_SUITE_P(
    Pro, EventNames,
    ::testing::Values(
        EventCase{"hint_new", true, [](Pro& p) { p.setHintKaihoFlg(5); }, "Hint-R 5"},
        EventCase{"hint_old", false, [](Pro& p) { p.setHintKaihoFlg(5); }, "Hint 5"},
        EventCase{"anser_new", true, [](Pro& p) { p.setAnserKaihoFlg(9); }, "Anser-R 9"},
        EventCase{"anser_old", false, [](Pro& p) { p.setAnserKaihoFlg(9); }, "Anser 9"},
        EventCase{"clear_new", true,
                  [](Pro& p) {
                      p.setSelectStageNo(7, 0);
                      p.setStageClearFlg();
                  },
                  "StageClear-R 7"},
        EventCase{"clear_old", false,
                  [](Pro& p) {
                      p.setSelectStageNo(7, 0);
                      p.setStageClearFlg();
                  },
                  "StageClear 7"},
        EventCase{"yurusu_old", false,
                  [](Pro& p) {
                      p.setSelectStageNo(12, 0);
                      p.setStageJudgeClearFlg(Tables::JUDGE_YURUSU);
                  },
                  "AfterStory-Yurusu 12"},
        EventCase{"batsu_new", true,
                  [](Pro& p) {
                      p.setSelectStageNo(12, 0);
                      p.setStageJudgeClearFlg(Tables::JUDGE_BATSU);
                  },
                  "AfterStory-R-Batsu 12"}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(ProVerdicts, AHintUnlockedTwiceSendsOneEventAndFlushesOnce) {
    PlayWorld w;
    storeProgress(w.store, {P}, Pro::TUTORIAL_END);
    Pro& pro = w.makePro();
    pro.addToPlayData();
    // Counted after the load and the fill, so only what the hint calls add is measured.
    const int before = w.flushes;
    // Stage 3 is still locked in this store, and its hint can be unlocked all the same.
    pro.setHintKaihoFlg(3);
    pro.setHintKaihoFlg(3);
    // The loop has not ticked here, so the hint setter flushes by itself, unlike a box opening,
    // which waits for the tick. The second call finds the hint already unlocked and does nothing.
    EXPECT_EQ(w.flushes, before + 1);
    EXPECT_EQ(w.events.size(), 1u);
    EXPECT_EQ(pro.getHintKaihoFlg(3), 1);
    EXPECT_EQ(w.store.get("hintKaihoArr").asArray().get(3).toInt(), 1);
}

// ------------------------------------------------------------------ flush

TEST(ProFlush, ChangesAreInTheStoresMapAtOnceAndTheTickFlushesThemOnce) {
    PlayWorld w;
    storeProgress(w.store, {P}, Pro::TUTORIAL_1);
    Pro& pro = w.makePro();
    pro.addToPlayData();
    // Uses up any flush still due from the load, so the counts below belong to the box opening
    // alone.
    w.loop.tick();
    const int before = w.flushes;
    pro.setSelectStageNo(1, 0);
    pro.setStageClearFlg();
    // Whatever flushes next (a suspend, the exit) finds the change in the map.
    EXPECT_EQ(w.store.get("lastStageNo").toInt(), 1);
    EXPECT_EQ(w.store.get("stageStatArr").asArray().get(1).toInt(), O);
    EXPECT_EQ(w.store.get("stageStatArr").asArray().get(2).toInt(), U);
    EXPECT_EQ(w.store.get("tutorial").toInt(), Pro::TUTORIAL_2);
    // The opening changed the last stage, two stage cells and the tutorial, and none of these
    // flushed. The next tick covers them all with one flush.
    EXPECT_EQ(w.flushes, before);
    // The play data tick on their own, with no screen calling them.
    w.loop.tick();
    EXPECT_EQ(w.flushes, before + 1);
    w.loop.tick();
    EXPECT_EQ(w.flushes, before + 1) << "nothing changed since";
}

// flushNow must also clear the pending mark, or the tick after it would flush the same change a
// second time.
TEST(ProFlush, AFlushOnTheWayOutTakesTheChangeAndTheTickDoesNotWriteAgain) {
    PlayWorld w;
    storeProgress(w.store, {O}, Pro::TUTORIAL_2);
    Pro& pro = w.makePro();
    pro.addToPlayData();
    pro.setSelectStageNo(1, 0);
    pro.setStageJudgeClearFlg(Tables::JUDGE_BATSU);
    const int before = w.flushes;
    pro.flushNow();
    EXPECT_EQ(w.flushes, before + 1);
    w.loop.tick();
    EXPECT_EQ(w.flushes, before + 1);
}

TEST(ProFlush, ATickBeforeTheFillLeavesTheStoredProgressAlone) {
    PlayWorld w;
    // An earlier version's store: its first load marks the play data changed before the title
    // screen fills the arrays.
    storeProgress(w.store, Steps(40, C), Pro::TUTORIAL_END, 40);
    // Removing the mark makes createPlayData write a new one, and that leaves a flush pending
    // before addToPlayData has run.
    w.store.erase("updateUserFlg");
    Pro& pro = w.makePro();
    const int before = w.flushes;
    w.loop.tick();
    EXPECT_EQ(w.flushes, before + 1) << "the order mark is written";
    // The tick must not copy the still unfilled arrays over the stored ones, or the player's
    // progress would be lost. The first and last stored stages are checked, then the fill has to
    // find them intact.
    EXPECT_EQ(w.store.get("stageStatArr").asArray().get(40).toInt(), C);
    EXPECT_EQ(w.store.get("stageStatArr").asArray().get(1).toInt(), C);
    pro.addToPlayData();
    EXPECT_EQ(pro.getStageStatFlg(40), C);
}

// One change of the play data on the first or the last stage, past the tutorial: the cell of the
// store's array that must hold it at once, and the other stages' cells, which must not move.
struct WriteBackCase {
    const char* name;
    int stage;
    // The selected stage's step before the change; all the other stages are cleared.
    int stepBefore;
    // Receives the stage number for the setters that take one. The box and verdict rows ignore it
    // and rely on the stage selected beforehand.
    void (*act)(Pro&, int stage);
    const char* key;
    int value;
};

void PrintTo(const WriteBackCase& c, std::ostream* os) {
    *os << c.name;
}

class WriteBack : public ::testing::TestWithParam<WriteBackCase> {};

TEST_P(WriteBack, TheStoresCellHoldsTheChangeBeforeAnyFlush) {
    const WriteBackCase& c = GetParam();
    PlayWorld w;
    // Every other stage cleared: the unlock rule has nothing to open.
    Steps s(43, C);
    // Steps counts from 0 and the store's arrays from 1, hence the minus one here and the plain
    // stage number as index further down.
    s[static_cast<std::size_t>(c.stage - 1)] = c.stepBefore;
    storeProgress(w.store, s, Pro::TUTORIAL_END);
    Pro& pro = w.makePro();
    pro.addToPlayData();
    pro.setSelectStageNo(c.stage, Tables::JUDGE_NONE);
    // Lets the pending work of the load and the selection finish, so the snapshot on the next line
    // differs from the later state only by the act.
    w.loop.tick();
    const rt::Array before = w.store.get(c.key).asArray();
    c.act(pro, c.stage);
    // Read without another tick, so the value must have been put there by the setter and not by
    // the flush.
    const rt::Array& after = w.store.get(c.key).asArray();
    // 43 stages plus slot 0 make 44 cells. The check is fatal because the loop below reads up to
    // index 43.
    ASSERT_GE(after.length(), 44u) << "one cell per stage after the unused slot 0";
    const auto i = static_cast<std::size_t>(c.stage);
    EXPECT_EQ(after.get(i).toInt(), c.value);
    for (std::size_t n = 1; n <= 43; ++n) {
        if (n == i) continue;
        EXPECT_EQ(after.get(n).toInt(), before.get(n).toInt()) << "stage " << n;
    }
}

// Stages 1 and 43 are the two ends of the arrays, where an index that is off by one hits slot 0 or
// runs past the last cell.
INSTANTIATE_TEST_SUITE_P(
    Pro, WriteBack,
    ::testing::Values(
        WriteBackCase{"box_opened_on_the_last_stage", 43, P,
                      [](Pro& p, int) { p.setStageClearFlg(); }, "stageStatArr", O},
        WriteBackCase{"guilty_first_on_the_first_stage", 1, C,
                      [](Pro& p, int) { p.setStageJudgeClearFlg(Tables::JUDGE_BATSU); },
                      "judgeStatArr", Tables::JUDGE_BATSU},
        WriteBackCase{"guilty_first_on_the_last_stage", 43, O,
                      [](Pro& p, int) { p.setStageJudgeClearFlg(Tables::JUDGE_BATSU); },
                      "judgeStatArr", Tables::JUDGE_BATSU},
        WriteBackCase{"forgive_then_guilty_on_the_last_stage", 43, O,
                      [](Pro& p, int) {
                          // Both verdicts in one act: the cell must end on complete, not on the
                          // verdict given last.
                          p.setStageJudgeClearFlg(Tables::JUDGE_YURUSU);
                          p.setStageJudgeClearFlg(Tables::JUDGE_BATSU);
                      },
                      "judgeStatArr", Tables::JUDGE_COMPLETE},
        WriteBackCase{"effect_played_on_the_last_stage", 43, O,
                      [](Pro& p, int n) { p.changeStageStat(n, Tables::STEP_CLEAR); },
                      "stageStatArr", C},
        WriteBackCase{"hint_on_the_last_stage", 43, P, [](Pro& p, int n) { p.setHintKaihoFlg(n); },
                      "hintKaihoArr", 1},
        WriteBackCase{"answer_on_the_last_stage", 43, P,
                      [](Pro& p, int n) { p.setAnserKaihoFlg(n); }, "anserKaihoArr", 1}),
    [](const auto& row) { return std::string(row.param.name); });

// ------------------------------------------------------------------ small rules

struct StdYCase {
    const char* name;
    int displayHeight;
    int stdY;
};

void PrintTo(const StdYCase& c, std::ostream* os) {
    *os << c.name;
}

class StdY : public ::testing::TestWithParam<StdYCase> {};

// The result is zero or negative. A height of 1201 is 81 over the design height of 1120; half is
// 40.5, cut to 40, giving -40. At 1270 the extra is 150 and the result -75, which is the limit:
// 1300 would give -90 but stays at -75.
TEST_P(StdY, HalfTheExtraHeightTruncatedAndCapped) {
    PlayWorld w;
    // Set before makePro, so the result holds whether the height is read during the load or when
    // getStdY asks for it.
    w.displayHeight = GetParam().displayHeight;
    EXPECT_EQ(w.makePro().getStdY(), GetParam().stdY);
}

INSTANTIATE_TEST_SUITE_P(Pro, StdY,
                         ::testing::Values(StdYCase{"design", 1120, 0},
                                           StdYCase{"odd_extra", 1201, -40},
                                           StdYCase{"max", 1270, -75},
                                           StdYCase{"beyond_max", 1300, -75}),
                         [](const auto& row) { return std::string(row.param.name); });

// The replacement is checked in the store as well as through the getter, so it is not merely a
// correction made on reading.
TEST(ProRules, SexOtherThanManOrWomanIsStoredAsSecret) {
    PlayWorld w;
    Pro& pro = w.makePro();
    pro.setSexState(0);
    EXPECT_EQ(pro.getSexState(), Pro::SEX_HIMITSU);
    EXPECT_EQ(w.store.get("sexState").toInt(), Pro::SEX_HIMITSU);
    pro.setSexState(Pro::SEX_WOMAN);
    EXPECT_EQ(pro.getSexState(), Pro::SEX_WOMAN);
}

TEST(ProRules, LastStageIsClampedToTheStages) {
    PlayWorld w;
    Pro& pro = w.makePro();
    EXPECT_EQ(pro.getLastStageNo(), 1);
    // Stage 50 does not exist; the number is brought down to the last stage, 43, instead of being
    // refused or kept.
    pro.setSelectStageNo(50, 0);
    EXPECT_EQ(pro.getLastStageNo(), 43);
}

TEST(ProRules, ASoundSwitchFlipsFlushesShowsAndApplies) {
    PlayWorld w;
    Pro& pro = w.makePro();
    // The load has already applied both switches and recorded them, so the list is emptied to hold
    // only the flips.
    w.switches.clear();
    // Two frames are needed because the button shows the state by frame: 1 for on and 2 for off.
    rt::ClipDef def;
    def.name = "test.SoundButton";
    def.frames = 2;
    rt::Clip button(def);
    const int before = w.flushes;
    pro.changeSoundBgmFlg(button);
    EXPECT_EQ(button.currentFrame(), 2);
    EXPECT_EQ(w.store.get("soundBgmFlg").toInt(), 0);
    // No tick has run, so the switch flushes by itself.
    EXPECT_EQ(w.flushes, before + 1);
    // The same clip serves both switches. Flipping the effects in between shows that the two flags
    // are separate: the second music flip still goes back to on.
    pro.changeSoundSeFlg(button);
    pro.changeSoundBgmFlg(button);
    EXPECT_EQ(button.currentFrame(), 1);
    EXPECT_EQ(w.switches, (std::vector<std::string>{"music off", "effects off", "music on"}));
}

TEST(ProRules, ReviewAndUpdateNoticeTimings) {
    PlayWorld w;
    // Only 41 steps are given; storeProgress locks stages 42 and 43 and records 43 stages, so the
    // load adds none and stage 41 stays locked.
    Steps s(41, C);
    s[40] = L;  // stage 41 locked, stage 40 cleared
    storeProgress(w.store, s, Pro::TUTORIAL_END);
    w.store.set("reviewFlg", "0");
    Pro& pro = w.makePro();
    pro.addToPlayData();
    EXPECT_TRUE(pro.getReviewTiming());
    // The stored review flag was 0, which allowed the request; with 100 set, the same progress no
    // longer asks for a review.
    pro.setReviewFlg(100);
    EXPECT_FALSE(pro.getReviewTiming());
    // The check answers yes once and uses itself up, so a caller must act on the first answer and
    // not ask again to confirm it.
    EXPECT_TRUE(pro.getUpdatePopTimingCheck());
    EXPECT_FALSE(pro.getUpdatePopTimingCheck());
}

}  // namespace
}  // namespace zemdo
