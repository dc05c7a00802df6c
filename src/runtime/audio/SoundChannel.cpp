/*
 * Works out a sound's position from the loop clock, without asking the engine. stop(), finish()
 * and detach() each freeze the position, clear playing_ and drop the engine pointer, so whichever
 * comes first turns the others into no-ops.
 */
#include "runtime/audio/SoundChannel.h"

#include <algorithm>
#include <cmath>

#include "runtime/audio/AudioEngine.h"

namespace rt {

SoundChannel::SoundChannel(Key, EventLoop& loop, AudioEngine& engine,
                           std::shared_ptr<const SoundAsset> asset, double startMs, int loops,
                           double gain)
    : loop_(&loop),
      engine_(&engine),
      asset_(std::move(asset)),
      startMs_(startMs > 0 ? std::min(startMs, asset_->lengthMs()) : 0),
      loops_(std::max(loops, 1)),
      gain_(clampGain(gain)),
      startedAt_(loop.now()) {}

double SoundChannel::clampGain(double gain) {
    if (!(gain > 0)) return 0;
    return std::min(gain, kMaxGain);
}

double SoundChannel::positionAt(double nowMs) const {
    const double pass = passMs();
    if (pass <= 0) return startMs_;
    const double elapsed = std::max(0.0, nowMs - startedAt_);
    // With start 200, length 1000 and 2 loops a pass is 800: 900 ms elapsed gives 200 + 100 = 300.
    // At 1600 fmod would give 0 and read 200, so the end is answered here.
    if (elapsed >= durationMs()) return asset_->lengthMs();
    return startMs_ + std::fmod(elapsed, pass);
}

double SoundChannel::position() const {
    return playing_ ? positionAt(loop_->now()) : frozen_;
}

void SoundChannel::setVolume(double gain) {
    gain_ = clampGain(gain);
    if (playing_ && engine_) engine_->gainChanged(*this);
}

void SoundChannel::stop() {
    if (!playing_) return;
    auto self = weak_from_this().lock();  // the engine may drop its reference in halt()
    frozen_ = positionAt(loop_->now());
    playing_ = false;
    // The channel's state is settled before halt(), so a nested stop() returns at the guard.
    AudioEngine* engine = engine_;
    engine_ = nullptr;
    if (engine) engine->halt(*this);
}

void SoundChannel::finish() {
    if (!playing_) return;
    frozen_ = asset_->lengthMs();
    playing_ = false;
    engine_ = nullptr;
    // Emitted last, so handlers already see a stopped channel at its full length.
    onComplete.emit();
}

void SoundChannel::detach() {
    if (!playing_) return;
    frozen_ = positionAt(loop_->now());
    playing_ = false;
    engine_ = nullptr;
}

}  // namespace rt
