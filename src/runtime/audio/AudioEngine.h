#pragma once
// Plays sound assets on channels. Backends: NullAudio (no device; positions and completions on
// the loop clock), SdlMixerAudio (the desktop's audio device) and DeferredAudio (opens a device
// at the first play).
//
// play() never throws for a sound it cannot play: it answers null ("no channel") and logs the
// cause once per engine. Each successful play writes a trace line:
//   sound play <name> from <ms> loops <n> vol <gain>
// with the values as the channel uses them (start clamped, loops at least 1, gain clipped).
//
// An engine must not outlive its loop. Channels may outlive the engine: they stop where they
// are, with no completion.

#include <cstddef>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "runtime/audio/SoundAsset.h"
#include "runtime/audio/SoundChannel.h"
#include "runtime/core/EventLoop.h"

namespace rt {

class AudioEngine {
public:
    // Channels that may play at once; one more answers null.
    static constexpr std::size_t kMaxChannels = 32;

    virtual ~AudioEngine() = default;
    AudioEngine(const AudioEngine&) = delete;
    AudioEngine& operator=(const AudioEngine&) = delete;

    // loops 0 or 1 play once, N plays N times; gain is clipped to [0, 2.5].
    std::shared_ptr<SoundChannel> play(const std::shared_ptr<const SoundAsset>& asset,
                                       double startMs, int loops, double gain);
    // Stops every playing channel; none of them completes.
    virtual void stopAll() = 0;
    virtual std::size_t activeChannels() const = 0;
    // "null" or "sdl_mixer".
    virtual std::string_view backendName() const = 0;

protected:
    explicit AudioEngine(EventLoop& loop) : loop_(loop) {}
    EventLoop& loop() const { return loop_; }

    // Starts a channel made by play(). False means no channel: the backend has called refuse().
    virtual bool start(const std::shared_ptr<SoundChannel>& channel) = 0;
    // A playing channel was stopped: silence it and forget it.
    virtual void halt(SoundChannel& channel) = 0;
    // A playing channel's gain changed.
    virtual void gainChanged(SoundChannel& channel) { (void)channel; }

    // For an engine that hands its channels on to another one.
    static bool startOn(AudioEngine& e, const std::shared_ptr<SoundChannel>& c) {
        return e.start(c);
    }
    static void haltOn(AudioEngine& e, SoundChannel& c) { e.halt(c); }
    static void gainChangedOn(AudioEngine& e, SoundChannel& c) { e.gainChanged(c); }

    static void finish(SoundChannel& channel) { channel.finish(); }
    static void detach(SoundChannel& channel) { channel.detach(); }
    // Logs why a play got no channel, once per cause.
    void refuse(std::string_view cause, std::string_view detail);

private:
    friend class SoundChannel;
    EventLoop& loop_;
    std::set<std::string, std::less<>> loggedCauses_;
};

// Opens a device engine; null, having logged why, when no device opens. SdlMixerAudio::openDevice
// is one; it lives in its own library (rt_audio_sdl), so a process that never opens a device
// never loads the mixer.
using AudioDeviceOpener = std::unique_ptr<AudioEngine> (*)(EventLoop& loop);

// The device engine when openDevice is given and a device opens, else NullAudio (with a log line
// saying why when a device was wanted).
std::unique_ptr<AudioEngine> createAudioEngine(EventLoop& loop, AudioDeviceOpener openDevice);

}  // namespace rt
