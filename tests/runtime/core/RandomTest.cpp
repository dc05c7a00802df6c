/*
 * Checks a random number generator for repeatable sequences, doubles in the unit interval and
 * integer ranges that include both ends. The sequence tests collect raw outputs through draw and
 * compare whole vectors, between instances or with fixed reference numbers. Each generator starts
 * from a fixed seed or state, so the statistical checks give the same result on every run.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <ostream>
#include <set>
#include <stdexcept>
#include <vector>

#include "runtime/core/Random.h"

namespace {

using rt::Random;

// Advances r by n steps, so a second call continues the sequence; the same numbers come back only
// after a reseed.
std::vector<std::uint64_t> draw(Random& r, int n) {
    std::vector<std::uint64_t> out;
    for (int i = 0; i < n; ++i) out.push_back(r.nextBits());
    return out;
}

TEST(Random, MatchesThePublishedSequences) {
    // Reference outputs of the two algorithms, so every platform gives the same numbers.
    std::uint64_t state = 1234567;
    std::vector<std::uint64_t> mixed;
    // The state is passed by reference and moves on with each call, which is why the same variable
    // gives three different outputs.
    for (int i = 0; i < 3; ++i) mixed.push_back(Random::splitmix64(state));
    EXPECT_EQ(mixed, (std::vector<std::uint64_t>{6457827717110365317u, 3203168211198807973u,
                                                 9817491932198370423u}));

    Random r = Random::fromState({1, 2, 3, 4});
    EXPECT_EQ(draw(r, 4),
              (std::vector<std::uint64_t>{11520u, 0u, 1509978240u, 1215971899390074240u}));
    EXPECT_THROW(Random::fromState({0, 0, 0, 0}), std::invalid_argument);
}

TEST(Random, SameSeedSameSequence) {
    Random a(42), b(42), c(43);
    auto first = draw(a, 16);
    EXPECT_EQ(first, draw(b, 16));
    EXPECT_NE(first, draw(c, 16));
    a.reseed(42);
    EXPECT_EQ(draw(a, 16), first);
}

TEST(Random, SharedSourceTakesTheGivenSeed) {
    // Reseeding first makes the result independent of how far other tests have advanced the shared
    // source.
    Random::seedShared(7);
    auto fromShared = draw(Random::shared(), 8);
    Random own(7);
    EXPECT_EQ(fromShared, draw(own, 8));
}

TEST(Random, NextStaysInUnitInterval) {
    Random r(1);
    // Both start at the wrong end, so the first value drawn replaces them.
    double lo = 1, hi = 0;
    for (int i = 0; i < 100000; ++i) {
        double x = r.next();
        ASSERT_GE(x, 0.0);
        ASSERT_LT(x, 1.0);
        lo = std::min(lo, x);
        hi = std::max(hi, x);
    }
    EXPECT_LT(lo, 0.001);
    EXPECT_GT(hi, 0.999);
}

struct RangeCase {
    const char* name;
    std::int32_t min;
    std::int32_t max;
};
void PrintTo(const RangeCase& c, std::ostream* os) {
    *os << c.name;
}

class RandomRange : public ::testing::TestWithParam<RangeCase> {};

TEST_P(RandomRange, StaysInsideAndReachesBothEnds) {
    const auto& c = GetParam();
    Random r(2024);
    bool sawMin = false, sawMax = false;
    // The widest row has five values, so 2000 draws leave practically no chance of missing an end.
    for (int i = 0; i < 2000; ++i) {
        std::int32_t x = r.range(c.min, c.max);
        ASSERT_GE(x, c.min);
        ASSERT_LE(x, c.max);
        sawMin |= x == c.min;
        sawMax |= x == c.max;
    }
    EXPECT_TRUE(sawMin);
    EXPECT_TRUE(sawMax);
}

constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

INSTANTIATE_TEST_SUITE_P(Ends, RandomRange,
                         ::testing::Values(RangeCase{"OneValue", 5, 5}, RangeCase{"Small", 1, 3},
                                           RangeCase{"AcrossZero", -2, 2},
                                           RangeCase{"TopOfInt", kMax - 1, kMax},
                                           RangeCase{"BottomOfInt", kMin, kMin + 1}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(Random, FullIntRangeGivesBothSigns) {
    Random r(9);
    std::set<bool> signs;
    // The full range holds 2^32 values, a count that does not fit in 32 bits, so a width computed
    // in that type would wrap to zero.
    for (int i = 0; i < 64; ++i) signs.insert(r.range(kMin, kMax) < 0);
    EXPECT_EQ(signs.size(), 2u);
}

TEST(Random, RangeIsEvenlySpread) {
    Random r(77);
    std::vector<int> counts(10);
    for (int i = 0; i < 100000; ++i) ++counts[static_cast<std::size_t>(r.range(0, 9))];
    // About 10000 hits are expected per digit with a standard deviation near 95, so the band of
    // 500 either way is more than five deviations wide.
    for (int n : counts) {
        EXPECT_GT(n, 9500);
        EXPECT_LT(n, 10500);
    }
}

TEST(Random, InvertedRangeIsAProgrammingError) {
    Random r(1);
    EXPECT_THROW(r.range(3, 2), std::invalid_argument);
}

}  // namespace
