// Every box of the table of cases through the real box dialog: its answer entered from its start
// state opens it (the check at +8, the unlock with "SE_LOCK" at +32, the open box and the
// complete button with "SE_HAKO_OPEN" at +56); one input short, or one more within 7 ticks of the
// last, leaves it shut.

#include <gtest/gtest.h>

#include "HakoCases.h"
#include "HakoInputs.h"
#include "ScreenFixture.h"
#include "game/hako/HAKO_BASE.h"
#include "support/HakoDriver.h"

namespace zemdo::test {
namespace {

constexpr const char* OPENS = "8 clear, 32 SE_LOCK, 32 clear, 56 SE_HAKO_OPEN";

class HakoPlay : public ScreenFixture, public ::testing::TestWithParam<HakoCase> {
protected:
    HakoPlay() : driver(run, GetParam().name) {}
    // Every input of the answer but the last tap of the last one.
    void allButLast() {
        ASSERT_TRUE(driver.built) << "no box hako.HAKO_" << GetParam().name;
        ASSERT_TRUE(driver.open());
        const auto& in = GetParam().answer;
        for (std::size_t i = 0; i < in.size(); ++i)
            for (int t = 0; t < in[i].times - (i + 1 == in.size() ? 1 : 0); ++t)
                perform(driver, in[i], false);
    }
    void last() { perform(driver, GetParam().answer.back(), true); }
    // The clear's timeline of this box and the tick of its opening.
    std::string opens() const { return GetParam().opens.empty() ? OPENS : GetParam().opens; }
    int openTick() const {
        const std::string o = opens();
        return std::stoi(o.substr(o.rfind(", ") + 2));
    }
    bool opened() { return driver.find("_hakoOpenMC")->visible(); }
    bool completeShown() { return driver.findInDialog("_completeBtn")->visible(); }
    HakoDriver driver;
};

TEST_P(HakoPlay, TheAnswerOpensTheBox) {
    allButLast();
    const std::size_t mark = run.traces.size();
    last();
    if (GetParam().opens.empty()) {
        EXPECT_EQ(driver.box().getStep(), HAKO_BASE::STEP_CHECK)
            << "the last input starts the check";
    }
    if (!GetParam().inputSound.empty()) {
        bool played = false;
        for (std::size_t i = mark; i < run.traces.size(); ++i)
            played |= run.traces[i].find("sound play " + GetParam().inputSound + " ") !=
                      std::string::npos;
        EXPECT_TRUE(played) << "the input sound " << GetParam().inputSound;
    }
    driver.ticks(openTick() - 2);  // after the tap's last tick (+1), up to one before
    EXPECT_FALSE(opened()) << "shut until +" << openTick();
    driver.ticks(1);
    EXPECT_EQ(driver.clearTimeline(), opens());
    EXPECT_TRUE(opened());
    EXPECT_TRUE(completeShown());
    EXPECT_EQ(driver.box().getStep(), HAKO_BASE::STEP_END);
    EXPECT_FALSE(driver.box().isClickable());
}

TEST_P(HakoPlay, OneInputShortStaysShut) {
    allButLast();
    driver.ticks(70);
    EXPECT_EQ(driver.clearTimeline(), "");
    EXPECT_FALSE(driver.box().check());
    EXPECT_FALSE(opened());
    EXPECT_EQ(driver.box().getStep(), HAKO_BASE::STEP_PLAY);
}

TEST_P(HakoPlay, OneMoreWithin7TicksStaysShut) {
    allButLast();
    last();
    driver.ticks(2);
    // lands within 7 ticks of the completing input
    if (GetParam().breaker.empty())
        last();
    else
        for (const auto& in : GetParam().breaker) perform(driver, in, false);
    driver.ticks(70);
    if (GetParam().locksInput) {
        EXPECT_TRUE(opened()) << "the box ignores input from its completed answer on";
        return;
    }
    EXPECT_EQ(driver.clearTimeline(), "");
    EXPECT_FALSE(opened());
    EXPECT_FALSE(completeShown());
    EXPECT_EQ(driver.box().getStep(), HAKO_BASE::STEP_PLAY);
}

INSTANTIATE_TEST_SUITE_P(Box, HakoPlay, ::testing::ValuesIn(hakoCases()), CaseName{});

}  // namespace
}  // namespace zemdo::test
