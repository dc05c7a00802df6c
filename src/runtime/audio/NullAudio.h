#pragma once
// The engine with no device (headless runs, tests, desktops without audio). Channels advance
// with the loop clock and complete through a one-shot timer on the loop, due when the last pass
// ends, so on a virtual clock a run is exact and deterministic.

#include <memory>
#include <vector>

#include "runtime/audio/AudioEngine.h"

namespace rt {

class NullAudio final : public AudioEngine {
public:
    explicit NullAudio(EventLoop& loop) : AudioEngine(loop) {}
    ~NullAudio() override;

    void stopAll() override;
    std::size_t activeChannels() const override { return voices_.size(); }
    std::string_view backendName() const override { return "null"; }

private:
    struct Voice {
        std::shared_ptr<SoundChannel> channel;
        EventLoop::TimerId timer = 0;
    };

    bool start(const std::shared_ptr<SoundChannel>& channel) override;
    void halt(SoundChannel& channel) override;
    void ended(const SoundChannel* channel);

    std::vector<Voice> voices_;
};

}  // namespace rt
