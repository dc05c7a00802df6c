// The fade overlay, the slot reel, the pie chart and the image cache.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "HelperFixture.h"
#include "LibraryFixture.h"
#include "backend/render/SoftwareRenderer.h"
#include "game/lib/BitmapDataMaster.h"
#include "game/lib/PieChart.h"
#include "game/lib/ReelMC.h"
#include "game/mc/FadeMC.h"
#include "runtime/core/EventLoop.h"
#include "runtime/display/Bitmap.h"
#include "runtime/display/Container.h"
#include "runtime/display/Stage.h"

namespace zemdo::test {
namespace {

// --- fade overlay
struct FadeCase {
    std::string name;
    // True runs setFadeOut, which brings the overlay up to opacity 1; false runs setFadeIn, which
    // takes it down to 0.
    bool covering;
    int ticks;
    double start;
    int probeCall;  // the opacity after this many calls
    double probeAlpha;
    // How many calls of play_loop must answer true. It equals ticks, except that a fade of zero
    // ticks still answers true once, on the call that puts it at its end.
    int trueCalls;
};

// LibraryFixture is a base so that the symbol resolver is installed before the test body
// constructs its FadeMC.
class Fade : public ::testing::Test,
             public LibraryFixture,
             public ::testing::WithParamInterface<FadeCase> {};

// Drives one fade by hand, one play_loop call per tick, and checks the opacity part of the way,
// the number of true answers and the resting state.
TEST_P(Fade, RunsItsTicksAndEndsExactly) {
    const auto& c = GetParam();
    FadeMC fade;
    if (c.covering) {
        fade.setFadeOut(c.ticks, FadeMC::BG_CHECKER_B, c.start);
    } else {
        fade.setFadeIn(c.ticks, FadeMC::BG_CHECKER_B, c.start);
    }
    EXPECT_TRUE(fade.visible());
    int trueCalls = 0;
    // Five calls more than the fade needs: they must answer false and leave the final opacity
    // alone. With 24 ticks there are 29 calls, of which 24 answer true.
    for (int call = 1; call <= c.ticks + 5; ++call) {
        if (fade.play_loop()) ++trueCalls;
        if (call == c.probeCall) {
            EXPECT_NEAR(fade.alpha(), c.probeAlpha, 1e-9);
        }
        // Checked after each call because a fade of zero ticks would give NaN if its opacity came
        // from an unguarded 0 / 0.
        EXPECT_FALSE(std::isnan(fade.alpha()));
    }
    EXPECT_EQ(trueCalls, c.trueCalls);
    // Compared exactly, unlike the probe above: the end value must be 1 or 0 itself, with no
    // rounding error left over from the steps.
    EXPECT_EQ(fade.alpha(), c.covering ? 1 : 0);
    EXPECT_EQ(fade.visible(), c.covering);
    EXPECT_EQ(fade.step(), FadeMC::STEP_END);
}

// CoverIn24 goes from 0 to 1, so 12 of 24 calls give 0.5. UncoverIn60 starts at 1, and after 59 of
// 60 calls 1/60 is left. A cover that starts at 1 has no way to go but still takes its full 12
// calls. The zero-tick rows reach their end on the first call.
INSTANTIATE_TEST_SUITE_P(
    Overlay, Fade,
    ::testing::Values(FadeCase{"CoverIn24", true, 24, 0, 12, 0.5, 24},
                      FadeCase{"UncoverIn48", false, 48, 1, 24, 0.5, 48},
                      FadeCase{"CoverFromOpaqueStaysOpaque", true, 12, 1, 6, 1, 12},
                      FadeCase{"UncoverIn60", false, 60, 1, 59, 1 / 60.0, 60},
                      FadeCase{"ZeroTicksCoverFromOpaque", true, 0, 1, 1, 1, 1},
                      FadeCase{"ZeroTicksUncover", false, 0, 1, 1, 0, 1}),
    RowName{});

class FadeOverlay : public ::testing::Test, public LibraryFixture {};

// A new overlay is hidden and idle. Starting a fade picks the background by frame number, so
// currentFrame equals the BG_ constant that was passed.
TEST_F(FadeOverlay, IdleOverlayAnswersFalseAndShowsTheChosenBackground) {
    FadeMC fade;
    EXPECT_FALSE(fade.visible());
    EXPECT_FALSE(fade.play_loop());
    EXPECT_EQ(fade.alpha(), 0);
    fade.setFadeOut(24, FadeMC::BG_BLACK);
    EXPECT_EQ(fade.currentFrame(), FadeMC::BG_BLACK);
    EXPECT_TRUE(fade.optionalChild<rt::Clip>("_black"));
    fade.setFadeIn(24, FadeMC::BG_CHECKER_B);  // replaces the running fade
    // With no start given, setFadeIn begins fully opaque at once, before any play_loop call, even
    // though the fade it replaces had not run a single step.
    EXPECT_EQ(fade.alpha(), 1);
    EXPECT_EQ(fade.step(), FadeMC::STEP_FADE_IN);
}

// --- slot reel: 8 cells of 116 px from 406, speed 20
class Reel : public ::testing::Test {
protected:
    // Declared before the reel, because members are built in this order and the reel is handed the
    // strip.
    std::shared_ptr<rt::Clip> strip = std::make_shared<rt::Clip>();
    // Cell i rests at 406 - i * 116, and 8 * 116 = 928 is the length of the strip.
    ReelMC reel{1, strip, 8, ReelMC::DIRECTION_Y, 406, 928, 20};
    // y after each call until play_loop answers false
    std::vector<double> run() {
        std::vector<double> ys;
        while (reel.play_loop() && ys.size() < 100) ys.push_back(strip->y());
        return ys;
    }
};

// Cell 4 rests at 406 - 464 = -58 and cell 5 at 406 - 580 = -174, so the strip has 116 px to
// travel. The first step is 116 / 15 + 20, about 27.73 px; four steps of that size make about
// 110.9 px, so a fifth is needed.
TEST_F(Reel, UpFromCellFourArrivesInFiveTicks) {
    reel.setIdxPos(4);
    EXPECT_EQ(strip->y(), -58);
    reel.toUp();
    // The index names the target cell as soon as the move is asked for, before the strip has
    // moved.
    EXPECT_EQ(reel.reelIdx(), 5);
    EXPECT_TRUE(reel.isUp());
    std::vector<bool> moving;
    std::vector<double> ys;
    for (int i = 0; i < 6; ++i) {
        bool r = reel.play_loop();
        moving.push_back(r);
        ys.push_back(strip->y());
        if (i < 4) {
            EXPECT_TRUE(reel.isMove()) << i;
        }
    }
    // The call that lands on the cell still answers true; the next one answers false.
    EXPECT_EQ(moving, (std::vector<bool>{true, true, true, true, true, false}));
    EXPECT_NEAR(ys[0], -58 - (116 / 15.0 + 20), 1e-9);
    EXPECT_EQ(ys[4], -174);
    EXPECT_FALSE(reel.isMove());
}

// Cell 7 rests at 406 - 812 = -406. One more cell up would be -522, which is one strip length,
// 928, away from cell 0 at 406.
TEST_F(Reel, UpFromTheLastCellWrapsToCellZero) {
    reel.setIdxPos(7);
    reel.toUp();
    EXPECT_EQ(reel.reelIdx(), 0);
    auto ys = run();
    ASSERT_FALSE(ys.empty());
    EXPECT_EQ(ys.back(), 406);
    bool jumped = false;
    // An ordinary upward step lowers y by some 20 to 28 px, so a rise of more than 800 can come
    // only from the 928 px jump, less the step made in the same call.
    for (std::size_t i = 1; i < ys.size(); ++i) jumped |= ys[i] - ys[i - 1] > 800;
    EXPECT_TRUE(jumped) << "passing -464 the strip jumps by one length";
}

// The mirror case: from 406 one cell down leads to 522, and 522 - 928 = -406 is where cell 7
// rests.
TEST_F(Reel, DownFromCellZeroWrapsToTheLastCell) {
    reel.setIdxPos(0);
    reel.toDown();
    EXPECT_EQ(reel.reelIdx(), 7);
    EXPECT_FALSE(reel.isUp());
    auto ys = run();
    ASSERT_FALSE(ys.empty());
    EXPECT_EQ(ys.back(), -406);
}

// Placing the reel while it is moving to cell 3 cancels that move: the strip stands on cell 6 at
// once, and the next play_loop finds nothing to do.
TEST_F(Reel, SetIdxPosStopsAMove) {
    reel.setIdxPos(2);
    reel.toUp();
    reel.play_loop();
    reel.setIdxPos(6);
    EXPECT_FALSE(reel.isMove());
    EXPECT_FALSE(reel.play_loop());
    EXPECT_EQ(strip->y(), 406 - 6 * 116);
}

// Six cells on 624 px are 104 px each, so one cell up from 260 ends at 156. The other axis must
// stay untouched.
TEST_F(Reel, HorizontalReelMovesX) {
    auto bar = std::make_shared<rt::Clip>();
    ReelMC zoom(2, bar, 6, ReelMC::DIRECTION_X, 260, 624, 20);
    zoom.setIdxPos(0);
    zoom.toUp();
    while (zoom.play_loop()) {
    }
    EXPECT_EQ(bar->x(), 260 - 104);
    EXPECT_EQ(bar->y(), 0);
}

// --- pie chart: radius 100, mask radius 150
struct PieCase {
    std::string name;
    int percent;
    // Two for a slice without corners. By the table, 180 degrees adds four corners and the full
    // circle eight.
    std::size_t lineTos;  // corners, the end point and the centre
    // Points in the mask's own coordinates, with the centre at (0, 0) and y growing downwards, so
    // (0, -90) lies at twelve o'clock.
    std::vector<rt::Point> inside, outside;
};

class Pie : public ::testing::TestWithParam<PieCase> {};

// Checks the slice both by its outline, as a count of LineTo commands, and by its area, with
// points that must or must not be hit.
TEST_P(Pie, MaskPolygon) {
    auto disc = std::make_shared<rt::Clip>();
    PieChart pie(100, disc);
    pie.setPer(GetParam().percent);
    const auto& mask = pie.mask();
    // The chart cuts the clip by installing its own polygon as the clip's mask.
    EXPECT_EQ(disc->mask(), mask);
    std::size_t lines = 0;
    for (const auto& c : mask->graphics().commands())
        if (c.op == rt::Graphics::Command::Op::LineTo) ++lines;
    EXPECT_EQ(lines, GetParam().lineTos);
    for (auto p : GetParam().inside) EXPECT_TRUE(mask->hitTestLocal(p)) << p.x << "," << p.y;
    for (auto p : GetParam().outside) EXPECT_FALSE(mask->hitTestLocal(p)) << p.x << "," << p.y;
}

// At 0 % the polygon has no area, so even a point on the starting line is outside. At 12 %, (20,
// -90) lies about 12.5 degrees from the top and is inside, while (80, -40) lies about 63.4 degrees
// away and is outside.
INSTANTIATE_TEST_SUITE_P(
    Chart, Pie,
    ::testing::Values(PieCase{"Zero", 0, 2, {}, {{50, -50}, {-50, 50}, {0, -90}}},
                      // 43.2 degrees clockwise from twelve o'clock
                      PieCase{"Twelve", 12, 2, {{20, -90}}, {{80, -40}, {-20, -90}}},
                      PieCase{"HalfIsTheRightHalf", 50, 6, {{90, 0}, {10, 90}}, {{-10, 0}}},
                      PieCase{
                          "Whole", 100, 10, {{90, 0}, {-90, 0}, {0, 95}, {5, -95}, {-5, -95}}, {}}),
    RowName{});

TEST(PieChartSetPer, SamePercentageDrawsOnceWhateverTheAngle) {
    auto parent = std::make_shared<rt::Container>();
    auto disc = parent->addChild(std::make_shared<rt::Clip>());
    disc->setX(30);
    disc->setY(40);
    PieChart pie(100, disc);
    EXPECT_EQ(pie.mask()->x(), 30) << "placed at the clip's own position, inside it";
    pie.setPer(50);
    // A copy, not a reference, so that it still holds the first drawing if the second setPer draws
    // again.
    auto drawn = pie.mask()->graphics().commands();
    // The same percentage with another second argument must not draw again: the command count and
    // the first outline values stay as they were.
    pie.setPer(50, 0);
    EXPECT_EQ(pie.mask()->graphics().commands().size(), drawn.size());
    EXPECT_EQ(pie.mask()->graphics().commands()[1].x, drawn[1].x);
}

// --- image cache, on a resolver that counts its lookups
class CountingResolver : public rt::SymbolResolver {
public:
    explicit CountingResolver(rt::Library& lib) : lib_(lib) {}
    // Passed on without counting: the tests count only the instantiate calls.
    const rt::ClipDef* find(std::string_view name) const override { return lib_.find(name); }
    std::shared_ptr<rt::DisplayObject> instantiate(std::string_view name) override {
        ++lookups;
        return lib_.instantiate(name);
    }
    int lookups = 0;

private:
    rt::Library& lib_;
};

class ImageCache : public ::testing::Test, public LibraryFixture {
protected:
    // Built after the LibraryFixture base, which owns the library it refers to, and before the
    // cache, which is given this resolver.
    CountingResolver counting{*library};
    BitmapDataMaster cache{counting};
};

// The second request answers the very same object, and the count of one shows that it came from
// the cache.
TEST_F(ImageCache, FoundPictureIsBuiltOnce) {
    auto a = cache.getItemBmp("ITEM_SNOW_1_BMP");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->picture, "ITEM_SNOW_1_BMP");
    EXPECT_EQ(cache.getItemBmp("ITEM_SNOW_1_BMP"), a);
    EXPECT_EQ(counting.lookups, 1);
}

// A miss is not remembered, so a picture that is asked for twice is looked up twice.
TEST_F(ImageCache, MissingItemIsNullAndLookedUpEachTime) {
    EXPECT_FALSE(cache.getItemBmp("ITEM_SNOW_9_BMP"));
    EXPECT_FALSE(cache.getItemBmp("ITEM_SNOW_9_BMP"));
    EXPECT_EQ(counting.lookups, 2);
    EXPECT_FALSE(cache.getShareBmp("BMP_SHARE"));
}

struct PlaceholderCase {
    std::string name;
    // The getter under test as a pointer to member, so that one test body serves three kinds of
    // picture.
    BitmapDataMaster::Picture (BitmapDataMaster::*get)(const std::string&);
    std::string missing;
    std::string placeholder;
};

class Placeholder : public ImageCache, public ::testing::WithParamInterface<PlaceholderCase> {};

TEST_P(Placeholder, MissingPictureGivesOneCachedPlaceholder) {
    const auto& c = GetParam();
    auto p = (cache.*c.get)(c.missing);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->picture, c.placeholder);
    // Only the change from here on matters; the first request may need more than one lookup to
    // reach the placeholder.
    const int lookups = counting.lookups;
    EXPECT_EQ((cache.*c.get)(c.missing), p);
    EXPECT_EQ(counting.lookups, lookups) << "no new lookup";
}

