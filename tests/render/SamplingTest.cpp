// The canvas's image sampling and the rasterizer's spans against plain references: every pixel
// of the transformed bounds tested one by one, and every row's crossings found by dividing.
// Turned, flipped, sheared and clipped placements must give exactly the same bytes.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "backend/render/Canvas.h"
#include "backend/render/ColorLut.h"
#include "backend/render/PixelBuffer.h"
#include "backend/render/Rasterizer.h"
#include "runtime/display/Geometry.h"

namespace {

using rt::Matrix;
using rt::Point;
using rt::Rect;
using rt::render::Canvas;
using rt::render::ColorLut;
using rt::render::FillRule;
using rt::render::PixelBuffer;
using rt::render::Rasterizer;
using rt::render::Span;

// The buffer is wider than it is tall, and the image differs in both sizes too, so swapping x and
// y changes the result.
constexpr int kW = 48, kH = 40;  // the buffer
constexpr int kImgW = 13, kImgH = 9;

// Converts to 16.16 fixed point, rounding to nearest: 2.5 becomes 163840. NaN has no usable
// rounding and becomes 0. Clamping to a billion first keeps infinities and huge inverses from
// degenerate placements well inside 64 bits.
std::int64_t fixed16(double v) {
    if (!(v == v)) return 0;
    return std::llround(std::clamp(v, -1e9, 1e9) * 65536.0);
}

// An image whose pixels all differ, a quarter of them transparent and some half covered.
std::vector<std::uint8_t> image() {
    std::vector<std::uint8_t> px;
    for (int y = 0; y < kImgH; ++y)
        for (int x = 0; x < kImgW; ++x) {
            // Alpha depends on x + y alone, since 7x + y and x + y leave the same remainder by 3.
            // A sum of 4 gives 0, 3 gives 128 and 5 gives 255. Red peaks at 240 and green at 200,
            // so no channel wraps and each pair (x, y) keeps its own colour.
            const int a = (x + y) % 4 == 0 ? 0 : ((x * 7 + y) % 3 == 0 ? 128 : 255);
            px.insert(px.end(),
                      {static_cast<std::uint8_t>(20 * x), static_cast<std::uint8_t>(25 * y),
                       static_cast<std::uint8_t>(x * y), static_cast<std::uint8_t>(a)});
        }
    return px;
}

// Nearest-pixel sampling of the whole transformed bounds, one pixel at a time: visit(i, p) for
// each buffer pixel i whose sample p lies inside the source.
template <class Visit>
void referenceSample(const std::uint8_t* rgba, const Matrix& toDevice, const Rect& source,
                     Visit visit) {
    // Cutting the source to the image here is what keeps the later reads inside rgba. An empty
    // cut, or a matrix without an inverse, visits nothing.
    const double sx0 = std::max(0.0, source.x), sy0 = std::max(0.0, source.y);
    const double sx1 = std::min(double(kImgW), source.right());
    const double sy1 = std::min(double(kImgH), source.bottom());
    if (sx0 >= sx1 || sy0 >= sy1) return;
    const std::optional<Matrix> inv = toDevice.inverted();
    if (!inv) return;
    const Rect dev = toDevice.applyBounds({sx0, sy0, sx1 - sx0, sy1 - sy0});
    const int x0 = static_cast<int>(std::clamp(std::floor(dev.x), 0.0, double(kW)));
    const int x1 = static_cast<int>(std::clamp(std::ceil(dev.right()), 0.0, double(kW)));
    const int y0 = static_cast<int>(std::clamp(std::floor(dev.y), 0.0, double(kH)));
    const int y1 = static_cast<int>(std::clamp(std::ceil(dev.bottom()), 0.0, double(kH)));
    // One step right in the buffer moves the sample by the inverse's a and b only. These are
    // rounded once and then added repeatedly, so their rounding error grows from x0. Starting a
    // row elsewhere could pick another pixel near an edge.
    const std::int64_t du = fixed16(inv->a), dv = fixed16(inv->b);
    for (int y = y0; y < y1; ++y) {
        const double cy = y + 0.5, cx = x0 + 0.5;
        std::int64_t u = fixed16(inv->a * cx + inv->c * cy + inv->tx);
        std::int64_t v = fixed16(inv->b * cx + inv->d * cy + inv->ty);
        for (int x = x0; x < x1; ++x, u += du, v += dv) {
            // The lower bounds are included and the upper ones excluded, so u >> 16 stays within 0
            // to 12 and v >> 16 within 0 to 8. A sample at (2.5, 1.5) reads pixel (2, 1), at byte
            // (1 * 13 + 2) * 4 = 60.
            if (u < fixed16(sx0) || u >= fixed16(sx1) || v < fixed16(sy0) || v >= fixed16(sy1))
                continue;
            visit(static_cast<std::size_t>(y) * kW + static_cast<std::size_t>(x),
                  rgba + ((v >> 16) * kImgW + (u >> 16)) * 4);
        }
    }
}

// One placement of the image. toDevice maps image pixels to buffer pixels, and source is in image
// pixels, the whole image unless a row narrows it.
struct Case {
    const char* name;
    Matrix toDevice;
    Rect source{0, 0, kImgW, kImgH};
    bool tinted = false;
    bool clipped = false;
};

// GoogleTest finds this by argument type and prints the name in failures instead of the struct's
// raw bytes.
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

Matrix placed(double x, double y, double sx, double sy, double degrees) {
    return Matrix::compose(x, y, sx, sy, degrees);
}

class SamplingCases : public ::testing::TestWithParam<Case> {};

TEST_P(SamplingCases, DrawsTheSamePixelsAsTestingEveryPixelOfTheBounds) {
    const Case& c = GetParam();
    const std::vector<std::uint8_t> img = image();
    rt::ColorTransform ct;
    if (c.tinted) {
        ct.redMultiplier = 0.5;
        ct.alphaMultiplier = 0.6;
        ct.alphaOffset = 30;  // transparent pixels show
    }
    const ColorLut lut = ColorLut::from(ct);
    // A checkered clip plane, for the clipped rows.
    std::vector<std::uint8_t> plane(static_cast<std::size_t>(kW) * kH);
    // Runs of three pixels alternate along a row. A row holds 16 runs, an even number, so i / kW
    // is needed to shift the pattern by one run on each new row; without it the plane would be
    // vertical stripes.
    for (std::size_t i = 0; i < plane.size(); ++i) plane[i] = (i / 3 + i / kW) % 2 ? 0xFF : 0;

    PixelBuffer got(kW, kH), want(kW, kH);
    Canvas canvas(got);
    canvas.clear(0x102030);
    Canvas(want).clear(0x102030);
    if (c.clipped) canvas.pushClip(plane);
    canvas.drawRgba(img.data(), kImgW, kImgH, c.toDevice, c.source, lut);
    int drawn = 0;
    referenceSample(img.data(), c.toDevice, c.source, [&](std::size_t i, const std::uint8_t* p) {
        // The tint is applied before the zero test, so a source alpha of 0 can still draw. The
        // clip plane is either 0 or 0xFF here, which makes it a plain yes or no.
        const int a = lut.a[p[3]];
        if (a == 0 || (c.clipped && plane[i] == 0)) return;
        ++drawn;
        std::uint8_t* d = &want.rgba[i * 4];
        const std::uint8_t rgb[3] = {lut.r[p[0]], lut.g[p[1]], lut.b[p[2]]};
        // Adding 127 before dividing rounds to the nearest value. Red 60 at alpha 128 over 16
        // gives (7680 + 2032 + 127) / 255 = 38. The fourth byte stays as clear left it.
        for (int k = 0; k < 3; ++k)
            d[k] = static_cast<std::uint8_t>((rgb[k] * a + d[k] * (255 - a) + 127) / 255);
    });
    // Without this, a placement that misses the buffer would pass by comparing two untouched
    // backgrounds.
    ASSERT_GT(drawn, 10);
    EXPECT_EQ(got, want);

    // Recorded as a mask, the same placement marks the pixels whose sample has some alpha.
    canvas.beginCoverage();
    // The clip is still pushed and the tint still passed, yet the expected mask uses neither: it
    // looks at the image's own alpha, and half-covered pixels count as fully marked.
    canvas.drawRgba(img.data(), kImgW, kImgH, c.toDevice, c.source, lut);
    const std::vector<std::uint8_t> cover = canvas.endCoverage();
    std::vector<std::uint8_t> marked(cover.size(), 0);
    referenceSample(img.data(), c.toDevice, c.source, [&](std::size_t i, const std::uint8_t* p) {
        if (p[3] != 0) marked[i] = 0xFF;
    });
    EXPECT_EQ(cover, marked);
}

// The names become part of the test names, so they must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(
    Placements, SamplingCases,
    ::testing::Values(
        Case{"Upright", placed(5, 6, 1, 1, 0)},
        Case{"UprightScaledAndClippedToTheSource", placed(3.3, 2.7, 2.5, 3, 0), Rect{2.5, 1, 7, 5}},
        Case{"TurnedThirty", placed(20, 2, 2, 2, 30)},
        Case{"TurnedMinusFortyFive", placed(10, 25, 1.7, 1.3, -45)},
        Case{"QuarterTurn", placed(30, 3, 2, 2, 90)},
        Case{"HalfTurnFlipped", placed(40, 30, -2, 2, 180)},
        Case{"Sheared", Matrix{1.5, 0.4, -0.7, 2.2, 12, 4}},
        Case{"TurnedPartlyOffTheBuffer", placed(-10, 20, 3, 3, 20)},
        Case{"TurnedTinted", placed(20, 5, 2, 2, 33), Rect{0, 0, kImgW, kImgH}, true},
        Case{"TurnedClipped", placed(22, 1, 2.2, 2.2, 61), Rect{1, 1, 10, 7}, false, true}),
    [](const auto& row) { return std::string(row.param.name); });

