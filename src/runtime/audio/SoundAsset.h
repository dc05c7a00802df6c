#pragma once
// A sound by name with its length. Placeholder sounds have no recorded data: their PCM is
// synthesised from the name (a tone or chord picked by a hash of the name, with a soft envelope)
// so that positions, loops and fades work on real audio of the right length.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace rt {

class SoundAsset {
public:
    static constexpr int kSampleRate = 44100;
    static constexpr int kChannels = 2;  // interleaved left, right
    // Peak level of the synthesised PCM as a fraction of full scale: leaves room for the
    // largest channel gain (2.5) without clipping.
    static constexpr double kPeakLevel = 0.36;

    // lengthMs below 0 (or NaN) counts as 0.
    SoundAsset(std::string name, double lengthMs);

    const std::string& name() const { return name_; }
    double lengthMs() const { return lengthMs_; }
    // Sample frames of the whole sound (one frame = one sample per channel).
    std::size_t frameCount() const { return frameAt(lengthMs_); }
    // The frame at ms from the start, rounded to the nearest frame.
    static std::size_t frameAt(double ms);

    // 16-bit signed samples, kChannels per frame; synthesised on first use, then kept.
    // The same name and length always give the same samples.
    const std::vector<std::int16_t>& pcm() const;

private:
    std::string name_;
    double lengthMs_;
    mutable std::vector<std::int16_t> pcm_;
    mutable bool synthesised_ = false;
};

}  // namespace rt
