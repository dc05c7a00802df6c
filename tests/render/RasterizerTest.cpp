/*
 * Checks polygon filling in two ways. A table of small shapes on a 16 x 16 buffer has pixel counts
 * worked out by hand, and a second suite throws seeded random shapes at a 40 x 40 buffer and
 * compares the spans with a slow reference that tests each pixel against each edge. In both,
 * outlines go in through addPolygon and spans(rule) is read once they are all in. The two suites
 * share no state, and each case builds a fresh Rasterizer, so no outline carries over from one
 * shape to the next.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <numbers>
#include <ostream>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "backend/render/Rasterizer.h"

namespace {

using rt::Point;
using rt::render::FillRule;
using rt::render::Rasterizer;
using rt::render::Span;

// Corners run right, down, left and back up, and the closing edge is left out because outlines are
// taken as closed. The right edge thus runs downwards and the left one upwards, which fixes the
// sign of the winding.
std::vector<Point> box(double x0, double y0, double x1, double y1) {
    return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
}
// Same corners in the opposite order, so each vertical edge runs the other way. Nested in a box()
// outline, it brings the winding back to 0 under NonZero.
std::vector<Point> boxReversed(double x0, double y0, double x1, double y1) {
    return {{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}};
}

// One hand-computed shape. The inside and outside pairs are (x, y) pixels that pin down where the
// edges fall, which the total alone cannot show.
struct Case {
    const char* name;
    std::vector<std::vector<Point>> polygons;
    FillRule rule;
    // Covered pixels within the 16 x 16 buffer, after clipping.
    int pixels;
    std::vector<std::pair<int, int>> inside;
    std::vector<std::pair<int, int>> outside;
};

// googletest finds this by argument-dependent lookup, so it must stay in the namespace of Case.
// Without it a failing row would be printed as raw bytes.
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

class RasterizerCases : public ::testing::TestWithParam<Case> {};

// Walks the spans once, checking their order on the way and collecting their pixels for the count
// and the probes.
TEST_P(RasterizerCases, CoversExactlyThePixelsWhoseCentresAreInside) {
    const Case& c = GetParam();
    Rasterizer r(16, 16);
    for (const auto& p : c.polygons) r.addPolygon(p);
    std::set<std::pair<int, int>> covered;
    int count = 0;
    // Starting at -1 lets a first span on row 0 pass the order check.
    int lastY = -1, lastX1 = -1;
    for (const auto& s : r.spans(c.rule)) {
        ASSERT_LT(s.x0, s.x1);
        // The comparison with the previous exclusive end is strict, so two spans that merely touch
        // on a row fail as well: [0, 6) followed by [6, 10) has to arrive as one span [0, 10).
        ASSERT_TRUE(s.y > lastY || (s.y == lastY && s.x0 > lastX1)) << "spans out of order";
        lastY = s.y;
        lastX1 = s.x1;
        for (int x = s.x0; x < s.x1; ++x) covered.insert({x, s.y});
        count += s.x1 - s.x0;
    }
    EXPECT_EQ(count, c.pixels);
    // Counts distinct pixels as well, so a pixel covered twice cannot make up for a missing one.
    EXPECT_EQ(covered.size(), static_cast<std::size_t>(c.pixels));
    for (auto p : c.inside) EXPECT_TRUE(covered.contains(p)) << p.first << "," << p.second;
    for (auto p : c.outside) EXPECT_FALSE(covered.contains(p)) << p.first << "," << p.second;
}

// Centres lie at x + 0.5; left and top edges take in a centre lying on them, right and bottom
// edges do not. The box from 0.5 to 2.5 therefore keeps pixels 0 and 1 each way, 4 in all. In the
// triangle, row y meets the slanted edge at 7.5 - y and keeps 7 - y pixels: 7 + 6 + ... + 0 = 28.
// The clipped boxes leave 3 x 3 + 2 x 2 = 13, and the holes 100 - 16 = 84.
INSTANTIATE_TEST_SUITE_P(Spans, RasterizerCases,
                         ::testing::Values(Case{"IntegerSquare",
                                                {box(2, 2, 6, 6)},
                                                FillRule::EvenOdd,
                                                16,
                                                {{2, 2}, {5, 5}},
                                                {{6, 6}, {1, 2}, {2, 6}}},
                                           Case{"HalfPixelEdgesKeepOnlyCentresInside",
                                                {box(0.5, 0.5, 2.5, 2.5)},
                                                FillRule::EvenOdd,
                                                4,
                                                {{0, 0}, {1, 1}},
                                                {{2, 2}, {2, 0}}},
                                           Case{"NestedSameWindingEvenOddLeavesAHole",
                                                {box(0, 0, 10, 10), box(3, 3, 7, 7)},
                                                FillRule::EvenOdd,
                                                84,
                                                {{0, 0}, {2, 5}, {7, 5}},
                                                {{3, 3}, {6, 6}}},
                                           Case{"NestedSameWindingNonZeroFills",
                                                {box(0, 0, 10, 10), box(3, 3, 7, 7)},
                                                FillRule::NonZero,
                                                100,
                                                {{5, 5}},
                                                {{10, 10}}},
                                           Case{"NestedOppositeWindingNonZeroLeavesAHole",
                                                {box(0, 0, 10, 10), boxReversed(3, 3, 7, 7)},
                                                FillRule::NonZero,
                                                84,
                                                {{2, 2}},
                                                {{5, 5}}},
                                           Case{"OverlapsMergeIntoOneSpanUnderNonZero",
                                                {box(0, 0, 6, 1), box(4, 0, 10, 1)},
                                                FillRule::NonZero,
                                                10,
                                                {{5, 0}},
                                                {{10, 0}}},
                                           Case{"ClippedToTheBuffer",
                                                {box(-5, -5, 3, 3), box(14, 14, 30, 30)},
                                                FillRule::EvenOdd,
                                                13,
                                                {{0, 0}, {2, 2}, {15, 15}},
                                                {{3, 3}}},
                                           Case{"Triangle",
                                                {{{0, 0}, {8, 0}, {0, 8}}},
                                                FillRule::EvenOdd,
                                                28,
                                                {{0, 0}, {6, 0}, {0, 6}},
                                                {{7, 0}, {0, 7}, {4, 4}}},
                                           Case{"FlatPolygonCoversNothing",
                                                {{{0, 0}, {5, 5}, {10, 10}}},
                                                FillRule::NonZero,
                                                0,
                                                {},
                                                {{5, 5}}}),
                         [](const auto& row) { return std::string(row.param.name); });

// --- against a pixel-by-pixel reference

// The rule the rasterizer promises, one pixel at a time: vertices snapped to 1/256 pixel, an edge
// crosses row centre yc when y0 <= yc < y1 at x0 + floor((yc - y0) dx / dy), and a pixel is in
// when the crossings at or left of its centre give a winding inside the rule.
struct FixedEdge {
    // Coordinates in 1/256 pixel, with (x0, y0) the upper end, so y0 < y1 holds for each stored
    // edge.
    std::int64_t x0, y0, x1, y1;
    // 1 for an edge that ran downwards in the outline, -1 for one that ran upwards.
    int dir;
};

// Integer division in C++ truncates towards zero, which would shift crossings of left-leaning
// edges. For -7 / 2 the quotient is -3 with remainder -1; the signs differ, so the result becomes
// -4. The divisor must not be 0.
std::int64_t floorDiv(std::int64_t a, std::int64_t d) {
    std::int64_t q = a / d;
    if ((a % d != 0) && ((a < 0) != (d < 0))) --q;
    return q;
}

// Trades speed for plainness: each pixel's winding is summed afresh over all edges, with nothing
// carried from one pixel or row to the next.
std::vector<Span> referenceSpans(const std::vector<std::vector<Point>>& polygons, FillRule rule,
                                 int width, int height) {
    std::vector<FixedEdge> edges;
    for (const auto& poly : polygons)
        for (std::size_t i = 0; i < poly.size(); ++i) {
            // The modulo joins the last vertex back to the first.
            const Point a = poly[i], b = poly[(i + 1) % poly.size()];
            const std::int64_t ax = std::llround(a.x * 256), ay = std::llround(a.y * 256);
            const std::int64_t bx = std::llround(b.x * 256), by = std::llround(b.y * 256);
            // Direction is judged after snapping. An edge whose ends land on the same height is
            // dropped: it can cross no row centre, and the division below relies on a height above
            // 0.
            if (ay < by) edges.push_back({ax, ay, bx, by, 1});
            if (ay > by) edges.push_back({bx, by, ax, ay, -1});
        }
    std::vector<Span> out;
    for (int y = 0; y < height; ++y) {
        // Row centre in 1/256 pixel: 128 is half a pixel.
        const std::int64_t yc = std::int64_t{y} * 256 + 128;
        int runStart = -1;
        // The extra step at x == width leaves `in` false, which closes a run reaching the right
        // border.
        for (int x = 0; x <= width; ++x) {
            bool in = false;
            if (x < width) {
                const std::int64_t xc = std::int64_t{x} * 256 + 128;
                int winding = 0;
                for (const FixedEdge& e : edges) {
                    if (yc < e.y0 || yc >= e.y1) continue;
                    // Multiplying before dividing keeps the fraction until the floor: an edge from
                    // (0, 0) to (256, 768) crosses yc = 128 at 128 * 256 / 768 = 42.67, so 42.
                    const std::int64_t cx =
                        e.x0 + floorDiv((yc - e.y0) * (e.x1 - e.x0), e.y1 - e.y0);
                    // A crossing exactly on the centre counts. For a box from 0.5 to 2.5, pixel 0
                    // has its centre at 128 and meets the left edge there, so it is in; pixel 2 at
                    // 640 has met both edges and is out.
                    if (cx <= xc) winding += rule == FillRule::NonZero ? e.dir : 1;
                }
                in = rule == FillRule::NonZero ? winding != 0 : (winding & 1) != 0;
            }
            if (in && runStart < 0) runStart = x;
            if (!in && runStart >= 0) {
                out.push_back({y, runStart, x});
                runStart = -1;
            }
        }
    }
    return out;
}

// A w x h rectangle turned by `degrees` about its top left corner, placed at (x, y).
struct Turn {
    double x, y, degrees;
    // Offsets are measured in the turned frame and the turn is about local (0, 0), not the
    // rectangle's own corner, so several rectangles from one Turn stay aligned with each other.
    std::vector<Point> rect(double rx, double ry, double rw, double rh) const {
        // With y pointing down a positive angle turns clockwise on screen: at 90 degrees local (1,
        // 0) goes to (0, 1).
        const double a = degrees * std::numbers::pi / 180, c = std::cos(a), s = std::sin(a);
        auto at = [&](double px, double py) {
            return Point{x + c * px - s * py, y + s * px + c * py};
        };
        return {at(rx, ry), at(rx + rw, ry), at(rx + rw, ry + rh), at(rx, ry + rh)};
    }
};

// A family of random shapes. Width and height are drawn separately from the same size range.
struct ShapeCase {
    const char* name;
    FillRule rule;
    double minSize, maxSize;
    // The outlines of one shape of size w x h.
    std::function<std::vector<std::vector<Point>>(const Turn&, double w, double h)> shape;
};

void PrintTo(const ShapeCase& c, std::ostream* os) {
    *os << c.name;
}

class RasterizerMatchesReference : public ::testing::TestWithParam<ShapeCase> {};

// Feeds one set of outlines to the rasterizer and to the reference and wants equal span lists, so
// a run split in two fails even when its pixels are right.
TEST_P(RasterizerMatchesReference, AtManyAnglesSizesAndSubPixelPlaces) {
    const ShapeCase& c = GetParam();
    constexpr int kSize = 40;
    // A fixed seed makes a failing shape number reproducible with the same standard library; the
    // distributions may give other values on another one.
    std::mt19937 rng(20261227);
    // Positions reach 6 pixels past each side of the buffer, so clipping is exercised too.
    std::uniform_real_distribution<double> size(c.minSize, c.maxSize), place(-6, kSize + 6),
        angle(0, 360);
    for (int i = 0; i < 400; ++i) {
        // Each eighth shape gets a right angle: i = 0, 8, 16, 24 give 0, 90, 180, 270, then it
        // repeats. Braces evaluate left to right, so x, y and the angle draw from rng in a fixed
        // order.
        const Turn turn{place(rng), place(rng), i % 8 == 0 ? 90.0 * (i / 8 % 4) : angle(rng)};
        const double w = size(rng), h = size(rng);
        const auto polygons = c.shape(turn, w, h);
        Rasterizer r(kSize, kSize);
        for (const auto& p : polygons) r.addPolygon(p);
        ASSERT_EQ(r.spans(c.rule), referenceSpans(polygons, c.rule, kSize, kSize))
            << "shape " << i << ": " << w << " x " << h << " at " << turn.x << "," << turn.y
            << " turned " << turn.degrees;
    }
}

std::vector<std::vector<Point>> filledBox(const Turn& t, double w, double h) {
    return {t.rect(0, 0, w, h)};
}

// Four bands inside the edge, as a box's border is drawn.
std::vector<std::vector<Point>> border(const Turn& t, double w, double h) {
    // Limiting the band to half of either side keeps opposite bands from overlapping: a 1 x 30 box
    // gets bands of 0.5.
    const double b = std::min({2.0, w / 2, h / 2});
    // The side bands run between the top and bottom ones. With h at 4 or less they have no height
    // left.
    return {t.rect(0, 0, w, b), t.rect(0, h - b, w, b), t.rect(0, b, b, h - 2 * b),
            t.rect(w - b, b, b, h - 2 * b)};
}

// Both outlines wind the same way, so the inner one is a hole under EvenOdd but would be filled
// under NonZero.
std::vector<std::vector<Point>> ring(const Turn& t, double w, double h) {
    const double b = std::min({2.0, w / 2, h / 2});
    return {t.rect(0, 0, w, h), t.rect(b, b, w - 2 * b, h - 2 * b)};
}

// Two boxes of the same winding crossing each other: rows where both run the same way.
std::vector<std::vector<Point>> crossedBoxes(const Turn& t, double w, double h) {
    const Turn across{t.x + w / 3, t.y - h / 2, t.degrees + 70};
    return {t.rect(0, 0, w, h), across.rect(0, 0, w, h)};
}

// A quadrilateral folded over itself.
std::vector<std::vector<Point>> bowTie(const Turn& t, double w, double h) {
    std::vector<Point> q = t.rect(0, 0, w, h);
    // Swapping the bottom corners turns two sides into diagonals that cross, leaving two triangles
    // of opposite winding. Both fill rules cover them.
    std::swap(q[2], q[3]);
    return {q};
}

// The smallest sizes, 0.001, are below the 1/256 pixel grid, so some shapes collapse to nothing
// once snapped and must give no spans.
INSTANTIATE_TEST_SUITE_P(
    Shapes, RasterizerMatchesReference,
    ::testing::Values(ShapeCase{"TurnedBoxes", FillRule::NonZero, 0.5, 30, filledBox},
                      ShapeCase{"TinyAndThinBoxes", FillRule::NonZero, 0.001, 1.5, filledBox},
                      ShapeCase{"TurnedBorders", FillRule::NonZero, 0.5, 30, border},
                      ShapeCase{"TinyBorders", FillRule::NonZero, 0.001, 4, border},
                      ShapeCase{"RingsEvenOdd", FillRule::EvenOdd, 0.5, 30, ring},
                      ShapeCase{"CrossedBoxesNonZero", FillRule::NonZero, 1, 30, crossedBoxes},
                      ShapeCase{"CrossedBoxesEvenOdd", FillRule::EvenOdd, 1, 30, crossedBoxes},
                      ShapeCase{"BowTiesNonZero", FillRule::NonZero, 0.01, 30, bowTie},
                      ShapeCase{"BowTiesEvenOdd", FillRule::EvenOdd, 0.01, 30, bowTie}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
