#include <gtest/gtest.h>

#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "backend/render/Rasterizer.h"

namespace {

using rt::Point;
using rt::render::FillRule;
using rt::render::Rasterizer;

std::vector<Point> box(double x0, double y0, double x1, double y1) {
    return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
}
std::vector<Point> boxReversed(double x0, double y0, double x1, double y1) {
    return {{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}};
}

struct Case {
    const char* name;
    std::vector<std::vector<Point>> polygons;
    FillRule rule;
    int pixels;
    std::vector<std::pair<int, int>> inside;
    std::vector<std::pair<int, int>> outside;
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

class RasterizerCases : public ::testing::TestWithParam<Case> {};

TEST_P(RasterizerCases, CoversExactlyThePixelsWhoseCentresAreInside) {
    const Case& c = GetParam();
    Rasterizer r(16, 16);
    for (const auto& p : c.polygons) r.addPolygon(p);
    std::set<std::pair<int, int>> covered;
    int count = 0;
    int lastY = -1, lastX1 = -1;
    for (const auto& s : r.spans(c.rule)) {
        ASSERT_LT(s.x0, s.x1);
        ASSERT_TRUE(s.y > lastY || (s.y == lastY && s.x0 > lastX1)) << "spans out of order";
        lastY = s.y;
        lastX1 = s.x1;
        for (int x = s.x0; x < s.x1; ++x) covered.insert({x, s.y});
        count += s.x1 - s.x0;
    }
    EXPECT_EQ(count, c.pixels);
    EXPECT_EQ(covered.size(), static_cast<std::size_t>(c.pixels));
    for (auto p : c.inside) EXPECT_TRUE(covered.contains(p)) << p.first << "," << p.second;
    for (auto p : c.outside) EXPECT_FALSE(covered.contains(p)) << p.first << "," << p.second;
}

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

}  // namespace
