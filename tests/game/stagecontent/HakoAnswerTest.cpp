// Every box of the answer table, through the real box dialog: its answer opens it on the
// timeline of the box base, one input short or one input more leaves it shut.

#include <gtest/gtest.h>

#include "ScreenFixture.h"
#include "support/HakoAnswers.h"
#include "support/HakoDriver.h"
#include "support/TestStageContent.h"

namespace zemdo::test {
namespace {

constexpr const char* OPENS = "8 clear, 32 SE_LOCK, 32 clear, 56 SE_HAKO_OPEN";

class HakoAnswerPlay : public ScreenFixture, public ::testing::TestWithParam<HakoAnswer> {
protected:
    HakoAnswerPlay() {
        useTestStageContent(*run.library, "TEST");
        driver = std::make_unique<HakoDriver>(run, GetParam().tag);
    }
    // The answer's inputs, all or all but the last.
    void enter(bool all) {
        ASSERT_TRUE(driver->built) << "no box class for " << GetParam().tag;
        ASSERT_TRUE(driver->open(true));
        const auto& inputs = GetParam().inputs;
        for (std::size_t i = 0; i + (all ? 0 : 1) < inputs.size(); ++i) give(*driver, inputs[i]);
    }
    std::unique_ptr<HakoDriver> driver;
};

TEST_P(HakoAnswerPlay, TheAnswerOpensTheBox) {
    enter(true);
    driver->ticks(60);
    EXPECT_EQ(driver->clearTimeline(), GetParam().opens.empty() ? OPENS : GetParam().opens);
    EXPECT_TRUE(driver->findInDialog("_completeBtn")->visible());
    EXPECT_EQ(driver->box().getStep(), HAKO_BASE::STEP_END);
}

TEST_P(HakoAnswerPlay, OneInputShortStaysShut) {
    enter(false);
    driver->ticks(60);
    EXPECT_EQ(driver->clearTimeline(), "");
    EXPECT_FALSE(driver->box().check());
    EXPECT_FALSE(driver->findInDialog("_completeBtn")->visible());
}

TEST_P(HakoAnswerPlay, OneInputMoreWithinSevenTicksStaysShut) {
    enter(true);
    give(*driver, GetParam().breaker);
    driver->ticks(60);
    if (GetParam().locksInput) {
        EXPECT_TRUE(driver->findInDialog("_completeBtn")->visible())
            << "the box takes no input from its completed answer on";
        return;
    }
    EXPECT_EQ(driver->clearTimeline(), "");
    EXPECT_FALSE(driver->findInDialog("_completeBtn")->visible());
}

INSTANTIATE_TEST_SUITE_P(Boxes, HakoAnswerPlay, ::testing::ValuesIn(hakoAnswers()), CaseName{});

}  // namespace
}  // namespace zemdo::test