// --- spans

// The crossings of every row found by dividing, rows and spans as the rasterizer orders them.
std::vector<Span> referenceSpans(const std::vector<std::vector<Point>>& polys, FillRule rule) {
    // An edge in 1/256 pixel units, stored with y0 < y1. dir keeps the direction it was drawn in:
    // 1 downwards, -1 upwards.
    struct E {
        std::int64_t x0, y0, x1, y1;
        int dir;
    };
    auto fx = [](double v) { return std::llround(v * 256); };
    // Integer division truncates towards zero, which would pull leftward crossings to the right.
    // This rounds down instead: -7 / 2 gives -4, not -3.
    auto floorDiv = [](std::int64_t a, std::int64_t d) {
        std::int64_t q = a / d;
        return (a % d != 0 && ((a < 0) != (d < 0))) ? q - 1 : q;
    };
    // The first pixel whose centre is at or to the right of v. 128 gives pixel 0, while 129 is
    // just past that centre and gives pixel 1. Used for a span's end, it leaves out a pixel whose
    // centre lies exactly on the edge.
    auto centre = [&](std::int64_t v) { return -floorDiv(-(v - 128), 256); };
    std::vector<E> edges;
    for (const auto& p : polys)
        for (std::size_t i = 0; i < p.size(); ++i) {
            const Point a = p[i], b = p[(i + 1) % p.size()];
            // Edges level after rounding cross no row centre and would divide by zero below. The
            // test uses rounded values because 10 and 10.001 both become 2560.
            if (fx(a.y) == fx(b.y)) continue;
            if (fx(a.y) < fx(b.y))
                edges.push_back({fx(a.x), fx(a.y), fx(b.x), fx(b.y), 1});
            else
                edges.push_back({fx(b.x), fx(b.y), fx(a.x), fx(a.y), -1});
        }
    std::vector<Span> out;
    for (int row = 0; row < kH; ++row) {
        const std::int64_t yc = row * 256 + 128;
        std::vector<std::pair<std::int64_t, int>> cross;
        // The top end counts and the bottom end does not, so a vertex lying exactly on a row
        // centre is crossed once where one edge hands over to the next.
        for (const E& e : edges)
            if (e.y0 <= yc && yc < e.y1)
                cross.emplace_back(e.x0 + floorDiv((yc - e.y0) * (e.x1 - e.x0), e.y1 - e.y0),
                                   e.dir);
        std::sort(cross.begin(), cross.end());
        int winding = 0;
        std::int64_t enter = 0;
        for (const auto& [x, dir] : cross) {
            // NonZero sums directions while EvenOdd counts crossings. A span is written only on
            // the change from inside to outside, at the x remembered on entry.
            const bool was = rule == FillRule::NonZero ? winding != 0 : (winding & 1) != 0;
            winding += rule == FillRule::NonZero ? dir : 1;
            const bool is = rule == FillRule::NonZero ? winding != 0 : (winding & 1) != 0;
            if (!was && is) enter = x;
            if (!was || is) continue;
            const int c0 = static_cast<int>(std::max<std::int64_t>(0, centre(enter)));
            const int c1 = static_cast<int>(std::min<std::int64_t>(kW, centre(x)));
            if (c0 >= c1) continue;
            // Spans that touch after rounding to pixels are joined: 3 to 7 followed by 7 to 12
            // becomes 3 to 12. Crossings sharing one x therefore leave no seam, whatever order the
            // sort gives them.
            if (!out.empty() && out.back().y == row && out.back().x1 >= c0)
                out.back().x1 = std::max(out.back().x1, c1);
            else
                out.push_back({row, c0, c1});
        }
    }
    return out;
}

