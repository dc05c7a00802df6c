/*
 * Scales the shared source's next number to the wanted range.
 */
#include "game/tamblet/utility/Random.h"

#include <cmath>

#include "runtime/core/Random.h"

namespace zemdo {

std::int32_t Random::range(std::int32_t min, std::int32_t max) {
    // Doubles keep the subtraction from overflowing. For 1 to 6 the span is 6, so a draw of 0.99
    // gives floor(5.94) + 1 = 6.
    double span = static_cast<double>(max) - static_cast<double>(min) + 1.0;
    return static_cast<std::int32_t>(std::floor(rt::Random::shared().next() * span) + min);
}

std::uint32_t Random::rangeUint(std::uint32_t min, std::uint32_t max) {
    double span = static_cast<double>(max) - static_cast<double>(min) + 1.0;
    return static_cast<std::uint32_t>(std::floor(rt::Random::shared().next() * span) + min);
}

double Random::rangeNumber(double min, double max) {
    return min + rt::Random::shared().next() * std::abs(max - min);
}

}  // namespace zemdo
