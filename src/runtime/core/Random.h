#pragma once
// A seedable random source: xoshiro256** with its state expanded from the seed by splitmix64.
// Pure 64-bit integer arithmetic, so a seed gives the same sequence on every platform.

#include <array>
#include <cstdint>

namespace rt {

class Random {
public:
    explicit Random(std::uint64_t seed) { reseed(seed); }
    // An exact generator state (not all zero), e.g. to reproduce a published sequence.
    static Random fromState(const std::array<std::uint64_t, 4>& state);

    void reseed(std::uint64_t seed);
    // 64 uniform bits.
    std::uint64_t nextBits();
    // Uniform in [0, 1), in steps of 2^-53.
    double next();
    // Uniform integer with both ends included; min > max is a programming error
    // (std::invalid_argument).
    std::int32_t range(std::int32_t min, std::int32_t max);

    // One splitmix64 step: advances state and returns the next output.
    static std::uint64_t splitmix64(std::uint64_t& state);

    // The process-wide source. Seeded from the system's entropy until seedShared() is called;
    // the settings layer calls it with the configured seed, tests with their own.
    static Random& shared();
    static void seedShared(std::uint64_t seed) { shared().reseed(seed); }

private:
    Random() = default;
    std::array<std::uint64_t, 4> s_{};
};

}  // namespace rt