// Outlines close themselves, from the last point back to the first, and all of them are filled
// together under one rule.
struct SpanCase {
    const char* name;
    std::vector<std::vector<Point>> polygons;
    FillRule rule;
};

void PrintTo(const SpanCase& c, std::ostream* os) {
    *os << c.name;
}

// The corners are laid out around the origin and then moved by the matrix, so the box turns about
// its own centre.
std::vector<Point> turnedBox(double cx, double cy, double w, double h, double degrees) {
    const Matrix m = Matrix::compose(cx, cy, 1, 1, degrees);
    return {m.apply({-w / 2, -h / 2}), m.apply({w / 2, -h / 2}), m.apply({w / 2, h / 2}),
            m.apply({-w / 2, h / 2})};
}

// Reversing the points flips every edge's dir. Inside an outer box, the winding then goes 1 - 1 =
// 0, which makes a hole under NonZero.
std::vector<Point> reversed(std::vector<Point> points) {
    std::reverse(points.begin(), points.end());
    return points;
}

class SpanCases : public ::testing::TestWithParam<SpanCase> {};

TEST_P(SpanCases, EqualsDividingAtEveryRow) {
    const SpanCase& c = GetParam();
    Rasterizer r(kW, kH);
    for (const auto& p : c.polygons) r.addPolygon(p);
    const std::vector<Span> got = r.spans(c.rule);
    // Two empty lists would be equal, so an outline that covers nothing must fail here.
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(got, referenceSpans(c.polygons, c.rule));
}

