/*
 * Produces a looping sound in blocks of any size, carrying offset_ from one fill() to the next; it
 * keeps only the asset's address, so the asset must outlive it.
 */
#include "runtime/audio/SoundStream.h"

#include <algorithm>

namespace rt {

SoundStream::SoundStream(const SoundAsset& asset, std::size_t first)
    : asset_(&asset),
      first_(std::min(first, asset.frameCount())),
      pass_(asset.frameCount() - first_) {}

void SoundStream::fill(std::int16_t* out, std::size_t frames) {
    if (!asset_ || pass_ == 0) {
        std::fill(out, out + frames * SoundAsset::kChannels, std::int16_t{0});
        return;
    }
    while (frames > 0) {
        // With pass_ 100 and offset_ 90, 256 frames are made as 10, 100, 100 and 46.
        const std::size_t n = std::min(frames, pass_ - offset_);
        asset_->synthesise(first_ + offset_, n, out);
        out += n * SoundAsset::kChannels;
        frames -= n;
        offset_ += n;
        if (offset_ == pass_) offset_ = 0;
    }
}

}  // namespace rt
