#pragma once
// A sound by name with its length. Placeholder sounds have no recorded data: their PCM is
// synthesised from the name (a tone or chord picked by a hash of the name, with a soft envelope)
// so that positions, loops and fades work on real audio of the right length.
//
// Each frame's samples depend on the name, the length and the frame's index only, so a sound
// can be made in pieces as it plays (SoundStream) and nothing of it need be held in memory.

#include <array>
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
    std::size_t frameCount() const { return frames_; }
    // The frame at ms from the start, rounded to the nearest frame.
    static std::size_t frameAt(double ms);

    // Writes the 16-bit signed samples (kChannels per frame) of `count` frames from `first` to
    // out; frames at or past the end are silent. The same name, length and frame always give
    // the same samples, whichever piece they are made in.
    void synthesise(std::size_t first, std::size_t count, std::int16_t* out) const;
    // The whole sound, made on each call (nothing is kept).
    std::vector<std::int16_t> pcm() const;

private:
    std::string name_;
    double lengthMs_;
    std::size_t frames_;
    // From the name's hash: phase increment per frame of each voice (radians), their count,
    // each voice's share of the level and the stereo placement.
    std::array<double, 3> step_{};
    int voices_ = 0;
    double amp_ = 0;
    double pan_ = 0;
};

}  // namespace rt
