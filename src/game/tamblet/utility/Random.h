#pragma once
// Random whole numbers with both ends included, from the runtime's shared random source.

#include <cstdint>
#include <string_view>

namespace zemdo {

class Random {
public:
    static constexpr std::string_view VERSION = "1.0.2";

    // floor(r * (max - min + 1)) + min, r uniform in [0, 1).
    static std::int32_t range(std::int32_t min, std::int32_t max);
    static std::uint32_t rangeUint(std::uint32_t min, std::uint32_t max);
    // min + r * |max - min|.
    static double rangeNumber(double min, double max);
};

}  // namespace zemdo
