/*
 * Produces repeatable random numbers from four words of state. reseed or fromState fills the
 * state, nextBits advances it, and next and range shape its 64-bit output into a fraction or a
 * bounded integer. range may use several draws for one result, so the number of calls does not fix
 * the position in the sequence.
 */
#include "runtime/core/Random.h"

#include <bit>
#include <chrono>
#include <exception>
#include <random>
#include <stdexcept>
#include <string>

#include "runtime/core/Log.h"

namespace rt {

std::uint64_t Random::splitmix64(std::uint64_t& state) {
    state += 0x9E3779B97F4A7C15u;
    std::uint64_t z = state;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
    return z ^ (z >> 31);
}

Random Random::fromState(const std::array<std::uint64_t, 4>& state) {
    if (state == std::array<std::uint64_t, 4>{})
        throw std::invalid_argument("Random: an all-zero state never leaves zero");
    Random r;
    r.s_ = state;
    return r;
}

void Random::reseed(std::uint64_t seed) {
    // splitmix64 never yields four zero words in a row, so the state is valid for every seed.
    for (auto& word : s_) word = splitmix64(seed);
}

std::uint64_t Random::nextBits() {
    // The result and t both need s_[1] as it was before the steps below change it. Those steps
    // depend on each other, and reordering them would change the sequence a seed gives.
    const std::uint64_t result = std::rotl(s_[1] * 5, 7) * 9;
    const std::uint64_t t = s_[1] << 17;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = std::rotl(s_[3], 45);
    return result;
}

double Random::next() {
    // The top 53 bits fit a double exactly, so the largest result is 1 - 2^-53.
    return static_cast<double>(nextBits() >> 11) * 0x1.0p-53;
}

std::int32_t Random::range(std::int32_t min, std::int32_t max) {
    if (min > max)
        throw std::invalid_argument("Random::range: min " + std::to_string(min) + " above max " +
                                    std::to_string(max));
    // Widened before subtracting, since the full int32 range would overflow 32 bits.
    const std::uint64_t span =
        static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min) + 1;  // 1 .. 2^32
    // Draws below 2^64 mod span are rejected, so every residue is equally likely.
    const std::uint64_t reject = (0 - span) % span;
    // For a span of 6, reject is 4: draws 0 to 3 are repeated, and the rest divide evenly among
    // six residues.
    std::uint64_t x = nextBits();
    while (x < reject) x = nextBits();
    return static_cast<std::int32_t>(static_cast<std::int64_t>(min) +
                                     static_cast<std::int64_t>(x % span));
}

Random& Random::shared() {
    // Seeded once, on the first call. seedShared comes through here too and then overwrites that
    // seed.
    static Random instance = [] {
        std::uint64_t seed = 0;
        try {
            std::random_device device;
            seed = (static_cast<std::uint64_t>(device()) << 32) ^ device();
        } catch (const std::exception& e) {
            logLine(LogLevel::Warning, std::string("Random: no system entropy (") + e.what() +
                                           "), seeding from the clock");
            seed = static_cast<std::uint64_t>(
                std::chrono::steady_clock::now().time_since_epoch().count());
        }
        return Random(seed);
    }();
    return instance;
}

}  // namespace rt
