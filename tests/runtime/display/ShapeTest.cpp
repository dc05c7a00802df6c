// Vector fills: what the pointer hits, and the bounds drawn.

#include <gtest/gtest.h>

#include <functional>

#include "runtime/display/Shape.h"
#include "runtime/display/Stage.h"

namespace rt {
namespace {

struct FillCase {
    const char* name;
    // A std::function lets a row name one of the shared drawing functions below or carry its own
    // lambda.
    std::function<void(Graphics&)> draw;
    Point at;
    bool hit;
};

// The third side is never drawn: the fill closes the outline from (0, 100) back to the start. The
// diagonal is x + y = 100, so (30, 30) is inside and (70, 70) is outside.
void triangle(Graphics& g) {
    g.beginFill(0xFF0000);
    g.moveTo(0, 0);
    g.lineTo(100, 0);
    g.lineTo(0, 100);
    g.endFill();
}

void ring(Graphics& g) {  // even-odd: the inner circle is a hole
    g.beginFill(0);
    // A point 40 from the centre, such as (10, 50), lies in this circle only and is filled. The
    // centre lies in both circles, an even count, and is not.
    g.drawCircle(50, 50, 50);
    g.drawCircle(50, 50, 20);
    g.endFill();
}

void arch(Graphics& g) {  // a quadratic bump over the base line 0..100
    g.beginFill(0);
    g.moveTo(0, 100);
    // Halfway along, the curve's y is 0.25 * 100 + 0.5 * 0 + 0.25 * 100 = 50, so the peak is at
    // (50, 50) and not at the control point (50, 0).
    g.curveTo(50, 0, 100, 100);
    g.endFill();
}

class ShapeFill : public ::testing::TestWithParam<FillCase> {};

// Points are in the shape's own coordinates, so no stage or parent is needed. Several rows leave
// out endFill(), which means a fill that is still open must count as well.
TEST_P(ShapeFill, HitsTheFilledArea) {
    Shape s;
    GetParam().draw(s.graphics());
    EXPECT_EQ(s.hitTestLocal(GetParam().at), GetParam().hit);
}

// Each point sits close to the edge it tests: rectInside has y 29 in a box ending at 30,
// rectOutside has x 31 just past it.
INSTANTIATE_TEST_SUITE_P(
    Table, ShapeFill,
    ::testing::Values(FillCase{"rectInside",
                               [](Graphics& g) {
                                   g.beginFill(0);
                                   g.drawRect(10, 10, 20, 20);
                               },
                               {15, 29},
                               true},
                      FillCase{"rectOutside",
                               [](Graphics& g) {
                                   g.beginFill(0);
                                   g.drawRect(10, 10, 20, 20);
                               },
                               {31, 15},
                               false},
                      FillCase{"triangleInside", triangle, {30, 30}, true},
                      // Inside the bounding box but across the diagonal.
                      FillCase{"triangleBeyondDiagonal", triangle, {70, 70}, false},
                      FillCase{"circleNearEdge",
                               [](Graphics& g) {
                                   g.beginFill(0);
                                   // The radius is 10: (7, 7) is about 9.9 from the centre and
                                   // hits, while (8, 8) in the next row is about 11.3 away and
                                   // misses.
                                   g.drawCircle(0, 0, 10);
                               },
                               {7, 7},
                               true},
                      // The corner of the circle's box is outside the circle.
                      FillCase{"circleBoxCorner",
                               [](Graphics& g) {
                                   g.beginFill(0);
                                   g.drawCircle(0, 0, 10);
                               },
                               {8, 8},
                               false},
                      FillCase{"ellipse",
                               [](Graphics& g) {
                                   g.beginFill(0);
                                   // The arguments are the enclosing box, not a centre and radii.
                                   // The centre is (50, 10) and the half width 50, so (90, 10) is
                                   // inside.
                                   g.drawEllipse(0, 0, 100, 20);
                               },
                               {90, 10},
                               true},
                      FillCase{"ringBody", ring, {10, 50}, true},
                      FillCase{"ringHole", ring, {50, 50}, false},
                      FillCase{"curveUnderTheBump", arch, {50, 60}, true},
                      // The control point is above the curve's peak (y 50): not filled.
                      FillCase{"curveAboveThePeak", arch, {50, 40}, false},
                      FillCase{"linesOnly",
                               [](Graphics& g) {
                                   // A line style without beginFill() draws an outline only, so
                                   // the middle of the rectangle must not hit.
                                   g.lineStyle(4, 0);
                                   g.drawRect(0, 0, 20, 20);
                               },
                               {10, 10},
                               false},
                      FillCase{"clearedFill",
                               [](Graphics& g) {
                                   g.beginFill(0);
                                   g.drawRect(0, 0, 20, 20);
                                   // Clearing must also drop the area already recorded for hit
                                   // tests, not only what is drawn.
                                   g.clear();
                               },
                               {10, 10},
                               false}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(ShapeBounds, CoverFillsAndStrokes) {
    Shape s;
    auto& g = s.graphics();
    EXPECT_TRUE(g.bounds().isEmpty());
    g.beginFill(0);
    g.drawCircle(50, 50, 10);
    g.endFill();
    EXPECT_EQ(s.contentBounds(), (Rect{40, 40, 20, 20}));
    g.lineStyle(2, 0xFFFFFF);
    g.moveTo(0, 0);
    g.lineTo(100, 0);
    // A stroke reaches half its thickness to each side, so the line covers -1..101 x -1..1. Joined
    // with the circle's 40..60 square this gives -1..101 x -1..60, or 102 by 61.
    EXPECT_EQ(s.contentBounds(), (Rect{-1, -1, 102, 61}));
    // Each drawing call is recorded as one command, the circle included: three for the fill, then
    // the line style at index 3, the move and the line.
    EXPECT_EQ(g.commands().size(), 6u);
    EXPECT_EQ(g.commands()[3].op, Graphics::Command::Op::LineStyle);
}

TEST(ShapeOnStage, StageHitTestFollowsTransforms) {
    // Declared before the stage that is built on it, so it is destroyed after the stage.
    EventLoop loop;
    auto stage = std::make_shared<Stage>(loop);
    auto s = stage->addChild(std::make_shared<Shape>());
    s->graphics().beginFill(0);
    s->graphics().drawRect(0, 0, 10, 10);
    s->setX(100);
    s->setScaleX(3);
    // The shape covers 100..130 on the stage. Stage x 125 maps back to 25 / 3, about 8.3, within
    // the drawn 0..10.
    EXPECT_TRUE(s->hitTestPoint({125, 5}));
    EXPECT_FALSE(s->hitTestPoint({95, 5}));
    // An invisible object takes no hits, even at a point that hit a moment ago.
    s->setVisible(false);
    EXPECT_FALSE(s->hitTestPoint({125, 5}));
}

struct ScaleCase {
    const char* name;
    ScaleMode mode;
    double displayW, displayH;
    Point display;
    Point stagePoint;
};

class StageScale : public ::testing::TestWithParam<ScaleCase> {};

// The result depends on both the scale mode and the display size, so both are set before mapping.
TEST_P(StageScale, MapsDisplayPointsToStage) {
    EventLoop loop;
    auto stage = std::make_shared<Stage>(loop);
    stage->setScaleMode(GetParam().mode);
    stage->setDisplaySize(GetParam().displayW, GetParam().displayH);
    Point got = stage->displayToStage(GetParam().display);
    EXPECT_NEAR(got.x, GetParam().stagePoint.x, 1e-9);
    EXPECT_NEAR(got.y, GetParam().stagePoint.y, 1e-9);
}

// The stage is 640 x 1120 and ShowAll takes the smaller of the two ratios. For a 1000 x 560
// display that is 0.5, making the stage 320 wide with bands of (1000 - 320) / 2 = 340, so display
// x 340 is stage x 0.
INSTANTIATE_TEST_SUITE_P(
    Table, StageScale,
    ::testing::Values(ScaleCase{"noScale", ScaleMode::NoScale, 320, 560, {100, 200}, {100, 200}},
                      ScaleCase{
                          "showAllHalf", ScaleMode::ShowAll, 320, 560, {160, 280}, {320, 560}},
                      // A wide display: the stage is centred with bands left and right (scale 0.5).
                      ScaleCase{"showAllBands", ScaleMode::ShowAll, 1000, 560, {340, 0}, {0, 0}}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(StageLoop, ForwardsFrameRateAndDraws) {
    EventLoop loop;
    auto stage = std::make_shared<Stage>(loop);
    int draws = 0;
    // The stage pointer is captured by reference; a copy stored in the stage's own renderer would
    // keep the stage alive.
    stage->setRenderer([&](Stage& s) {
        EXPECT_EQ(&s, stage.get());
        ++draws;
    });
    stage->setFrameRate(30);
    EXPECT_DOUBLE_EQ(loop.frameRate(), 30);
    // Nothing on the stage changes between the ticks, yet each one must draw.
    loop.tick();
    loop.tick();
    EXPECT_EQ(draws, 2);
    EXPECT_EQ(stage->backgroundColor(), 0x000000u);
    EXPECT_EQ(stage->stageWidth(), 640);
    EXPECT_EQ(stage->stageHeight(), 1120);
}

}  // namespace
}  // namespace rt