// In the last case the long edge drops only 0.7 pixels and crosses a single row centre, row 10.
// The crossing is at 10618 / 256, about 41.48, so that row covers pixels 0 to 40.
INSTANTIATE_TEST_SUITE_P(
    Outlines, SpanCases,
    ::testing::Values(
        SpanCase{"TurnedBoxWithSubPixelCorners",
                 {turnedBox(20.3, 17.9, 21.7, 9.1, 30)},
                 FillRule::NonZero},
        SpanCase{"SteepAndShallowEdgesBothWays",
                 {{{3.1, 0.2}, {44.9, 5.6}, {7.3, 38.8}, {40.2, 21.05}}},
                 FillRule::EvenOdd},
        SpanCase{"StartsAboveAndEndsBelowTheBuffer",
                 {turnedBox(24, 20, 15, 70, -20)},
                 FillRule::NonZero},
        SpanCase{"OverlappingTurnedBandsWound",
                 {turnedBox(20, 20, 30, 4, 45), turnedBox(20, 20, 30, 4, -45),
                  turnedBox(26, 14, 6, 30, 10)},
                 FillRule::NonZero},
        // a third of a pixel a row from 1/256 px: rows 1, 4, 7... cross 1/256 past a centre
        SpanCase{"CrossingsJustPastPixelCentres",
                 {{{1 / 256.0, 0}, {10 + 1 / 256.0, 30}, {30, 30}, {30, 0}}},
                 FillRule::NonZero},
        // rows of two crossings above and below the hole, of four beside it
        SpanCase{"HoleWoundTheOtherWay",
                 {turnedBox(24, 20, 36, 30, 15), reversed(turnedBox(24, 20, 16, 10, 15))},
                 FillRule::NonZero},
        SpanCase{"TwoOutlinesOneAboveTheOther",
                 {turnedBox(15, 10, 20, 12, 40), reversed(turnedBox(30, 27, 20, 12, -25))},
                 FillRule::EvenOdd},
        SpanCase{"NearlyHorizontalLongEdge",
                 {{{-5, 10}, {60, 10.7}, {60, 30}, {-5, 12}}},
                 FillRule::EvenOdd}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
