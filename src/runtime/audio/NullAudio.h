#pragma once
// The engine with no device (headless runs, tests, desktops without audio). Channels advance
// with the loop clock; a one-shot timer on the loop, due when the last pass ends, marks the end,
// and the completion arrives with that turn's I/O, after its timers. On a virtual clock a run
// is exact and deterministic.

#include <cstdint>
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
        std::uint64_t key = 0;  // names the voice in its queued completion
    };

    bool start(const std::shared_ptr<SoundChannel>& channel) override;
    void halt(SoundChannel& channel) override;
    void ended(std::uint64_t key);

    std::vector<Voice> voices_;
    std::uint64_t nextKey_ = 1;
    std::shared_ptr<int> life_ = std::make_shared<int>(0);  // queued completions watch it
};

}  // namespace rt
