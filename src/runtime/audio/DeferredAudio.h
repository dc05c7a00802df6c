#pragma once
// The engine that opens the audio device at the first play, so a run loads the device's
// libraries only once it has a sound to play. Before that it holds nothing: the engine keeps no
// state of its own (gains, stops and completions live on the channels), so nothing the caller
// did before the first play is lost when the device comes. The first play opens the device and
// starts on it; when the opener gives no device (it logs why), this play and every later one run
// silent on the loop clock as NullAudio does. The opener is asked once.

#include <memory>

#include "runtime/audio/AudioEngine.h"

namespace rt {

class DeferredAudio final : public AudioEngine {
public:
    // A null opener never opens a device: the first play goes to NullAudio.
    DeferredAudio(EventLoop& loop, AudioDeviceOpener openDevice)
        : AudioEngine(loop), openDevice_(openDevice) {}
    ~DeferredAudio() override;

    void stopAll() override;
    std::size_t activeChannels() const override;
    // "null" until a play has opened the device; then the engine's that plays.
    std::string_view backendName() const override;
    // Whether the opener has been asked (the first play has come).
    bool opened() const { return engine_ != nullptr; }

private:
    bool start(const std::shared_ptr<SoundChannel>& channel) override;
    void halt(SoundChannel& channel) override;
    void gainChanged(SoundChannel& channel) override;

    AudioDeviceOpener openDevice_;
    std::unique_ptr<AudioEngine> engine_;
};

}  // namespace rt
