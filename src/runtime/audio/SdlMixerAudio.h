#pragma once
// The desktop engine on the SDL_mixer device (44.1 kHz, 16-bit stereo, kMaxChannels channels).
//
// Each play gives a mixer channel, chosen by the engine, a chunk of the length from the start
// offset to the end, looped as the channel's loops say; the chunk's bytes are never heard. A
// per-channel effect writes the asset's samples over them as the mixer asks for them, made on
// the audio thread by a SoundStream (so no sound is held whole in memory), then scales them by
// the channel's gain with saturation, so gains above 1 (up to 2.5) work and can change while the
// sound plays; the mixer's own channel volume stays at full.
//
// Positions follow the loop clock from play(). The mixer reports finished channels on its audio
// thread: the callback only sets a per-channel atomic flag, and the engine, polled by the loop
// as an IoSource, turns the flags into completions on the loop thread. The per-channel gain is
// the other atomic the audio thread reads; a channel's stream is set by the loop only while the
// mixer channel is idle. Nothing else is shared between the threads.
//
// One instance at a time (the mixer is process-wide).

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "runtime/audio/AudioEngine.h"

struct Mix_Chunk;

namespace rt {

class SdlMixerAudio final : public AudioEngine, private IoSource {
public:
    // Opens the audio device; null (with a log line naming the cause) when it cannot.
    static std::unique_ptr<SdlMixerAudio> open(EventLoop& loop);
    // open() as an AudioDeviceOpener.
    static std::unique_ptr<AudioEngine> openDevice(EventLoop& loop) { return open(loop); }
    ~SdlMixerAudio() override;

    void stopAll() override;
    std::size_t activeChannels() const override;
    std::string_view backendName() const override { return "sdl_mixer"; }

    // Multiplies samples by gain, saturating at the 16-bit range.
    static void scaleSamples(std::int16_t* samples, std::size_t count, float gain);

private:
    struct ChunkFree {
        void operator()(Mix_Chunk* chunk) const;
    };
    struct Voice {
        std::shared_ptr<SoundChannel> channel;
        std::unique_ptr<Mix_Chunk, ChunkFree> chunk;
    };

    explicit SdlMixerAudio(EventLoop& loop);

    bool start(const std::shared_ptr<SoundChannel>& channel) override;
    void halt(SoundChannel& channel) override;
    void gainChanged(SoundChannel& channel) override;

    // IoSource: turns finished flags into completions posted to the loop's I/O queue.
    void poll() override;
    // Completions are picked up at the loop's next turn; never worth waking it for.
    bool busy() const override { return false; }

    int slotOf(const SoundChannel& channel) const;

    std::array<Voice, kMaxChannels> voices_;
};

}  // namespace rt
