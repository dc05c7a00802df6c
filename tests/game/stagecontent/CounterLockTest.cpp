// What the counter-lock family adds to the box base, through the real box dialog: keys that
// wrap, the reset and back buttons, the tap highlight, the pick-up, the lamp board, and taps
// that do not count (outside the keys, during the clear).

#include <gtest/gtest.h>

#include "ScreenFixture.h"
#include "game/hako/HAKO_COUNTER.h"
#include "support/HakoAnswers.h"
#include "support/HakoDriver.h"

namespace zemdo::test {
namespace {

class CounterLock : public ScreenFixture, public ::testing::Test {
protected:
    void build(const char* tag) {
        driver = std::make_unique<HakoDriver>(run, tag);
        ASSERT_TRUE(driver->built);
        ASSERT_TRUE(driver->open());
    }
    HAKO_COUNTER& box() { return static_cast<HAKO_COUNTER&>(driver->box()); }
    std::string positions() {
        std::string out;
        for (int k = 0; k < box().getRow().keys; ++k)
            out += (k ? "," : "") + std::to_string(box().position(k));
        return out;
    }
    std::size_t sounds(const char* name) {
        return run.tracesWith(std::string("sound play ") + name + " ").size();
    }
    std::unique_ptr<HakoDriver> driver;
};

TEST_F(CounterLock, KeysWrapAndOnlyTheResetButtonBringsTheStartBack) {
    build("WARIKAN");
    driver->tap("_gimic1HitAreaMC");
    EXPECT_EQ(positions(), "10,10,10,10,10,10");
    driver->tap("_gimic1MC/_btn1");
    driver->tap("_gimic1MC/_btn2");
    driver->tap("_gimic1MC/_btn2");
    EXPECT_EQ(positions(), "1,2,10,10,10,10") << "the last position steps to 1";
    driver->tap(driver->findInDialog("_kakudaiBackBtn"));
    EXPECT_EQ(box().getHakoStat(), 0);
    driver->tap("_gimic1HitAreaMC");
    EXPECT_EQ(positions(), "1,2,10,10,10,10") << "the back button keeps the positions";
    driver->tap(driver->findInDialog("_resetBtn"));
    EXPECT_EQ(positions(), "10,10,10,10,10,10");
    EXPECT_EQ(box().getHakoStat(), 1) << "the reset button keeps view 1 open";
}

TEST_F(CounterLock, TapsOutsideTheKeysAndDuringTheClearCountForNothing) {
    build("WARIKAN");
    driver->tap("_gimic1HitAreaMC");
    const auto before = sounds("SE_INPUT_METAL");
    driver->tap("_gimic1MC");  // the view's face between the keys
    driver->tap("_gimic1MC/_output1");
    EXPECT_EQ(sounds("SE_INPUT_METAL"), before);
    EXPECT_EQ(positions(), "10,10,10,10,10,10");
    driver->tap("_gimic1MC/_btn1");
    driver->tap("_gimic1MC/_btn3");
    driver->tap("_gimic1MC/_btn5");
    driver->ticks(10);  // checked at +8: the clear runs
    const auto during = sounds("SE_INPUT_METAL");
    driver->tap("_gimic1MC/_btn1");
    EXPECT_EQ(positions(), "1,10,1,10,1,10");
    EXPECT_EQ(sounds("SE_INPUT_METAL"), during);
    driver->ticks(60);
    EXPECT_TRUE(driver->find("_hakoOpenMC")->visible()) << "the clear goes on";
    EXPECT_TRUE(box().check()) << "the keys keep showing the answer";
}

TEST_F(CounterLock, TheHighlightFollowsTheTapAndHidesOnTheFourthTick) {
    build("DAMEO");
    driver->tap("_gimic1HitAreaMC");
    auto select = driver->find("_gimic1MC/_selectMC");
    EXPECT_FALSE(select->visible());
    driver->tap("_gimic1MC/_btn2");  // and its first tick after it
    auto btn = driver->find("_gimic1MC/_btn2");
    EXPECT_TRUE(select->visible());
    EXPECT_EQ(select->x(), btn->x());
    EXPECT_EQ(select->y(), btn->y());
    driver->ticks(2);
    EXPECT_TRUE(select->visible()) << "the 3rd tick";
    driver->ticks(1);
    EXPECT_FALSE(select->visible()) << "the 4th tick";
    driver->tap("_gimic1MC/_btn3");
    EXPECT_TRUE(select->visible());
    driver->tap(driver->findInDialog("_resetBtn"));
    EXPECT_FALSE(select->visible()) << "a reset hides it at once";
}

TEST_F(CounterLock, DameoAndKajiHaveASecondView) {
    for (const char* tag : {"DAMEO", "KAJI"}) {
        build(tag);
        driver->tap("_gimic2HitAreaMC");
        EXPECT_EQ(box().getHakoStat(), 2) << tag;
        EXPECT_TRUE(driver->find("_gimic2MC")->visible()) << tag;
        EXPECT_FALSE(driver->findInDialog("_resetBtn")->visible()) << tag << ": view 1 only";
        driver.reset();
    }
}

TEST_F(CounterLock, SexyHandsItsItemOutOncePerPuzzlePhase) {
    build("SEXY");
    auto closed = std::static_pointer_cast<rt::Clip>(driver->find("_hakoCloseMC"));
    auto area = driver->find("_gimic2HitAreaMC");
    EXPECT_EQ(closed->currentFrame(), 1);
    driver->tap(area);
    EXPECT_EQ(run.tracesWith("HakoPop itemGet 1").size(), 1u);
    EXPECT_EQ(closed->currentFrame(), 2);
    EXPECT_FALSE(area->visible());
    driver->tap("_gimic1HitAreaMC");
    driver->tap(driver->findInDialog("_kakudaiBackBtn"));
    EXPECT_FALSE(area->visible()) << "the overview does not bring it back";
    driver->box().restartStep(true);
    EXPECT_FALSE(area->visible()) << "nor the reset to the overview";
    driver->box().init();  // the next puzzle phase
    driver->box().restartStep(true);
    EXPECT_TRUE(area->visible());
    EXPECT_EQ(closed->currentFrame(), 1);
}

TEST_F(CounterLock, TheLampBoardSwitchesLampsAndStartsDark) {
    build("HIGH");
    driver->tap("_gimic1HitAreaMC");
    for (int n = 1; n <= 20; ++n)
        EXPECT_FALSE(driver->find("_gimic1MC/_output" + std::to_string(n))->visible()) << n;
    auto lamp = driver->find("_gimic1MC/_output7");
    driver->tap("_gimic1MC/_btn7");
    EXPECT_TRUE(lamp->visible());
    driver->tap("_gimic1MC/_btn7");
    EXPECT_FALSE(lamp->visible());
    driver->tap("_gimic1MC/_btn7");
    driver->tap(driver->findInDialog("_resetBtn"));
    EXPECT_FALSE(lamp->visible()) << "a reset puts every lamp out";
}

// --- each member's input sound on its answer, and the open box not before +56
struct SoundCase {
    const char* name;  // the stage tag, a row of the answer table
    const char* sound;
};

class CounterSound : public ScreenFixture, public ::testing::TestWithParam<SoundCase> {};

TEST_P(CounterSound, KeysPlayTheirSoundAndTheBoxOpensOnTick56) {
    const std::string tag = GetParam().name;
    const HakoAnswer* row = nullptr;
    for (const auto& a : hakoAnswers())
        if (a.tag == tag) row = &a;
    ASSERT_TRUE(row) << tag << " in the answer table";
    HakoDriver driver(run, tag);
    ASSERT_TRUE(driver.open());
    for (const auto& in : row->inputs) give(driver, in);
    EXPECT_EQ(run.tracesWith(std::string("sound play ") + GetParam().sound + " ").size(),
              row->inputs.size() - 1)
        << "one a key tap";
    driver.ticks(54);  // after the last tap's own tick (+1), up to +55
    EXPECT_FALSE(driver.find("_hakoOpenMC")->visible());
    driver.ticks(1);
    EXPECT_TRUE(driver.find("_hakoOpenMC")->visible());
    EXPECT_FALSE(driver.find("_hakoCloseMC")->visible());
}

INSTANTIATE_TEST_SUITE_P(Box, CounterSound,
                         ::testing::Values(SoundCase{"DAIHON", "SE_INPUT_PLASTIC"},
                                           SoundCase{"WARIKAN", "SE_INPUT_METAL"},
                                           SoundCase{"BUYUDEN", "SE_INPUT"},
                                           SoundCase{"HIGH", "SE_INPUT"}),
                         CaseName{});

}  // namespace
}  // namespace zemdo::test
