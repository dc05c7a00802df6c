/*
 * Holds the part of playing a sound that the backends share. play checks the asset and the channel
 * limit, builds the channel and hands it to the backend's start; a refusal comes back as null,
 * with its cause logged by refuse. createAudioEngine picks the backend and falls back to the
 * silent one.
 */
#include "runtime/audio/AudioEngine.h"

#include <cmath>
#include <cstdio>

#include "runtime/audio/NullAudio.h"
#include "runtime/core/Log.h"

namespace rt {
namespace {

// Whole numbers without a fraction, others with up to three decimals ("300", "2.5", "0.333").
std::string formatNumber(double v) {
    char buf[32];
    if (v == std::floor(v) && std::abs(v) < 1e15) {
        std::snprintf(buf, sizeof buf, "%.0f", v);
        return buf;
    }
    // 2.5 becomes "2.500" and loses its zeros. The dot stops the stripping, so 0.0004 goes from
    // "0.000" to "0." and then "0".
    std::snprintf(buf, sizeof buf, "%.3f", v);
    std::string s(buf);
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
    return s;
}

}  // namespace

std::shared_ptr<SoundChannel> AudioEngine::play(const std::shared_ptr<const SoundAsset>& asset,
                                                double startMs, int loops, double gain) {
    if (!asset) {
        refuse("no asset", "no sound asset given");
        return nullptr;
    }
    if (activeChannels() >= kMaxChannels) {
        refuse("busy", "all " + std::to_string(kMaxChannels) + " channels busy, " + asset->name() +
                           " not played");
        return nullptr;
    }
    auto channel = std::make_shared<SoundChannel>(SoundChannel::Key{}, loop_, *this, asset, startMs,
                                                  loops, gain);
    // The backend has already logged its cause, so a failed start only detaches the channel.
    if (!start(channel)) {
        channel->detach();
        return nullptr;
    }
    if (traceEnabled()) {
        trace("sound play " + asset->name() + " from " + formatNumber(channel->startMs()) +
              " loops " + std::to_string(channel->loops()) + " vol " +
              formatNumber(channel->volume()));
    }
    return channel;
}

void AudioEngine::refuse(std::string_view cause, std::string_view detail) {
    // Keyed by the short cause, not the detail, so "busy" is logged once whichever sound met it
    // first.
    if (loggedCauses_.contains(cause)) return;
    loggedCauses_.emplace(cause);
    logLine(LogLevel::Warning,
            "[audio] <WARNING> no channel: " + std::string(detail) + " (further cases not logged)");
}

std::unique_ptr<AudioEngine> createAudioEngine(EventLoop& loop, AudioDeviceOpener openDevice) {
    // Without an opener the silent engine is chosen with no warning.
    if (openDevice) {
        if (auto device = openDevice(loop)) return device;
        logLine(LogLevel::Warning,
                "[audio] <WARNING> no audio device could be opened: sounds run silent");
    }
    return std::make_unique<NullAudio>(loop);
}

}  // namespace rt
