// The item pictures' fit: in a slot at most 55 high and 65 wide (height first), under the finger
// 67 wide or, when not wider, 67 high; only shrinking, and always from scale 1, so a small item
// after a large one keeps its natural size.

#include <gtest/gtest.h>

#include <memory>

#include "game/mc/ItemWakuMC.h"
#include "game/mc/SwipeItemMC.h"
#include "runtime/display/Bitmap.h"

namespace zemdo::test {
namespace {

struct Case {
    const char* name;
    double w, h;            // the picture's natural size
    double slotW, slotH;    // after the slot's fit
    double swipeW, swipeH;  // after the finger's fit
};

class ItemFit : public ::testing::TestWithParam<Case> {};

TEST_P(ItemFit, ShrinksToTheLimitsKeepingItsProportions) {
    const Case& c = GetParam();
    rt::Bitmap pic("p", c.w, c.h);
    fitItemPicture(pic, ItemWakuMC::W_SIZE_LIMIT, ItemWakuMC::H_SIZE_LIMIT);
    EXPECT_NEAR(pic.width(), c.slotW, 1e-9);
    EXPECT_NEAR(pic.height(), c.slotH, 1e-9);
    EXPECT_DOUBLE_EQ(pic.scaleX(), pic.scaleY());
    fitSwipeItemPicture(pic, SwipeItemMC::SIZE_LIMIT);
    EXPECT_NEAR(pic.width(), c.swipeW, 1e-9);
    EXPECT_NEAR(pic.height(), c.swipeH, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, ItemFit,
    ::testing::Values(Case{"Small", 40, 30, 40, 30, 40, 30}, Case{"Exact", 65, 55, 65, 55, 65, 55},
                      Case{"TallOnly", 50, 110, 25, 55, 50.0 * 67 / 110, 67},
                      Case{"WideOnly", 130, 40, 65, 20, 67, 40.0 * 67 / 130},
                      // height first: 130x110 → 65x55 by height; the finger's fit goes by width
                      Case{"Both", 130, 110, 130.0 * 55 / 110, 55, 67, 110.0 * 67 / 130},
                      // height first, then still too wide: 200x60 → 183.3x55 → 65x19.5
                      Case{"HeightThenWidth", 200, 60, 65, 60.0 * 65 / 200, 67, 60.0 * 67 / 200},
                      Case{"SquareLarge", 100, 100, 55, 55, 67, 67}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(ItemFitAfterALargeItem, ASmallPictureKeepsItsNaturalSize) {
    rt::Bitmap pic("p", 200, 200);
    fitItemPicture(pic, ItemWakuMC::W_SIZE_LIMIT, ItemWakuMC::H_SIZE_LIMIT);
    ASSERT_LT(pic.scaleX(), 1);
    pic.setPicture("q", 30, 20);
    fitItemPicture(pic, ItemWakuMC::W_SIZE_LIMIT, ItemWakuMC::H_SIZE_LIMIT);
    EXPECT_DOUBLE_EQ(pic.width(), 30);
    EXPECT_DOUBLE_EQ(pic.height(), 20);
    pic.setPicture("r", 200, 200);
    fitSwipeItemPicture(pic, SwipeItemMC::SIZE_LIMIT);
    pic.setPicture("s", 30, 20);
    fitSwipeItemPicture(pic, SwipeItemMC::SIZE_LIMIT);
    EXPECT_DOUBLE_EQ(pic.width(), 30);
}

}  // namespace
}  // namespace zemdo::test
