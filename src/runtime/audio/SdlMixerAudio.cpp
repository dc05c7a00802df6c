#include "runtime/audio/SdlMixerAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <sys/mman.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <string>

#include "runtime/audio/SoundStream.h"
#include "runtime/core/Log.h"

// Sections: audio-thread state and callbacks · open and close · play, stop, gain · completions

namespace rt {
namespace {

// --- audio-thread state and callbacks
constexpr int kSlots = static_cast<int>(AudioEngine::kMaxChannels);
constexpr int kFrequency = SoundAsset::kSampleRate;
constexpr int kBufferFrames = 1024;

// Written by the audio thread (or by Mix_HaltChannel on the loop thread), read by the loop.
std::array<std::atomic<bool>, AudioEngine::kMaxChannels> g_finished{};
// Written by the loop, read by the audio thread.
std::array<std::atomic<float>, AudioEngine::kMaxChannels> g_gain{};
// Written by the loop while its mixer channel is idle, then used by the audio thread alone
// until the channel has finished or been halted (Mix_PlayChannel and Mix_HaltChannel take the
// mixer's lock, and a finish is seen through g_finished).
std::array<SoundStream, AudioEngine::kMaxChannels> g_stream{};
bool g_open = false;

void SDLCALL onChannelFinished(int channel) {
    if (channel >= 0 && channel < kSlots)
        g_finished[static_cast<std::size_t>(channel)].store(true, std::memory_order_release);
}

// The mixer hands each effect a copy of the chunk's next bytes: this one puts the channel's
// synthesised samples there, then its gain.
void SDLCALL playStream(int channel, void* stream, int len, void* /*udata*/) {
    if (channel < 0 || channel >= kSlots || len <= 0) return;
    const auto slot = static_cast<std::size_t>(channel);
    auto* samples = static_cast<std::int16_t*>(stream);
    const std::size_t frames =
        static_cast<std::size_t>(len) / (sizeof(std::int16_t) * SoundAsset::kChannels);
    g_stream[slot].fill(samples, frames);
    const float gain = g_gain[slot].load(std::memory_order_relaxed);
    if (gain == 1.0f) return;
    SdlMixerAudio::scaleSamples(samples, frames * SoundAsset::kChannels, gain);
}

void deviceFault(const std::string& what) {
    logLine(LogLevel::Warning, "[audio] <WARNING> " + what + ": " + SDL_GetError());
}

}  // namespace

void SdlMixerAudio::scaleSamples(std::int16_t* samples, std::size_t count, float gain) {
    constexpr float lo = std::numeric_limits<std::int16_t>::min();
    constexpr float hi = std::numeric_limits<std::int16_t>::max();
    for (std::size_t i = 0; i < count; ++i) {
        const float v = std::clamp(std::nearbyint(static_cast<float>(samples[i]) * gain), lo, hi);
        samples[i] = static_cast<std::int16_t>(v);
    }
}

void SdlMixerAudio::ChunkFree::operator()(Mix_Chunk* chunk) const {
    const Uint32 bytes = chunk->alen;
    void* span = chunk->abuf;
    Mix_FreeChunk(chunk);  // halts the channel if it still plays; leaves abuf alone
    munmap(span, bytes);
}

// --- open and close
std::unique_ptr<SdlMixerAudio> SdlMixerAudio::open(EventLoop& loop) {
    if (g_open) {
        logLine(LogLevel::Warning, "[audio] <WARNING> audio device already in use by this run");
        return nullptr;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        deviceFault("SDL audio init");
        return nullptr;
    }
    // No format changes allowed: the chunks and the gain effect are 16-bit stereo at 44.1 kHz,
    // and SDL converts for the device if it must.
    if (Mix_OpenAudioDevice(kFrequency, AUDIO_S16SYS, SoundAsset::kChannels, kBufferFrames, nullptr,
                            0) != 0) {
        deviceFault("Mix_OpenAudioDevice");
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    int freq = 0, channels = 0;
    Uint16 format = 0;
    if (Mix_QuerySpec(&freq, &format, &channels) == 0 || freq != kFrequency ||
        format != AUDIO_S16SYS || channels != SoundAsset::kChannels) {
        logLine(LogLevel::Warning, "[audio] <WARNING> audio device opened in another format");
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    if (Mix_AllocateChannels(kSlots) != kSlots) {
        deviceFault("Mix_AllocateChannels");
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    for (std::size_t i = 0; i < kMaxChannels; ++i) {
        g_finished[i].store(false);
        g_gain[i].store(1.0f);
    }
    Mix_Volume(-1, MIX_MAX_VOLUME);
    Mix_ChannelFinished(onChannelFinished);
    g_open = true;
    const char* driver = SDL_GetCurrentAudioDriver();
    logLine(LogLevel::Info,
            std::string("[audio] audio device open on driver ") + (driver ? driver : "?"));
    return std::unique_ptr<SdlMixerAudio>(new SdlMixerAudio(loop));
}

SdlMixerAudio::SdlMixerAudio(EventLoop& loop) : AudioEngine(loop) {
    loop.addIoSource(this);
}

SdlMixerAudio::~SdlMixerAudio() {
    loop().removeIoSource(this);
    Mix_HaltChannel(-1);
    for (auto& v : voices_) {
        v.chunk.reset();
        if (v.channel) detach(*v.channel);
        v.channel.reset();
    }
    Mix_ChannelFinished(nullptr);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    g_open = false;
}

// --- play, stop, gain
int SdlMixerAudio::slotOf(const SoundChannel& channel) const {
    for (int i = 0; i < kSlots; ++i)
        if (voices_[static_cast<std::size_t>(i)].channel.get() == &channel) return i;
    return -1;
}

std::size_t SdlMixerAudio::activeChannels() const {
    return static_cast<std::size_t>(std::count_if(
        voices_.begin(), voices_.end(), [](const Voice& v) { return v.channel != nullptr; }));
}

bool SdlMixerAudio::start(const std::shared_ptr<SoundChannel>& channel) {
    auto idle = std::find_if(voices_.begin(), voices_.end(),
                             [](const Voice& v) { return v.channel == nullptr; });
    if (idle == voices_.end()) {
        refuse("busy", "all mixer channels busy");
        return false;
    }
    const auto slot = static_cast<std::size_t>(idle - voices_.begin());
    const int mixSlot = static_cast<int>(slot);
    const SoundAsset& asset = channel->asset();
    const std::size_t frames = asset.frameCount();
    const std::size_t first = std::min(SoundAsset::frameAt(channel->startMs()), frames);
    const std::size_t bytes = (frames - first) * SoundAsset::kChannels * sizeof(std::int16_t);

    g_finished[slot].store(false);
    if (bytes == 0) {
        // Nothing to hear: completes at the loop's next turn like any finished channel.
        idle->channel = channel;
        g_finished[slot].store(true);
        return true;
    }
    if (bytes > std::numeric_limits<Uint32>::max()) {
        refuse("mixer", "sound " + asset.name() + " too long for the mixer");
        return false;
    }
    // The mixer plays a chunk of the pass's length, and loops it, but never hears its bytes: the
    // effect writes the synthesised samples over its copy of them. The chunk is a read-only span
    // of never-written pages, which all read the kernel's one zero page and take no memory.
    void* span = mmap(nullptr, bytes, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (span == MAP_FAILED) {
        refuse("mixer", "no address space for sound " + asset.name());
        return false;
    }
    std::unique_ptr<Mix_Chunk, ChunkFree> chunk(
        Mix_QuickLoad_RAW(static_cast<Uint8*>(span), static_cast<Uint32>(bytes)));
    if (!chunk) {
        munmap(span, bytes);
        refuse("mixer", std::string("Mix_QuickLoad_RAW: ") + Mix_GetError());
        return false;
    }
    g_gain[slot].store(static_cast<float>(channel->volume()), std::memory_order_relaxed);
    g_stream[slot] = SoundStream(asset, first);
    Mix_UnregisterAllEffects(mixSlot);
    if (Mix_RegisterEffect(mixSlot, playStream, nullptr, nullptr) == 0) {
        refuse("mixer", std::string("Mix_RegisterEffect: ") + Mix_GetError());
        return false;
    }
    if (Mix_PlayChannel(mixSlot, chunk.get(), channel->loops() - 1) != mixSlot) {
        refuse("mixer", std::string("Mix_PlayChannel: ") + Mix_GetError());
        return false;
    }
    idle->channel = channel;
    idle->chunk = std::move(chunk);
    return true;
}

void SdlMixerAudio::halt(SoundChannel& channel) {
    const int slot = slotOf(channel);
    if (slot < 0) return;
    auto& v = voices_[static_cast<std::size_t>(slot)];
    Mix_HaltChannel(slot);  // runs the finished callback here, on this thread
    v.chunk.reset();
    g_finished[static_cast<std::size_t>(slot)].store(false);
    v.channel.reset();
}

void SdlMixerAudio::gainChanged(SoundChannel& channel) {
    const int slot = slotOf(channel);
    if (slot < 0) return;
    g_gain[static_cast<std::size_t>(slot)].store(static_cast<float>(channel.volume()),
                                                 std::memory_order_relaxed);
}

void SdlMixerAudio::stopAll() {
    for (std::size_t i = 0; i < kMaxChannels; ++i) {
        if (auto channel = voices_[i].channel) channel->stop();
    }
}

// --- completions
void SdlMixerAudio::poll() {
    for (std::size_t i = 0; i < kMaxChannels; ++i) {
        if (!g_finished[i].exchange(false, std::memory_order_acq_rel)) continue;
        auto& v = voices_[i];
        if (!v.channel) continue;
        v.chunk.reset();
        auto channel = std::move(v.channel);
        v.channel.reset();
        loop().postIo([channel] { finish(*channel); });
    }
}

}  // namespace rt
