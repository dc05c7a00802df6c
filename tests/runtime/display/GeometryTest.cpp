// Matrices, local/global mapping, bounds across spaces and colour transforms.

#include <gtest/gtest.h>

#include <memory>

#include "runtime/display/Container.h"
#include "runtime/display/Geometry.h"
#include "runtime/display/Shape.h"

namespace rt {
namespace {

// Sine and cosine of a right angle are not exact in floating point, so mapped points are compared
// within this absolute tolerance instead of for equality.
constexpr double kEps = 1e-9;

void expectNear(Point got, Point want) {
    EXPECT_NEAR(got.x, want.x, kEps);
    EXPECT_NEAR(got.y, want.y, kEps);
}

void expectNear(const Rect& got, const Rect& want) {
    EXPECT_NEAR(got.x, want.x, kEps);
    EXPECT_NEAR(got.y, want.y, kEps);
    EXPECT_NEAR(got.width, want.width, kEps);
    EXPECT_NEAR(got.height, want.height, kEps);
}

// A parent at (100, 50) with one child; each row places the child and maps a point.
struct MapCase {
    const char* name;
    // One parent scale serves both axes, while the child has a separate scale for each.
    double parentRotation, parentScale;
    double childX, childY, childScaleX, childScaleY, childRotation;
    // The two points are checked as images of each other in both directions, so a row needs
    // non-zero scales: a flattened axis could not be mapped back.
    Point local;
    Point global;
};

class LocalGlobal : public ::testing::TestWithParam<MapCase> {};

TEST_P(LocalGlobal, MapsBothWays) {
    const MapCase& c = GetParam();
    auto parent = std::make_shared<Container>();
    parent->setX(100);
    parent->setY(50);
    parent->setRotation(c.parentRotation);
    parent->setScaleX(c.parentScale);
    parent->setScaleY(c.parentScale);
    auto child = parent->addChild(std::make_shared<Container>());
    child->setX(c.childX);
    child->setY(c.childY);
    child->setScaleX(c.childScaleX);
    child->setScaleY(c.childScaleY);
    child->setRotation(c.childRotation);

    // The child's own transform comes first, then the parent's. In the translation row (1, 2) +
    // (10, 20) + (100, 50) gives (111, 72).
    expectNear(child->localToGlobal(c.local), c.global);
    expectNear(child->globalToLocal(c.global), c.local);
}

// A point is scaled, rotated and moved by the child, then by the parent. In nestedRotateAndScale
// (5, 0) moves to (15, 0), doubles to (30, 0), turns to (0, 30) and lands at (100, 80) after the
// parent's offset.
INSTANTIATE_TEST_SUITE_P(
    Table, LocalGlobal,
    ::testing::Values(MapCase{"translation", 0, 1, 10, 20, 1, 1, 0, {1, 2}, {111, 72}},
                      MapCase{"scale", 0, 1, 0, 0, 2, 3, 0, {5, 5}, {110, 65}},
                      // Clockwise on screen: +x turns into +y.
                      MapCase{"rotation90", 0, 1, 0, 0, 1, 1, 90, {10, 0}, {100, 60}},
                      MapCase{"rotationMinus90", 0, 1, 0, 0, 1, 1, -90, {10, 0}, {100, 40}},
                      // Scale applies before rotation: (10,0) -> (20,0) -> (0,20).
                      MapCase{"scaleThenRotate", 0, 1, 0, 0, 2, 1, 90, {10, 0}, {100, 70}},
                      // The parent's transform applies after the child's.
                      MapCase{"nestedRotateAndScale", 90, 2, 10, 0, 1, 1, 0, {5, 0}, {100, 80}}),
    [](const auto& row) { return std::string(row.param.name); });

// A zero scale flattens the x axis, so the matrix has no inverse. The mapping must then answer the
// origin rather than infinities or NaN from a division by zero.
TEST(Geometry, SingularTransformMapsToOrigin) {
    auto obj = std::make_shared<Container>();
    obj->setScaleX(0);
    expectNear(obj->globalToLocal({5, 5}), {0, 0});
}

// Angles are read back above -180 and up to 180 inclusive: 270 - 360 = -90, and -180 itself
// becomes 180.
TEST(Geometry, RotationIsNormalised) {
    auto obj = std::make_shared<Container>();
    obj->setRotation(270);
    EXPECT_DOUBLE_EQ(obj->rotation(), -90);
    obj->setRotation(-180);
    EXPECT_DOUBLE_EQ(obj->rotation(), 180);
}

TEST(Geometry, BoundsInAnotherSpace) {
    // root > a (at 100,0, scale 2) > box 0..10 x 0..20 at (5,5); root > b (at 0,50, rotated 90)
    auto root = std::make_shared<Container>();
    auto a = root->addChild(std::make_shared<Container>());
    a->setX(100);
    a->setScaleX(2);
    a->setScaleY(2);
    auto box = a->addChild(std::make_shared<Shape>());
    box->graphics().beginFill(0xFF0000);
    box->graphics().drawRect(0, 0, 10, 20);
    box->setX(5);
    box->setY(5);
    // A sibling of a, so mapping box into it goes up to root and down again. The box covers
    // 110..130 x 10..50 in root; with b's mapping that is -40..0 x -130..-110.
    auto b = root->addChild(std::make_shared<Container>());
    b->setY(50);
    b->setRotation(90);

    // An object's own space ignores its own position and scale, so the drawn rectangle comes back
    // unchanged.
    expectNear(box->getBounds(box.get()), {0, 0, 10, 20});
    expectNear(box->getBounds(a.get()), {5, 5, 10, 20});
    // The box spans 5..15 x 5..25 inside a; doubled and moved by 100 it is 110..130 x 10..50. A
    // null target gives the same result here because root has no transform of its own.
    expectNear(a->getBounds(root.get()), {110, 10, 20, 40});
    expectNear(a->getBounds(nullptr), {110, 10, 20, 40});
    // In b's space (rotated clockwise 90 at (0,50)): root (x, y) is b (y - 50, -x).
    expectNear(box->getBounds(b.get()), {-40, -130, 40, 20});
    // Width and height include the object's own scale: the content is 10 x 20 and the scale is 2.
    EXPECT_NEAR(a->width(), 20, kEps);
    EXPECT_NEAR(a->height(), 40, kEps);
}

// Having no content must not collapse the answer to (0, 0): the empty rectangle still carries the
// object's position in the target space.
TEST(Geometry, EmptyObjectHasEmptyBoundsAtItsOrigin) {
    auto root = std::make_shared<Container>();
    auto empty = root->addChild(std::make_shared<Container>());
    empty->setX(7);
    empty->setY(9);
    expectNear(empty->getBounds(root.get()), {7, 9, 0, 0});
}

TEST(Geometry, SetWidthScalesTheContent) {
    auto s = std::make_shared<Shape>();
    s->graphics().beginFill(0);
    s->graphics().drawRect(0, 0, 50, 20);
    // Setting a size only changes the scale: 100 / 50 = 2 across and 10 / 20 = 0.5 down.
    s->setWidth(100);
    s->setHeight(10);
    EXPECT_DOUBLE_EQ(s->scaleX(), 2);
    EXPECT_DOUBLE_EQ(s->scaleY(), 0.5);
    EXPECT_DOUBLE_EQ(s->width(), 100);

    // Without content there is no width to divide by, so the request leaves the scale at 1.
    auto empty = std::make_shared<Container>();
    empty->setWidth(100);
    EXPECT_DOUBLE_EQ(empty->scaleX(), 1);
}

struct ColorCase {
    const char* name;
    // The inner transform acts on the colour first, the outer one on its result.
    ColorTransform outer, inner;
    std::uint32_t in;
    std::uint32_t out;
};

// Multipliers keep their defaults, so the result only adds to each channel, in units of 0..255.
ColorTransform offsets(double r, double g, double b) {
    ColorTransform ct;
    ct.redOffset = r;
    ct.greenOffset = g;
    ct.blueOffset = b;
    return ct;
}

// Alpha is left at its default; only the three colour channels are scaled.
ColorTransform multipliers(double m) {
    ColorTransform ct;
    ct.redMultiplier = ct.greenMultiplier = ct.blueMultiplier = m;
    return ct;
}

class ColorConcat : public ::testing::TestWithParam<ColorCase> {};

TEST_P(ColorConcat, MatchesApplyingInnerThenOuter) {
    const ColorCase& c = GetParam();
    ColorTransform both = c.outer.concat(c.inner);
    EXPECT_EQ(both.applyRgb(c.in), c.out);
    // Applying two transforms in turn yields a packed colour in between, while the concatenated
    // one works in a single pass. The rows keep the intermediate channels whole and within 0..255,
    // so both routes must agree exactly.
    EXPECT_EQ(both.applyRgb(c.in), c.outer.applyRgb(c.inner.applyRgb(c.in)));
}

// Channels are worked out one by one. In darkenPress 200 * 0.7 = 140, which is 0x8C; in
// clampsAtWhite red is 16 + 100 + 200 = 316 and stops at 255.
INSTANTIATE_TEST_SUITE_P(
    Table, ColorConcat,
    ::testing::Values(
        ColorCase{"identity", {}, {}, 0x123456, 0x123456},
        // (0x80 * 0.5) + 16
        ColorCase{"multiplierThenOffset", offsets(16, 16, 16), multipliers(0.5), 0x808080,
                  0x505050},
        // The outer multiplier scales the inner offset too: (0x10 + 32) * 0.5
        ColorCase{"offsetThenMultiplier", multipliers(0.5), offsets(32, 32, 32), 0x101010,
                  0x181818},
        ColorCase{"darkenPress", ColorTransform::brightness(-0.3), {}, 0xC8C8C8, 0x8C8C8C},
        ColorCase{"clampsAtWhite", offsets(200, 0, 0), offsets(100, 0, 0), 0x100000, 0xFF0000}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(ColorTransformTest, BrightnessHelper) {
    ColorTransform dark = ColorTransform::brightness(-0.3);
    // A negative brightness only lowers the multipliers, here 1 - 0.3, and adds no offset.
    EXPECT_DOUBLE_EQ(dark.redMultiplier, 0.7);
    EXPECT_DOUBLE_EQ(dark.redOffset, 0);
    EXPECT_DOUBLE_EQ(dark.alphaMultiplier, 1);
    ColorTransform light = ColorTransform::brightness(0.5);
    EXPECT_EQ(light.applyRgb(0x000000), 0x808080u);  // 127.5 rounds up
    EXPECT_EQ(light.applyRgb(0xFFFFFF), 0xFFFFFFu);
    EXPECT_TRUE(ColorTransform::brightness(0).isIdentity());
}

TEST(ColorTransformTest, ObjectConcatenatesItsAncestors) {
    auto parent = std::make_shared<Container>();
    auto child = parent->addChild(std::make_shared<Container>());
    parent->setColorTransform(multipliers(0.5));
    child->setColorTransform(offsets(32, 32, 32));
    // The parent is the outer transform: (16 + 32) * 0.5 = 24, or 0x18. The reverse order would
    // give 16 * 0.5 + 32 = 40.
    EXPECT_EQ(child->concatenatedColorTransform(), multipliers(0.5).concat(offsets(32, 32, 32)));
    EXPECT_EQ(child->concatenatedColorTransform().applyRgb(0x101010), 0x181818u);
}

}  // namespace
}  // namespace rt
