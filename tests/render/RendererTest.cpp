/*
 * Renders small scenes in software and reads single pixels or counts exact colours. Each test
 * builds a display tree under the fixture's stage, calls draw() and inspects the returned buffer;
 * later changes to the tree need another draw() to show. The parameterized suites cover colour
 * blending, agreement between painting and hit testing, placement on displays of other sizes, and
 * long text runs compared with a directly drawn reference. The renderer lives as long as the test,
 * so its caption setting and its cache of text images carry over from one draw() to the next.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "backend/render/Canvas.h"
#include "backend/render/ColorLut.h"
#include "backend/render/PixelBuffer.h"
#include "backend/render/SoftwareRenderer.h"
#include "runtime/core/EventLoop.h"
#include "runtime/display/Bitmap.h"
#include "runtime/display/Clip.h"
#include "runtime/display/ClipDef.h"
#include "runtime/display/Container.h"
#include "runtime/display/FontMetrics.h"
#include "runtime/display/Shape.h"
#include "runtime/display/Stage.h"
#include "runtime/display/TextField.h"
#include "runtime/display/TextUtf8.h"

namespace {

using rt::render::PixelBuffer;

// A 64 x 64 stage shown 1:1, unless a test changes the sizes.
struct RenderFixture : ::testing::Test {
    // Equal stage and display sizes make one stage unit one pixel, so tests can use stage
    // coordinates as pixel coordinates.
    RenderFixture() {
        stage->setStageSize(64, 64);
        stage->setDisplaySize(64, 64);
    }
    // Returns a buffer of its own for each call, which lets a test keep an earlier picture and
    // compare it with a later one.
    PixelBuffer draw() { return renderer.render(*stage); }

    // Static, so that the scene builders outside the fixture can use it as well. The shape is not
    // on the stage until a caller adds it, or it may serve as a mask or hit area without being
    // added.
    static std::shared_ptr<rt::Shape> rect(double x, double y, double w, double h,
                                           std::uint32_t rgb, double alpha = 1) {
        auto s = std::make_shared<rt::Shape>();
        s->graphics().beginFill(rgb, alpha);
        s->graphics().drawRect(x, y, w, h);
        s->graphics().endFill();
        return s;
    }
    // Counts exact matches of the 24-bit colour. Blended edge pixels are left out and alpha is not
    // looked at.
    static int count(const PixelBuffer& b, std::uint32_t rgb) {
        int n = 0;
        for (int y = 0; y < b.height; ++y)
            for (int x = 0; x < b.width; ++x) n += b.rgbAt(x, y) == rgb;
        return n;
    }

    // Declared before the stage, which is constructed from it; members are also destroyed in
    // reverse order, so the loop outlives the fixture's hold on the stage.
    rt::EventLoop loop;
    std::shared_ptr<rt::Stage> stage = std::make_shared<rt::Stage>(loop);
    rt::render::SoftwareRenderer renderer;
};

// The two counts add up to the whole buffer, so no pixel may have a third colour: the edges lie on
// whole pixels and must not be blended.
TEST_F(RenderFixture, FilledRectCoversExactlyItsPixelsOnTheBlackBackground) {
    stage->addChild(rect(10, 20, 30, 40, 0x336699));
    const PixelBuffer b = draw();
    ASSERT_EQ(b.width, 64);
    ASSERT_EQ(b.height, 64);
    EXPECT_EQ(count(b, 0x336699), 30 * 40);
    EXPECT_EQ(count(b, 0x000000), 64 * 64 - 30 * 40);
    // First and last covered pixels: 10 + 30 - 1 = 39 and 20 + 40 - 1 = 59. Column 40 and row 60
    // are already outside.
    EXPECT_EQ(b.rgbAt(10, 20), 0x336699u);
    EXPECT_EQ(b.rgbAt(39, 59), 0x336699u);
    EXPECT_EQ(b.rgbAt(9, 20), 0u);
    EXPECT_EQ(b.rgbAt(40, 59), 0u);
    EXPECT_EQ(b.rgbAt(10, 60), 0u);
    // The empty background is opaque black, not transparent.
    EXPECT_EQ(b.alphaAt(0, 0), 255);
}

// With no children, each of the 64 x 64 pixels must carry the background colour.
TEST_F(RenderFixture, StageBackgroundColourFillsTheBuffer) {
    stage->setBackgroundColor(0x102030);
    EXPECT_EQ(count(draw(), 0x102030), 64 * 64);
}

// --- alpha and colour transforms on one pixel

struct ColorCase {
    // One blend, described from the bottom up: an opaque square, then a fill inside a parent, each
    // with its own alpha.
    const char* name;
    std::uint32_t under;  // 0xRRGGBB drawn first, opaque
    std::uint32_t fill;
    double fillAlpha;
    double parentAlpha;
    double alpha;
    // Set on the shape itself, not on its parent; {} stands for the default transform.
    rt::ColorTransform ct;
    std::uint32_t expected;
};

void PrintTo(const ColorCase& c, std::ostream* os) {
    *os << c.name;
}

// RenderFixture is already a Test, so the parameter comes in through WithParamInterface;
// TestWithParam would add a second Test base.
class ColorCases : public RenderFixture, public ::testing::WithParamInterface<ColorCase> {};

// Puts two 8 x 8 squares on top of each other and reads one pixel well inside, where no edge can
// affect the result.
TEST_P(ColorCases, BlendsThroughTheConcatenatedTransform) {
    const ColorCase& c = GetParam();
    stage->addChild(rect(0, 0, 8, 8, c.under));
    auto parent = stage->addChild(std::make_shared<rt::Container>());
    parent->setAlpha(c.parentAlpha);
    auto s = parent->addChild(rect(0, 0, 8, 8, c.fill, c.fillAlpha));
    // Alpha is set before the transform, so the cases with a default transform and alpha 0.5 also
    // depend on setColorTransform leaving the alpha alone.
    s->setAlpha(c.alpha);
    s->setColorTransform(c.ct);
    EXPECT_EQ(draw().rgbAt(4, 4), c.expected);
}

// Sets the three colour multipliers and leaves alpha and offsets at their defaults.
rt::ColorTransform mult(double r, double g, double b) {
    rt::ColorTransform ct;
    ct.redMultiplier = r;
    ct.greenMultiplier = g;
    ct.blueMultiplier = b;
    return ct;
}
// Offsets are in channel steps of 0 to 255: an alpha offset of 255 turns a fully transparent fill
// opaque.
rt::ColorTransform offsets(double r, double g, double b, double a) {
    rt::ColorTransform ct;
    ct.redOffset = r;
    ct.greenOffset = g;
    ct.blueOffset = b;
    ct.alphaOffset = a;
    return ct;
}

// Half alpha rounds up: 255 * 0.5 = 127.5 gives 0x80, and black at that alpha over white leaves
// 0x7F. Parent and child alpha multiply, 0.5 * 0.5 = 0.25, so white over black becomes 64, or
// 0x40. In the offset case red is 200 + 100, cut to 255, green is 0 + 50 = 0x32 and blue is 16 -
// 100, cut to 0. With alpha 0 the red offset must not show, so the square underneath stays.
INSTANTIATE_TEST_SUITE_P(
    Pixel, ColorCases,
    ::testing::Values(
        ColorCase{"OpaqueFillReplaces", 0x000000, 0x123456, 1, 1, 1, {}, 0x123456},
        ColorCase{"HalfAlphaOverBlack", 0x000000, 0xFF0000, 1, 1, 0.5, {}, 0x800000},
        ColorCase{"HalfBlackOverWhite", 0xFFFFFF, 0x000000, 1, 1, 0.5, {}, 0x7F7F7F},
        ColorCase{"FillAlphaCounts", 0x000000, 0x00FF00, 0.5, 1, 1, {}, 0x008000},
        ColorCase{"ParentAlphaMultipliesTheChild", 0x000000, 0xFFFFFF, 1, 0.5, 0.5, {}, 0x404040},
        ColorCase{"MultipliersPerChannel", 0x000000, 0xFFFFFF, 1, 1, 1, mult(0.5, 1, 0), 0x80FF00},
        ColorCase{"OffsetsAddAndClamp", 0x000000, 0xC80010, 1, 1, 1, offsets(100, 50, -100, 0),
                  0xFF3200},
        ColorCase{"AlphaOffsetShowsATransparentFill", 0x000000, 0x0000FF, 0, 1, 1,
                  offsets(0, 0, 0, 255), 0x0000FF},
        ColorCase{"ZeroAlphaHidesEvenTheOffsets", 0x203040, 0xFFFFFF, 1, 1, 0,
                  offsets(255, 0, 0, 0), 0x203040}),
    [](const auto& row) { return std::string(row.param.name); });

// Each channel starts at 0x80 = 128: doubled it is 256 and clamps to 0xFF, halved it is 0x40, and
// times 0 it vanishes.
TEST_F(RenderFixture, ColourTransformTintsBitmapPixels) {
    auto px = std::make_shared<rt::BitmapPixels>();
    px->width = 1;
    px->height = 1;
    px->argb = {0xFF808080};
    // The single picture pixel is stretched over the 4 x 4 box, so (1, 1) lies inside it.
    auto bmp = stage->addChild(std::make_shared<rt::Bitmap>("p", 4, 4));
    bmp->setPixels(px);
    bmp->setColorTransform(mult(2, 0.5, 0));
    EXPECT_EQ(draw().rgbAt(1, 1), 0xFF4000u);
}

// --- masks

TEST_F(RenderFixture, MaskLimitsDrawingToItsCoverAndIsNotDrawnItself) {
    // The content fills the stage, so the green pixels left over trace the mask's cover exactly.
    auto content = stage->addChild(rect(0, 0, 64, 64, 0x00FF00));
    auto holder = stage->addChild(std::make_shared<rt::Container>());
    holder->setX(8);
    holder->setY(8);
    // Alpha 0 and a red fill: masks cover by shape, and a mask is never painted.
    auto m = holder->addChild(rect(8, 8, 16, 16, 0xFF0000, 0));
    // Content and mask have different parents. The mask is placed by its own: 8 from the holder
    // plus 8 in its drawing puts it at pixels 16 to 31 both ways.
    content->setMask(m);
    const PixelBuffer b = draw();
    EXPECT_EQ(count(b, 0x00FF00), 16 * 16);
    EXPECT_EQ(count(b, 0xFF0000), 0);
    EXPECT_EQ(b.rgbAt(16, 16), 0x00FF00u);
    EXPECT_EQ(b.rgbAt(31, 31), 0x00FF00u);
    EXPECT_EQ(b.rgbAt(15, 16), 0u);
    EXPECT_EQ(b.rgbAt(32, 31), 0u);
}

// The outer mask keeps columns 0 to 31 and the inner one rows 16 to 31, so 32 x 16 pixels remain.
TEST_F(RenderFixture, NestedMasksIntersect) {
    auto outer = stage->addChild(std::make_shared<rt::Container>());
    auto inner = outer->addChild(rect(0, 0, 64, 64, 0xFFFFFF));
    // The masks are opaque black and are added after the white content, so painting one would blot
    // out white pixels and lower the count.
    outer->setMask(stage->addChild(rect(0, 0, 32, 64, 0)));
    inner->setMask(stage->addChild(rect(0, 16, 64, 16, 0)));
    const PixelBuffer b = draw();
    EXPECT_EQ(count(b, 0xFFFFFF), 32 * 16);
    EXPECT_EQ(b.rgbAt(0, 16), 0xFFFFFFu);
    // Inside the inner mask but outside the outer; the next probe is the other way round. Each
    // mask must therefore limit the drawing by itself.
    EXPECT_EQ(b.rgbAt(40, 20), 0u);
    EXPECT_EQ(b.rgbAt(10, 40), 0u);
}

// Checks painting and hit testing on the same disc, so the two cannot drift apart on what counts
// as its corners.
TEST_F(RenderFixture, ARoundLookLeavesTheCornersOfItsBoxOut) {
    rt::ClipDef disc;
    disc.name = "test.Disc";
    disc.width = disc.height = 40;
    disc.look.fill = 0xFFFFFF;
    // A lone space leaves no ink on the disc that could lower the white count.
    disc.look.caption = " ";
    disc.look.round = true;
    auto c = stage->addChild(std::make_shared<rt::Clip>(disc));
    const PixelBuffer b = draw();
    EXPECT_EQ(b.rgbAt(20, 20), 0xFFFFFFu);
    // Pixel centre (2.5, 2.5) is about 24.7 from the middle at (20, 20), beyond the radius of 20.
    EXPECT_EQ(b.rgbAt(2, 2), 0u);
    EXPECT_EQ(b.rgbAt(37, 37), 0u);
    EXPECT_TRUE(c->hitTestPoint({20, 20}));
    EXPECT_FALSE(c->hitTestPoint({2, 2}));
    // About pi/4 of the box.
    EXPECT_NEAR(count(b, 0xFFFFFF), 3.14159 * 20 * 20, 40);
}

// --- painted where hit: masks, scale 0 and the pen after closed shapes follow one rule in the
// renderer and in hit tests

struct HitCase {
    // A scene and how strictly its pixels must agree with hit testing. The default values ask for
    // something painted and no mismatch at all.
    const char* name;
    // Builds the scene on the stage; answers the object whose hits the white pixels must match.
    std::function<std::shared_ptr<rt::DisplayObject>(rt::Stage&)> build;
    bool nothing = false;  // nothing may be painted (or hit)
    int slack = 0;         // edge pixels where a flattened ellipse may differ from the exact one
};

// Adds the scene parameter to the fixture, whose 1:1 stage lets a pixel position serve as a hit
// test point.
class PaintedWhereHit : public RenderFixture, public ::testing::WithParamInterface<HitCase> {};

// Goes over the whole buffer in both directions of the rule: a white pixel that is not hit and a
// hit that is not white each count as a mismatch.
TEST_P(PaintedWhereHit, EveryPixelCentreIsPaintedExactlyWhenTheObjectIsHitThere) {
    // Building comes before drawing, and the returned object is kept for the hit tests after the
    // render.
    const auto target = GetParam().build(*stage);
    const PixelBuffer b = draw();
    int painted = 0, mismatched = 0;
    for (int y = 0; y < b.height; ++y)
        for (int x = 0; x < b.width; ++x) {
            const bool white = b.rgbAt(x, y) == 0xFFFFFF;
            painted += white;
            // Adding 0.5 asks about the pixel's centre, the point that decides whether a fill
            // covers it. Asking at the corner would be half a pixel off along each edge.
            mismatched += white != target->hitTestPoint({x + 0.5, y + 0.5});
        }
    EXPECT_LE(mismatched, GetParam().slack);
    // Agreement alone could come from an empty picture that is never hit, so scenes meant to show
    // something must paint more than 50 pixels, and the others none.
    if (GetParam().nothing)
        EXPECT_EQ(painted, 0);
    else
        EXPECT_GT(painted, 50);
}

// A white sheet over the whole stage under the given mask, so the white pixels are the mask's
// cover. The sheet is returned, not the mask: hits on it must respect the mask too. The mask is
// not added to the stage here, so its own position counts directly in stage coordinates.
std::shared_ptr<rt::DisplayObject> maskedBy(rt::Stage& stage,
                                            std::shared_ptr<rt::DisplayObject> m) {
    auto content = stage.addChild(RenderFixture::rect(0, 0, 64, 64, 0xFFFFFF));
    content->setMask(std::move(m));
    return content;
}

// Rows give name, builder, then `nothing` and the slack where the defaults do not fit. Cases with
// straight edges allow no mismatch; the round ones allow 12 or 24 pixels around the rim. Colours
// inside masks are arbitrary, since a mask counts by shape.
INSTANTIATE_TEST_SUITE_P(
    Render, PaintedWhereHit,
    ::testing::Values(HitCase{"LineOnlyShapeMaskCoversNothing",
                              [](rt::Stage& st) {
                                  auto m = std::make_shared<rt::Shape>();
                                  m->graphics().lineStyle(6, 0xFF0000);
                                  m->graphics().moveTo(4, 30);
                                  m->graphics().lineTo(60, 30);
                                  return maskedBy(st, m);
                              },
                              true},
                      HitCase{"TextMaskCoversItsBox",
                              [](rt::Stage& st) {
                                  // The cover is the whole 40 x 30 box, not the glyphs of the text
                                  // in it.
                                  auto m = std::make_shared<rt::TextField>();
                                  rt::TextFormat f;
                                  f.size = 24;
                                  m->setDefaultTextFormat(f);
                                  m->setWidth(40);
                                  m->setHeight(30);
                                  m->setX(10);
                                  m->setY(12);
                                  m->setText("AV");
                                  return maskedBy(st, m);
                              }},
                      HitCase{"PictureMaskCoversItsBoxWhateverItsAlpha",
                              [](rt::Stage& st) {
                                  auto m = std::make_shared<rt::Bitmap>("mask", 32, 32);
                                  auto px = std::make_shared<rt::BitmapPixels>();
                                  px->width = 2;
                                  px->height = 2;
                                  // Two of the four pixels are fully transparent, yet the mask
                                  // covers all 32 x 32 pixels of its box.
                                  px->argb = {0xFF000000, 0x00000000, 0x00000000, 0xFF000000};
                                  m->setPixels(px);
                                  m->setX(8);
                                  return maskedBy(st, m);
                              }},
                      HitCase{"ClipMaskCoversOnlyAFilledLook",
                              [](rt::Stage& st) {
                                  // The outer clip has a border but no fill and adds no cover of
                                  // its own. What counts is the filled child, 20 wide and moved to
                                  // x = 30, which sticks out past its parent's width of 40.
                                  rt::ClipDef bordered;
                                  bordered.name = "test.Bordered";
                                  bordered.width = bordered.height = 40;
                                  bordered.look.border = 0xFF0000;
                                  // Copied before the fill is set, so the outer definition stays
                                  // without one.
                                  rt::ClipDef filled = bordered;
                                  filled.name = "test.Filled";
                                  filled.width = 20;
                                  filled.look.fill = 0x00FF00;
                                  auto m = std::make_shared<rt::Clip>(bordered);
                                  auto inner = m->addChild(std::make_shared<rt::Clip>(filled));
                                  inner->setX(30);
                                  return maskedBy(st, m);
                              }},
                      HitCase{"RoundLookIsPaintedAndHitAsItsEllipse",
                              [](rt::Stage& st) -> std::shared_ptr<rt::DisplayObject> {
                                  rt::ClipDef disc;
                                  disc.name = "test.Disc";
                                  // Unequal sides make this an ellipse; a test for a circle with
                                  // one radius would not match it.
                                  disc.width = 48;
                                  disc.height = 30;
                                  disc.look.fill = 0xFFFFFF;
                                  disc.look.caption = " ";
                                  disc.look.round = true;
                                  auto c = st.addChild(std::make_shared<rt::Clip>(disc));
                                  c->setX(6);
                                  c->setY(10);
                                  return c;
                              },
                              false, 24},
                      HitCase{"RoundClipMaskCoversItsEllipse",
                              [](rt::Stage& st) {
                                  rt::ClipDef disc;
                                  disc.name = "test.DiscMask";
                                  disc.width = disc.height = 40;
                                  // Black on purpose of no consequence: the white comes from the
                                  // masked sheet, and only the round outline matters.
                                  disc.look.fill = 0x000000;
                                  disc.look.round = true;
                                  auto m = std::make_shared<rt::Clip>(disc);
                                  m->setX(10);
                                  m->setY(10);
                                  return maskedBy(st, m);
                              },
                              false, 24},
                      HitCase{"MaskIgnoresItsHitArea",
                              [](rt::Stage& st) {
                                  // The hit area is the whole stage and the mask only 20 x 20. A
                                  // hit test that asked the mask through its hit area would report
                                  // hits far outside the painted square.
                                  auto m = RenderFixture::rect(0, 0, 20, 20, 0);
                                  m->setHitArea(RenderFixture::rect(0, 0, 64, 64, 0));
                                  return maskedBy(st, m);
                              }},
                      HitCase{"MaskedMaskCoversTheOverlap",
                              [](rt::Stage& st) {
                                  // The squares overlap from 20 to 39 both ways, so 400 pixels
                                  // should be white.
                                  auto m = RenderFixture::rect(0, 0, 40, 40, 0);
                                  m->setMask(RenderFixture::rect(20, 20, 40, 40, 0));
                                  return maskedBy(st, m);
                              }},
                      HitCase{"MaskScaledToZeroCoversNothing",
                              [](rt::Stage& st) {
                                  // A scale of 0 squashes the mask to a line and leaves a matrix
                                  // that cannot be inverted, so a point cannot simply be mapped
                                  // back into the mask's own space.
                                  auto m = RenderFixture::rect(0, 0, 40, 40, 0);
                                  m->setScaleX(0);
                                  return maskedBy(st, m);
                              },
                              true},
                      HitCase{"BoxScaledToZeroIsNowhere",
                              [](rt::Stage& st) -> std::shared_ptr<rt::DisplayObject> {
                                  // The same zero scale, this time on the visible object itself
                                  // and along y.
                                  auto box =
                                      st.addChild(RenderFixture::rect(0, 0, 10, 10, 0xFFFFFF));
                                  box->setX(30);
                                  box->setScaleY(0);
                                  return box;
                              },
                              true},
                      HitCase{"LineToAfterARectStartsAtItsTopLeft",
                              [](rt::Stage& st) -> std::shared_ptr<rt::DisplayObject> {
                                  // The pen is first sent to (0, 60), away from the rectangle. A
                                  // side that left it there would build another triangle than one
                                  // starting from (10, 10), and the pixels would disagree with the
                                  // hits.
                                  auto s = st.addChild(std::make_shared<rt::Shape>());
                                  auto& g = s->graphics();
                                  g.beginFill(0xFFFFFF);
                                  g.moveTo(0, 60);
                                  g.drawRect(10, 10, 10, 10);
                                  g.lineTo(50, 10);
                                  g.lineTo(50, 40);
                                  g.endFill();
                                  return s;
                              }},
                      HitCase{"LineToAfterACircleStartsAtItsRightmostPoint",
                              [](rt::Stage& st) -> std::shared_ptr<rt::DisplayObject> {
                                  // The circle's rightmost point is (26, 16), where the line has
                                  // to start. As above, the early moveTo would expose a pen that
                                  // was not moved.
                                  auto s = st.addChild(std::make_shared<rt::Shape>());
                                  auto& g = s->graphics();
                                  g.beginFill(0xFFFFFF);
                                  g.moveTo(0, 60);
                                  g.drawCircle(16, 16, 10);
                                  g.lineTo(60, 50);
                                  g.lineTo(60, 16);
                                  g.endFill();
                                  return s;
                              },
                              false, 12},
                      HitCase{"OutlineBeforeARectStaysInTheFill",
                              [](rt::Stage& st) -> std::shared_ptr<rt::DisplayObject> {
                                  // The triangle is still open when drawRect begins. Dropping it
                                  // in either the painting or the hit test, or failing to close it
                                  // back to (2, 2), would show as mismatches.
                                  auto s = st.addChild(std::make_shared<rt::Shape>());
                                  auto& g = s->graphics();
                                  g.beginFill(0xFFFFFF);
                                  g.moveTo(2, 2);
                                  g.lineTo(30, 2);
                                  g.lineTo(2, 30);
                                  g.drawRect(40, 40, 10, 10);
                                  g.endFill();
                                  return s;
                              }}),
    [](const auto& row) { return std::string(row.param.name); });

// --- transforms

TEST_F(RenderFixture, RotationByNinetyDegreesMovesAPixelClockwise) {
    // A turn by 90 degrees takes the unit square to x from -1 to 0 and y from 5 to 6. Moved by 32
    // it fills column 31, not 32, and row 37.
    auto holder = stage->addChild(std::make_shared<rt::Container>());
    holder->setX(32);
    holder->setY(32);
    holder->setRotation(90);
    holder->addChild(rect(5, 0, 1, 1, 0xFF0000));
    const PixelBuffer b = draw();
    EXPECT_EQ(count(b, 0xFF0000), 1);
    EXPECT_EQ(b.rgbAt(31, 37), 0xFF0000u);  // local (5, 0) -> (-0, 5) from the origin
}

TEST_F(RenderFixture, RotatedStretchedBitmapSamplesTheNearestPixel) {
    // Local (x, y) lands at (40 - y, 8 + x), so the 8 x 4 picture becomes a column over x 36 to 39
    // and y 8 to 15, red in its upper half and green below.
    auto px = std::make_shared<rt::BitmapPixels>();
    px->width = 2;
    px->height = 1;
    px->argb = {0xFFFF0000, 0xFF00FF00};
    auto bmp = stage->addChild(std::make_shared<rt::Bitmap>("p", 8, 4));  // each pixel 4 x 4
    bmp->setPixels(px);
    bmp->setX(40);
    bmp->setY(8);
    bmp->setRotation(90);
    const PixelBuffer b = draw();
    // Each source pixel covers 4 x 4 = 16 exactly. Smoothing between the two would create mixed
    // colours and lower both counts.
    EXPECT_EQ(count(b, 0xFF0000), 16);
    EXPECT_EQ(count(b, 0x00FF00), 16);
    EXPECT_EQ(b.rgbAt(38, 9), 0xFF0000u);  // the left half now runs down from the top
    EXPECT_EQ(b.rgbAt(38, 14), 0x00FF00u);
    // To the right of the turning point, where the picture would lie if it turned the other way.
    EXPECT_EQ(b.rgbAt(41, 9), 0u);
}

// Each source pixel grows to 10 x 5 = 50 display pixels, and the four meet at column 10 and row 5.
TEST_F(RenderFixture, ScaledBitmapStretchesAxisAligned) {
    auto px = std::make_shared<rt::BitmapPixels>();
    px->width = 2;
    px->height = 2;
    // The last pixel is white with alpha 0: if alpha were ignored, its quarter would show white
    // instead of the background.
    px->argb = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0x00FFFFFF};  // last pixel transparent
    auto bmp = stage->addChild(std::make_shared<rt::Bitmap>("p", 2, 2));
    bmp->setPixels(px);
    bmp->setScaleX(10);
    bmp->setScaleY(5);
    const PixelBuffer b = draw();
    EXPECT_EQ(count(b, 0xFF0000), 50);
    EXPECT_EQ(count(b, 0x00FF00), 50);
    EXPECT_EQ(count(b, 0x0000FF), 50);
    EXPECT_EQ(b.rgbAt(19, 9), 0u);
    // The first column of green and, below, the last column and first row of blue: a seam off by
    // one pixel fails here.
    EXPECT_EQ(b.rgbAt(10, 0), 0x00FF00u);
    EXPECT_EQ(b.rgbAt(9, 5), 0x0000FFu);
}

// --- show-all placement on displays of other sizes

struct PlacementCase {
    // A display size and a rectangle in stage units on a 640 x 1120 stage, with the pixels it
    // should cover.
    const char* name;
    double displayW, displayH;
    rt::Rect onStage;
    int left, top, right, bottom;  // expected pixels, inclusive
};

void PrintTo(const PlacementCase& c, std::ostream* os) {
    *os << c.name;
}

class Placement : public RenderFixture, public ::testing::WithParamInterface<PlacementCase> {};

// Draws one white rectangle and checks two opposite corners, the neighbours just outside them, and
// the total, which together fix its position and size.
TEST_P(Placement, DesignRectangleIsCentredAndOutsideContentStillDrawn) {
    const PlacementCase& c = GetParam();
    stage->setStageSize(640, 1120);
    stage->setDisplaySize(c.displayW, c.displayH);
    stage->addChild(rect(c.onStage.x, c.onStage.y, c.onStage.width, c.onStage.height, 0xFFFFFF));
    const PixelBuffer b = draw();
    ASSERT_EQ(b.width, static_cast<int>(c.displayW));
    ASSERT_EQ(b.height, static_cast<int>(c.displayH));
    EXPECT_EQ(b.rgbAt(c.left, c.top), 0xFFFFFFu);
    EXPECT_EQ(b.rgbAt(c.right, c.bottom), 0xFFFFFFu);
    // Some rows start at column or row 0, where there is no neighbour to read.
    if (c.left > 0) {
        EXPECT_EQ(b.rgbAt(c.left - 1, c.top), 0u);
    }
    if (c.top > 0) {
        EXPECT_EQ(b.rgbAt(c.left, c.top - 1), 0u);
    }
    // Unguarded, because each row of the table ends before the right and bottom borders of its
    // display.
    EXPECT_EQ(b.rgbAt(c.right + 1, c.bottom), 0u);
    EXPECT_EQ(b.rgbAt(c.right, c.bottom + 1), 0u);
    EXPECT_EQ(count(b, 0xFFFFFF), (c.right - c.left + 1) * (c.bottom - c.top + 1));
}

// The stage is scaled to fit and the spare room is split evenly. A 1270 high display leaves 150,
// so content moves down by 75: -30 becomes 45 and 1130 becomes 1205. An 800 wide one leaves 160,
// so -20 becomes 60. At 320 x 560 the scale is 0.5 and 10 units shrink to 5 pixels, 0 to 4.
INSTANTIATE_TEST_SUITE_P(
    ShowAll, Placement,
    ::testing::Values(
        PlacementCase{"TallerDisplayShiftsDown", 640, 1270, {0, 0, 10, 10}, 0, 75, 9, 84},
        PlacementCase{
            "AboveTheDesignIntoTheTopMargin", 640, 1270, {100, -30, 10, 10}, 100, 45, 109, 54},
        PlacementCase{
            "BelowTheDesignIntoTheBottomMargin", 640, 1270, {0, 1130, 10, 10}, 0, 1205, 9, 1214},
        PlacementCase{"WiderDisplayShiftsRight", 800, 1120, {-20, 0, 10, 10}, 60, 0, 69, 9},
        PlacementCase{"SmallerDisplayScalesDown", 320, 560, {0, 0, 10, 10}, 0, 0, 4, 4}),
    [](const auto& row) { return std::string(row.param.name); });

// The same sizes as the taller display above, where the rectangle would start at row 75; without
// scaling it must begin in the corner.
TEST_F(RenderFixture, NoScaleAnchorsTopLeft) {
    stage->setStageSize(640, 1120);
    stage->setDisplaySize(640, 1270);
    stage->setScaleMode(rt::ScaleMode::NoScale);
    stage->addChild(rect(0, 0, 10, 10, 0xFFFFFF));
    EXPECT_EQ(draw().rgbAt(0, 0), 0xFFFFFFu);
}

// --- content kinds

TEST_F(RenderFixture, ClipPlaceholderShowsFillBorderAndACaptionWithTheFrame) {
    // Switches on symbol names, so a clip whose look has no caption is labelled with its name and
    // frame.
    renderer.setSymbolNames(true);
    rt::ClipDef def;
    def.name = "t.Box";
    def.width = 48;
    def.height = 24;
    def.frames = 3;
    def.look.fill = 0xFFFFFF;
    def.look.border = 0xFF0000;
    auto clip = stage->addChild(std::make_shared<rt::Clip>(def));
    clip->setX(8);
    clip->setY(8);
    // Holds the clip on its first frame, which the expected caption 1/3 relies on.
    clip->stop();
    const PixelBuffer first = draw();
    // The box covers columns 8 to 55 and rows 8 to 31, and the border lies inside it: these probes
    // hit its top left corner, bottom row and right column.
    EXPECT_EQ(first.rgbAt(8, 8), 0xFF0000u);
    EXPECT_EQ(first.rgbAt(9, 31), 0xFF0000u);
    EXPECT_EQ(first.rgbAt(55, 20), 0xFF0000u);
    EXPECT_EQ(first.rgbAt(10, 28), 0xFFFFFFu);
    EXPECT_EQ(first.rgbAt(7, 8), 0u);
    // The caption (no look caption: the symbol name) is dark text on the light fill.
    int dark = 0;
    // Reads the blue channel, which is 0xFF on the white fill. It is 0 on the red border, so the
    // loop stays inside the border to avoid counting it as text.
    for (int y = 10; y < 30; ++y)
        for (int x = 10; x < 54; ++x) dark += (first.rgbAt(x, y) & 0xFF) < 0x80;
    EXPECT_GT(dark, 20);
    EXPECT_EQ(renderer.drawnCaptions(), std::vector<std::string>{"t.Box 1/3"});

    clip->gotoAndStop(2);
    // The two pictures can differ in the caption, which now carries another frame number.
    EXPECT_NE(draw(), first);
}

// What the player sees: a look or a picture without a caption shows no text, neither the
// symbol's name nor the frame; a caption shows as it stands.
TEST_F(RenderFixture, WithoutTheDebugViewOnlyCaptionsShow) {
    // Starts from the renderer's default setting, since setSymbolNames is not called here.
    rt::ClipDef def;
    def.name = "t.Box";
    def.width = 48;
    def.height = 24;
    def.frames = 3;
    def.look.fill = 0xFFFFFF;
    auto clip = stage->addChild(std::make_shared<rt::Clip>(def));
    clip->stop();
    // Placed below the 24 high clip so that it cannot cover the fill that is counted next. It gets
    // no pixels, so it is drawn as a placeholder.
    stage->addChild(std::make_shared<rt::Bitmap>("PIC", 20, 30))->setY(30);
    const PixelBuffer b = draw();
    EXPECT_EQ(renderer.drawnCaptions(), std::vector<std::string>{});
    EXPECT_EQ(count(b, 0xFFFFFF), 48 * 24) << "nothing drawn over the fill";

    // The same look with a caption of its own. The clip has three frames, yet the text must appear
    // without a frame number.
    def.name = "t.Labelled";
    def.look.caption = "ラベル";
    stage->addChild(std::make_shared<rt::Clip>(def))->stop();
    draw();
    EXPECT_EQ(renderer.drawnCaptions(), std::vector<std::string>{"ラベル"});
}

// A clip made without a definition must add no placeholder of its own: 16 green pixels from the
// child, and the rest stays background.
TEST_F(RenderFixture, ClipWithoutALookDrawsOnlyItsChildren) {
    auto clip = stage->addChild(std::make_shared<rt::Clip>());
    clip->addChild(rect(0, 0, 4, 4, 0x00FF00));
    const PixelBuffer b = draw();
    EXPECT_EQ(count(b, 0x00FF00), 16);
    EXPECT_EQ(count(b, 0x000000), 64 * 64 - 16);
}

// The picture is 20 x 30 by its own size and then set to 40 wide, so the placeholder must fill 40
// x 30 and leave the rest black.
TEST_F(RenderFixture, PicturePlaceholderIsALabelledRectangleStretchedToItsWidth) {
    renderer.setSymbolNames(true);  // the picture's name as its caption
    auto bmp = stage->addChild(std::make_shared<rt::Bitmap>("PIC", 20, 30));
    bmp->setWidth(40);
    const PixelBuffer b = draw();
    int outside = 0, caption = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const std::uint32_t c = b.rgbAt(x, y);
            // Inside the box, a pixel that is neither fill nor border grey is taken as caption
            // ink, blended glyph edges included.
            if (x >= 40 || y >= 30)
                outside += c != 0;
            else
                caption += c != 0x808080 && c != 0x404040;
        }
    EXPECT_EQ(outside, 0);
    EXPECT_GT(caption, 10);
    EXPECT_EQ(b.rgbAt(39, 29), 0x404040u);  // border
    EXPECT_EQ(b.rgbAt(30, 25), 0x808080u);  // fill
}

TEST_F(RenderFixture, PictureCaptionWrapsAtTheBoxInsteadOfRunningOff) {
    // Without a resolver the debug view's caption is the picture name: three lines long.
    renderer.setSymbolNames(true);
    stage->addChild(std::make_shared<rt::Bitmap>("ANSWER_THREE_LINES", 40, 60));
    const PixelBuffer b = draw();
    // Counts caption ink in rows y0 up to but not including y1. Columns 4 to 35 keep clear of the
    // box's sides.
    auto inkInRows = [&](int y0, int y1) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = 4; x < 36; ++x) {
                const std::uint32_t c = b.rgbAt(x, y);
                n += c != 0x808080 && c != 0x404040;
            }
        return n;
    };
    EXPECT_GT(inkInRows(2, 16), 5);   // first line
    EXPECT_GT(inkInRows(16, 30), 5);  // the text goes on below instead of being cut
}

// One shape holds several fills and a line, each in its own colour, so each part can be checked by
// colour in a single picture.
TEST_F(RenderFixture, ShapeCirclesCurvesLinesAndEvenOddFills) {
    auto s = stage->addChild(std::make_shared<rt::Shape>());
    auto& g = s->graphics();
    g.beginFill(0xFF0000);
    g.drawCircle(16, 16, 10);
    g.endFill();
    g.beginFill(0x00FF00);  // two overlapping rects in one fill: the overlap is a hole
    // The rectangles span columns 34 to 53 and 44 to 63; columns 44 to 53 belong to both and stay
    // empty.
    g.drawRect(34, 2, 20, 10);
    g.drawRect(44, 2, 20, 10);
    g.endFill();
    g.beginFill(0x0000FF);  // a hump: the curve peaks at y = 40 between its ends at y = 60
    g.moveTo(0, 60);
    // A quadratic curve passes its middle at a quarter of each end plus half the control point: 15
    // + 10 + 15 = 40.
    g.curveTo(16, 20, 32, 60);
    g.lineTo(0, 60);
    g.endFill();
    // Set after the fills, so none of them gets an outline.
    g.lineStyle(4, 0xFFFF00);
    g.moveTo(34, 30);
    g.lineTo(60, 30);
    const PixelBuffer b = draw();

    EXPECT_EQ(b.rgbAt(16, 16), 0xFF0000u);
    EXPECT_EQ(b.rgbAt(7, 7), 0u);  // bounding-box corner, outside the circle
    // pi * 10 * 10 is about 314; the margin leaves room for pixels along the rim.
    EXPECT_NEAR(count(b, 0xFF0000), 314, 16);

    EXPECT_EQ(b.rgbAt(40, 5), 0x00FF00u);
    EXPECT_EQ(b.rgbAt(50, 5), 0u);
    EXPECT_EQ(b.rgbAt(60, 5), 0x00FF00u);

    EXPECT_EQ(b.rgbAt(16, 45), 0x0000FFu);
    // Above the peak but below the control point at y = 20: the curve must not reach its control
    // point.
    EXPECT_EQ(b.rgbAt(16, 37), 0u);
    // At x = 2 the curve has only risen to about y = 55, so this pixel lies above it.
    EXPECT_EQ(b.rgbAt(2, 50), 0u);

    // A thickness of 4 centred on y = 30 covers rows 28 to 31.
    for (int y = 28; y < 32; ++y) EXPECT_EQ(b.rgbAt(45, y), 0xFFFF00u) << y;
    EXPECT_EQ(b.rgbAt(45, 27), 0u);
    EXPECT_EQ(b.rgbAt(45, 32), 0u);
}

TEST_F(RenderFixture, LinesDrawnInAFillArePaintedOverItAndZeroThicknessIsAHairline) {
    auto s = stage->addChild(std::make_shared<rt::Shape>());
    auto& g = s->graphics();
    // The line style is set before the fill begins, so the rectangle gets an outline; half of its
    // width lies on either side of the edge.
    g.lineStyle(2, 0x0000FF);
    g.beginFill(0xFF0000);
    g.drawRect(10, 10, 20, 20);
    g.endFill();
    g.lineStyle(0, 0x00FF00);
    g.moveTo(40, 50);
    g.lineTo(60, 50);
    const PixelBuffer b = draw();
    // The outline spans x from 9 to 11, so column 10 is both fill and line, and the line must win.
    // Column 8 is already outside.
    EXPECT_EQ(b.rgbAt(10, 20), 0x0000FFu);  // the outline over the fill's edge
    EXPECT_EQ(b.rgbAt(20, 20), 0xFF0000u);
    EXPECT_EQ(b.rgbAt(8, 20), 0u);
    // The line is one pixel thick and runs from 39.5 to 60.5, and a centre on its left end counts
    // while one on its right end does not: columns 39 to 59, which is 21. By the same rule its
    // height from 49.5 to 50.5 takes in row 49, not row 50.
    EXPECT_EQ(count(b, 0x00FF00), 21);  // one row, square ends half a pixel out
    EXPECT_EQ(b.rgbAt(50, 49), 0x00FF00u);
}

// Draws the same text twice, first in a box tall enough for it and then in one only 12 high.
TEST_F(RenderFixture, TextFieldDrawsItsGlyphsInItsColourClippedToTheBox) {
    stage->setStageSize(128, 64);
    stage->setDisplaySize(128, 64);
    auto field = stage->addChild(std::make_shared<rt::TextField>());
    rt::TextFormat f;
    f.size = 32;
    f.color = 0xFF0000;
    field->setDefaultTextFormat(f);
    field->setWidth(120);
    field->setHeight(60);
    field->setText("テスト");
    const PixelBuffer full = draw();
    // Counts pure red, so the glyphs need fully covered pixels and not just blended edges.
    EXPECT_GT(count(full, 0xFF0000), 50);

    field->setHeight(12);  // cut through the glyphs
    const PixelBuffer cut = draw();
    int below = 0, above = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 128; ++x) (y < 12 ? above : below) += cut.rgbAt(x, y) != 0;
    EXPECT_EQ(below, 0);
    EXPECT_GT(above, 0);
}

// The field has no text, so green can come from nothing but the caret.
TEST_F(RenderFixture, FocusedInputFieldShowsItsCaret) {
    auto field = stage->addChild(std::make_shared<rt::TextField>());
    rt::TextFormat f;
    f.color = 0x00FF00;
    field->setDefaultTextFormat(f);
    field->setWidth(40);
    field->setHeight(20);
    field->setType(rt::TextField::Type::Input);
    // Without focus the empty input field draws nothing in its text colour.
    EXPECT_EQ(count(draw(), 0x00FF00), 0);
    field->setFocus(true);
    // Taken while the field has focus. The field sits at the stage origin on a 1:1 display, so the
    // caret's rectangle can be used as pixel positions.
    const rt::Rect caret = field->caretRect();
    const PixelBuffer b = draw();
    field->setFocus(false);
    EXPECT_GT(count(b, 0x00FF00), 5);
    // Samples halfway down the caret, away from its ends.
    EXPECT_EQ(b.rgbAt(static_cast<int>(caret.x), static_cast<int>(caret.y + caret.height / 2)),
              0x00FF00u);
}

// The border belongs to the 20 x 10 box: its corners are pixels (0, 0) and (19, 9), and column 20
// stays untouched.
TEST_F(RenderFixture, TextFieldBackgroundAndBorder) {
    auto field = stage->addChild(std::make_shared<rt::TextField>());
    field->setWidth(20);
    field->setHeight(10);
    field->setBackground(true);
    field->setBackgroundColor(0x00FF00);
    field->setBorder(true);
    field->setBorderColor(0x0000FF);
    const PixelBuffer b = draw();
    EXPECT_EQ(b.rgbAt(0, 0), 0x0000FFu);
    EXPECT_EQ(b.rgbAt(19, 9), 0x0000FFu);
    EXPECT_EQ(b.rgbAt(5, 5), 0x00FF00u);
    EXPECT_EQ(b.rgbAt(20, 5), 0u);
}

// The child itself is still marked visible; hiding its parent has to be enough.
TEST_F(RenderFixture, InvisibleObjectsAndTheirChildrenAreSkipped) {
    auto holder = stage->addChild(std::make_shared<rt::Container>());
    holder->addChild(rect(0, 0, 8, 8, 0xFFFFFF));
    holder->setVisible(false);
    EXPECT_EQ(count(draw(), 0xFFFFFF), 0);
}

// Fills the cache of text images far past its limit, checks the limit after each draw and then
// returns to the first text.
TEST_F(RenderFixture, RunCacheStaysWithinItsBytesAndRedrawsWhatItDropped) {
    stage->setStageSize(400, 200);
    stage->setDisplaySize(400, 200);
    auto field = stage->addChild(std::make_shared<rt::TextField>());
    rt::TextFormat f;
    f.size = 120;
    f.color = 0xFFFFFF;
    field->setDefaultTextFormat(f);
    field->setWidth(400);
    field->setHeight(200);
    field->setText("ゆるす0");
    const PixelBuffer first = draw();
    // The size of one cached image, taken while a single text has been drawn. It is the divisor
    // for the number of texts below, so it must not be 0.
    const std::size_t one = renderer.runCacheBytes();
    ASSERT_GT(one, 0u);
    // Each run image is about 100 KiB: far more of them than the cache may hold.
    const std::size_t texts = 3 * rt::render::SoftwareRenderer::kRunCacheBytes / one;
    // Enough texts for three times the cache limit, so older images have to give way. Counting
    // from 1 keeps the first text, which ends in 0, out of the loop.
    for (std::size_t i = 1; i <= texts; ++i) {
        field->setText("ゆるす" + std::to_string(i));
        (void)draw();
        // Checked after each draw, not just at the end, because going over the limit for a moment
        // is a failure too.
        ASSERT_LE(renderer.runCacheBytes(), rt::render::SoftwareRenderer::kRunCacheBytes);
    }
    // A cache that stored nothing would meet the limit as well; more than half full at the end
    // shows that images are kept.
    EXPECT_GT(renderer.runCacheBytes(), rt::render::SoftwareRenderer::kRunCacheBytes / 2);
    field->setText("ゆるす0");
    // After so many other texts the first one must come out pixel for pixel the same, even if its
    // image has to be made again.
    EXPECT_EQ(draw(), first);
}

// A run longer than the renderer draws whole, in a field of one line wider than the display,
// placed so that only a middle part of the run shows, or cut by the field's own box. The
// reference is the whole run's image drawn the way every run was drawn before.
struct LongRunCase {
    const char* name;
    std::u32string text;
    // Position and width in stage units. A negative position puts the start of the run left of the
    // display.
    double fieldX, fieldWidth;
    double scale;  // display pixels per stage unit
};

void PrintTo(const LongRunCase& c, std::ostream* os) {
    *os << c.name;
}

// Repeats a piece to get a text of the wanted length: 8 characters 200 times make 1600. With 0
// times the result is empty.
std::u32string repeated(std::u32string_view piece, std::size_t times) {
    std::u32string out;
    for (std::size_t i = 0; i < times; ++i) out += piece;
    return out;
}

class LongRun : public RenderFixture, public ::testing::WithParamInterface<LongRunCase> {};

// Makes two pictures of the same line, one by the renderer and one by drawing the image of the
// whole run onto an empty picture, and compares them pixel by pixel.
TEST_P(LongRun, ShowsThePixelsOfTheWholeRun) {
    const LongRunCase& c = GetParam();
    stage->setStageSize(200, 40);
    // The display grows with the scale while the stage stays 200 x 40, so one stage unit becomes
    // c.scale pixels.
    stage->setDisplaySize(static_cast<int>(200 * c.scale), static_cast<int>(40 * c.scale));
    auto field = stage->addChild(std::make_shared<rt::TextField>());
    rt::TextFormat f;
    f.size = 20;
    f.color = 0x2040C0;
    field->setDefaultTextFormat(f);
    // Wrapping would break the text into several shorter runs, and the long one under test would
    // be gone.
    field->setWordWrap(false);
    field->setX(c.fieldX);
    field->setWidth(c.fieldWidth);
    field->setHeight(40);
    field->setText(rt::u32ToUtf8(c.text));
    const PixelBuffer drawn = draw();

    // Hiding the field gives an empty picture of the same size for the reference. The field's
    // layout is still read below, although it is no longer drawn.
    field->setVisible(false);
    PixelBuffer expected = draw();
    // Draws straight into `expected`, so the reference is complete once the loop has finished.
    rt::render::Canvas canvas(expected);
    rt::FontMetrics& metrics = rt::FontMetrics::shared();
    // Moves first and scales second, so the field's position is scaled as well: -1500.5 at scale 2
    // becomes -3001 pixels.
    const rt::Matrix m =
        rt::Matrix::translation(c.fieldX, 0).then(rt::Matrix::scaling(c.scale, c.scale));
    const rt::Rect box{0, 0, field->boxWidth(), field->boxHeight()};
    int runs = 0;
    for (const rt::TextLine& line : field->visibleLines()) {
        for (const rt::TextLineRun& r : line.runs) {
            ++runs;
            const auto img = metrics.renderRun(r.text, r.style.size, r.style.bold, r.style.color);
            // Top left corner of the run's image in the field. Line and run share a baseline, so
            // the run's own ascent is taken off the line's; a smaller run in a taller line starts
            // lower.
            const rt::Point at{
                r.x, line.y + line.ascent - metrics.lineMetrics(r.style.size, r.style.bold).ascent};
            // The box to clip to is given relative to the image, so the image's position is
            // subtracted from it. The default colour transform leaves the colours as they are.
            canvas.drawRgba(img.rgba.data(), img.width, img.height,
                            rt::Matrix::translation(at.x, at.y).then(m),
                            {box.x - at.x, box.y - at.y, box.width, box.height},
                            rt::render::ColorLut::from({}));
        }
    }
    // More than one run would mean that the text was split, and the case would no longer test a
    // long run.
    ASSERT_EQ(runs, 1);
    // Two blank pictures would match as well, so some text in its full colour must be on show.
    EXPECT_GT(count(drawn, 0x2040C0), 20);
    // Counting the differences makes a failure show how far the pictures are apart, where a plain
    // comparison would stop at unequal.
    int differing = 0;
    for (int y = 0; y < drawn.height; ++y)
        for (int x = 0; x < drawn.width; ++x)
            differing += drawn.rgbAt(x, y) != expected.rgbAt(x, y);
    EXPECT_EQ(differing, 0);
}

// Three rows place the field so that it begins left of the display and ends beyond its right side;
// one of them is at scale 2 with a half-unit position. The field from 30 to 150 shows the start of
// its text and cuts the rest. In the last row the right end of the box lies at -3850 + 4000 = 150,
// inside the 200 wide stage.
INSTANTIATE_TEST_SUITE_P(
    Rows, LongRun,
    ::testing::Values(LongRunCase{"LatinMiddleShows", repeated(U"AVfj Wo.", 200), -3000, 8000, 1},
                      LongRunCase{"JapaneseMiddleShows", repeated(U"ゆるす？ギルティ！", 120),
                                  -2500, 6000, 1},
                      LongRunCase{"ScaledDisplay", repeated(U"AVfj Wo.", 200), -1500.5, 4000, 2},
                      LongRunCase{"StartCutByTheBox", repeated(U"テストAV", 150), 30, 120, 1},
                      LongRunCase{"EndShows", repeated(U"yes no ", 100), -4000 + 150, 4000, 1}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