INSTANTIATE_TEST_SUITE_P(Cache, Placeholder,
                         ::testing::Values(PlaceholderCase{"Hint", &BitmapDataMaster::getHintBmp,
                                                           "HINT_AIKAGI_BMP", "HINT_DUMMY_BMP"},
                                           PlaceholderCase{"Answer", &BitmapDataMaster::getAnsBmp,
                                                           "ANS_AIKAGI_BMP", "ANS_DUMMY_BMP"},
                                           PlaceholderCase{
                                               "Display", &BitmapDataMaster::getDisplayBmp,
                                               "DISPLAY_GRAY_AIKAGI_BMP", "DISPLAY_DUMMY_BMP"}),
                         RowName{});

// Asking for the dummy by its own name and falling back to it give two separate objects, so
// identity cannot be used to tell whether a picture was missing.
TEST_F(ImageCache, PlaceholderByNameIsAnObjectOfItsOwn) {
    auto byName = cache.getDisplayBmp("DISPLAY_DUMMY_BMP");
    auto forMissing = cache.getDisplayBmp("DISPLAY_AIKAGI_BMP");
    ASSERT_TRUE(byName && forMissing);
    EXPECT_NE(byName, forMissing);
    EXPECT_EQ(cache.getHintBmp("HINT_SNOW_BMP")->picture, "HINT_SNOW_BMP");
}

