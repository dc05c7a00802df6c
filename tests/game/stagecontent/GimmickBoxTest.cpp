// The dial, reel, tile-swap, sliding-block, one-stroke, press-sequence, meter, hold, card-pair,
// bar and item-key boxes through the real box dialog: the edge cases of each family beyond the
// table of cases (HakoPlayTest): turns, reels, swaps and the piece, swipes, strokes, entries and
// blinks, holds, meters, pairs, bars and item drops.

#include <gtest/gtest.h>

#include "ScreenFixture.h"
#include "game/hako/HAKO_IZON.h"
#include "support/HakoAnswers.h"
#include "support/HakoDriver.h"

namespace zemdo::test {
namespace {

TEST(SlidingBlock, TheStartBoardsShortestSolutionTakesTenSwipes) {
    EXPECT_EQ(gimmick::shortestSlide().size(), 10u);
}

class Gimmick : public ScreenFixture, public ::testing::Test {
protected:
    std::unique_ptr<HakoDriver> driver;
    void use(const char* tag) {
        driver = std::make_unique<HakoDriver>(run, tag);
        ASSERT_TRUE(driver->built);
        ASSERT_TRUE(driver->open());
        driver->tap("_gimic1HitAreaMC");
    }
};

}  // namespace
}  // namespace zemdo::test
