#pragma once
// An audio device engine for tests: it keeps its channels playing until told to end one, and
// writes what it was asked, one line each:
//   start <asset> from <ms> loops <n> gain <g> · gain <asset> <g> · halt <asset>
// open() is an AudioDeviceOpener that counts its calls and answers null while `refuse` is set.

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "runtime/audio/AudioEngine.h"
#include "runtime/audio/SoundChannel.h"

namespace zemdo::test {

class FakeAudioDevice final : public rt::AudioEngine {
public:
    explicit FakeAudioDevice(rt::EventLoop& loop) : AudioEngine(loop) {}
    ~FakeAudioDevice() override {
        for (auto& c : voices_) detach(*c);
        if (last == this) last = nullptr;
    }

    // --- the opener and what it made
    static inline int opens = 0;
    static inline bool refuse = false;
    static inline FakeAudioDevice* last = nullptr;
    static std::unique_ptr<rt::AudioEngine> open(rt::EventLoop& loop) {
        ++opens;
        if (refuse) return nullptr;
        auto device = std::make_unique<FakeAudioDevice>(loop);
        last = device.get();
        return device;
    }
    static void reset() {
        opens = 0;
        refuse = false;
        last = nullptr;
    }

    void stopAll() override {
        auto playing = voices_;
        for (auto& c : playing) c->stop();
    }
    std::size_t activeChannels() const override { return voices_.size(); }
    std::string_view backendName() const override { return "fake_device"; }

    // Ends the oldest voice of `asset` as a device does: its completion comes with the loop's
    // next delivery. False when none plays.
    bool end(const std::string& asset) {
        auto it = std::find_if(voices_.begin(), voices_.end(),
                               [&](const auto& c) { return c->asset().name() == asset; });
        if (it == voices_.end()) return false;
        auto channel = *it;
        voices_.erase(it);
        loop().postIo([channel] { finish(*channel); });
        return true;
    }

    std::vector<std::string> asked;

private:
    static std::string number(double v) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%g", v);
        return buf;
    }
    bool start(const std::shared_ptr<rt::SoundChannel>& c) override {
        asked.push_back("start " + c->asset().name() + " from " + number(c->startMs()) + " loops " +
                        std::to_string(c->loops()) + " gain " + number(c->volume()));
        voices_.push_back(c);
        return true;
    }
    void halt(rt::SoundChannel& c) override {
        asked.push_back("halt " + c.asset().name());
        std::erase_if(voices_, [&](const auto& v) { return v.get() == &c; });
    }
    void gainChanged(rt::SoundChannel& c) override {
        asked.push_back("gain " + c.asset().name() + " " + number(c.volume()));
    }

    std::vector<std::shared_ptr<rt::SoundChannel>> voices_;
};

}  // namespace zemdo::test
