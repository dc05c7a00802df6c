#pragma once
// The samples of one playing channel, made piece by piece as the device asks for them, so that
// no sound is held whole in memory. A channel started at frame `first` plays the span
// [first, frameCount) of its asset once per pass; the stream goes back to `first` at the end of
// each pass and leaves counting the passes to the device.
//
// The asset must outlive the stream (the playing channel holds it).

#include <cstddef>
#include <cstdint>

#include "runtime/audio/SoundAsset.h"

namespace rt {

class SoundStream {
public:
    SoundStream() = default;
    // first is clamped to the asset's end.
    SoundStream(const SoundAsset& asset, std::size_t first);

    // Writes the next `frames` frames (SoundAsset::kChannels samples each) to out. A stream with
    // nothing to play (no asset, or first at the end) writes silence.
    void fill(std::int16_t* out, std::size_t frames);
    // The asset's frame the next fill starts at.
    std::size_t frame() const { return first_ + offset_; }

private:
    const SoundAsset* asset_ = nullptr;
    std::size_t first_ = 0;
    std::size_t pass_ = 0;    // frames of one pass
    std::size_t offset_ = 0;  // into the current pass
};

}  // namespace rt
