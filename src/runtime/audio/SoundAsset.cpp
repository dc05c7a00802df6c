#include "runtime/audio/SoundAsset.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace rt {
namespace {

std::uint64_t fnv1a(const std::string& s) {
    std::uint64_t h = 1469598103934665603ull;
    for (unsigned char c : s) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

// Chord shapes in semitones above the root; unused slots are -1.
constexpr std::array<std::array<int, 3>, 4> kChords{{
    {0, -1, -1},  // a single tone
    {0, 7, -1},   // fifth
    {0, 4, 7},    // major triad
    {0, 3, 7},    // minor triad
}};

// Raised-cosine ramp: 0 at x = 0, 1 at x = 1.
double ramp(double x) {
    return 0.5 - 0.5 * std::cos(std::numbers::pi * std::clamp(x, 0.0, 1.0));
}

}  // namespace

SoundAsset::SoundAsset(std::string name, double lengthMs)
    : name_(std::move(name)), lengthMs_(lengthMs > 0 ? lengthMs : 0), frames_(frameAt(lengthMs_)) {
    const std::uint64_t h = fnv1a(name_);
    // Root between A3 and G#5; chord shape and stereo placement from other bits of the hash.
    const int root = 57 + static_cast<int>(h % 24);
    const auto& chord = kChords[(h >> 8) % kChords.size()];
    pan_ = (static_cast<double>((h >> 16) % 41) - 20.0) / 100.0;  // -0.2 .. 0.2
    for (int semis : chord) {
        if (semis < 0) continue;
        const double hz = 440.0 * std::pow(2.0, (root + semis - 69) / 12.0);
        step_[static_cast<std::size_t>(voices_++)] = 2.0 * std::numbers::pi * hz / kSampleRate;
    }
    // Each voice's share keeps the panned peak at kPeakLevel.
    amp_ = kPeakLevel / (1.0 + std::abs(pan_)) / voices_;
}

std::size_t SoundAsset::frameAt(double ms) {
    if (!(ms > 0)) return 0;
    return static_cast<std::size_t>(std::llround(ms * kSampleRate / 1000.0));
}

void SoundAsset::synthesise(std::size_t first, std::size_t count, std::int16_t* out) const {
    const double total = static_cast<double>(frames_);
    const double attack = std::min(0.010 * kSampleRate, total / 4);
    const double release = std::min(0.030 * kSampleRate, total / 4);
    for (std::size_t n = 0; n < count; ++n) {
        const std::size_t i = first + n;
        if (i >= frames_) {
            out[2 * n] = out[2 * n + 1] = 0;
            continue;
        }
        const double t = static_cast<double>(i);
        double env = 1.0 - 0.5 * (t / std::max(total, 1.0));  // gentle decay to half
        if (attack > 0) env *= ramp(t / attack);
        if (release > 0) env *= ramp((total - 1 - t) / release);
        double v = 0;
        for (int k = 0; k < voices_; ++k) v += std::sin(step_[static_cast<std::size_t>(k)] * t);
        v *= amp_ * env * 32767.0;
        out[2 * n] = static_cast<std::int16_t>(std::lround(v * (1.0 - pan_)));
        out[2 * n + 1] = static_cast<std::int16_t>(std::lround(v * (1.0 + pan_)));
    }
}

std::vector<std::int16_t> SoundAsset::pcm() const {
    std::vector<std::int16_t> out(frames_ * kChannels);
    synthesise(0, frames_, out.data());
    return out;
}

}  // namespace rt