// The item slot, the dragged item and the item dialog show one picture at once: each holder
// builds its own picture object on the shared data, and both are drawn.
TEST_F(ImageCache, OnePictureShownInTwoHoldersIsDrawnInBoth) {
    auto data = cache.getItemBmp("ITEM_SNOW_1_BMP");
    ASSERT_TRUE(data);
    rt::EventLoop loop;
    auto stage = std::make_shared<rt::Stage>(loop);
    stage->setStageSize(300, 200);
    stage->setDisplaySize(300, 200);
    auto slot = stage->addChild(std::make_shared<rt::Container>());
    auto dialog = stage->addChild(std::make_shared<rt::Container>());
    // At 160 px the dialog leaves a gap after the slot's picture; x = 140 is probed in that gap
    // and x = 170 is 10 px into the dialog.
    dialog->setX(160);
    auto inSlot = slot->addChild(std::make_shared<rt::Bitmap>(data));
    auto inDialog =
        dialog->addChild(std::make_shared<rt::Bitmap>(cache.getItemBmp("ITEM_SNOW_1_BMP")));
    EXPECT_EQ(inSlot->parent(), slot.get());
    EXPECT_EQ(inDialog->parent(), dialog.get());
    // Two display objects, one picture data: a display object has a single parent, but its data
    // can be shared.
    EXPECT_EQ(inSlot->bitmapData(), inDialog->bitmapData());

    rt::render::SoftwareRenderer renderer;
    const rt::render::PixelBuffer frame = renderer.render(*stage);
    constexpr std::uint32_t kFill = 0xC0E0FF;  // the picture's look in the test art
    EXPECT_EQ(frame.rgbAt(10, 100), kFill) << "slot";
    EXPECT_EQ(frame.rgbAt(170, 100), kFill) << "dialog";
    EXPECT_NE(frame.rgbAt(140, 100), kFill) << "between the holders";

    // A holder that changes its picture leaves the other's alone.
    inDialog->setPicture("ITEM_SNOW_9_BMP", 10, 10);
    EXPECT_EQ(cache.getItemBmp("ITEM_SNOW_1_BMP")->picture, "ITEM_SNOW_1_BMP");
    EXPECT_EQ(inSlot->picture(), "ITEM_SNOW_1_BMP");
}

// For carts the cache hands out the display object itself, and the clip getter and the picture
// getter answer the same entry for one name.
TEST_F(ImageCache, CartClipAndPictureShareOneEntry) {
    auto mc = cache.getHakoCartMC("HAKO_CART_SNOW_MC");
    ASSERT_TRUE(std::dynamic_pointer_cast<rt::Clip>(mc));
    EXPECT_EQ(cache.getHakoCartBmp("HAKO_CART_SNOW_MC"), mc);
    // One display object: the second cart takes it from the first.
    auto cart1 = std::make_shared<rt::Container>(), cart2 = std::make_shared<rt::Container>();
    cart1->addChild(mc);
    cart2->addChild(cache.getHakoCartMC("HAKO_CART_SNOW_MC"));
    EXPECT_EQ(cart1->numChildren(), 0);
    EXPECT_EQ(mc->parent(), cart2.get());
    EXPECT_FALSE(cache.getHakoCartMC("HAKO_CART_NONE_MC"));
}

}  // namespace
}  // namespace zemdo::test
