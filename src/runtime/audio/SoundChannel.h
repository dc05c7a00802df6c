#pragma once
// One playing sound: its position, its gain, stop, and a completion signal.
//
// A channel started at startMs with N loops plays the span [startMs, length) N times in a row.
// position() is the point in the asset, in ms, within the current pass: it runs from startMs
// toward the length and goes back to startMs when the next pass begins. It follows the event
// loop's clock from the moment of play(). After stop() it keeps the point where the channel
// stopped; after the last pass it reads the asset's length.
//
// A channel plays to its end whether or not the caller keeps it; onComplete is emitted between
// ticks once the last pass has ended, never after stop().

#include <memory>

#include "runtime/audio/SoundAsset.h"
#include "runtime/core/EventLoop.h"
#include "runtime/core/Signal.h"

namespace rt {

class AudioEngine;

class SoundChannel : public std::enable_shared_from_this<SoundChannel> {
public:
    static constexpr double kMaxGain = 2.5;

    // Only engines make channels.
    class Key {
        Key() = default;
        friend class AudioEngine;
    };
    // startMs is clamped to [0, length], loops below 1 count as 1, gain goes through clampGain.
    SoundChannel(Key, EventLoop& loop, AudioEngine& engine, std::shared_ptr<const SoundAsset> asset,
                 double startMs, int loops, double gain);
    SoundChannel(const SoundChannel&) = delete;
    SoundChannel& operator=(const SoundChannel&) = delete;

    const SoundAsset& asset() const { return *asset_; }
    double startMs() const { return startMs_; }
    int loops() const { return loops_; }
    // Length of one pass and of all of them.
    double passMs() const { return asset_->lengthMs() - startMs_; }
    double durationMs() const { return passMs() * loops_; }

    double position() const;
    bool playing() const { return playing_; }

    // Linear gain, 1 being the asset's own level.
    double volume() const { return gain_; }
    void setVolume(double gain);
    // Silences the channel at once; no completion follows. Stopping twice does nothing.
    void stop();

    Signal<> onComplete;

    // Clips to [0, kMaxGain]; NaN counts as 0.
    static double clampGain(double gain);

private:
    friend class AudioEngine;
    // The last pass has ended: emits onComplete (nothing if stopped meanwhile).
    void finish();
    // The engine is going away: the channel stops where it is, with no completion.
    void detach();
    double positionAt(double nowMs) const;

    EventLoop* loop_;
    AudioEngine* engine_;
    std::shared_ptr<const SoundAsset> asset_;
    double startMs_;
    int loops_;
    double gain_;
    double startedAt_;
    double frozen_ = 0;  // position once the channel no longer plays
    bool playing_ = true;
};

}  // namespace rt
