/*
 * Checks the SDL_mixer engine, from the arithmetic on samples up to what the device is fed. The
 * scaling tests need no device. The others choose an SDL audio driver through the environment,
 * create the engine and then turn a real-time loop until completions arrive; the driver must be
 * set before the engine is created. Where no device opens, the null engine is expected in its
 * place, and tests that need a device are skipped. The last test hooks the mixer's output and
 * compares it with samples computed directly from the asset.
 */
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "runtime/audio/AudioEngine.h"
#include "runtime/audio/SdlMixerAudio.h"
#include "runtime/audio/SoundAsset.h"
#include "runtime/audio/SoundLibrary.h"
#include "runtime/core/EventLoop.h"
#include "runtime/core/Log.h"

namespace {

struct ScaleCase {
    const char* name;
    float gain;
    std::vector<std::int16_t> in;
    std::vector<std::int16_t> want;
};

struct ScaleSamples : ::testing::TestWithParam<ScaleCase> {};

TEST_P(ScaleSamples, ScalesAndSaturatesInsteadOfWrapping) {
    const auto& c = GetParam();
    // Works on a copy, because scaling happens in place and the table row is const.
    auto samples = c.in;
    rt::SdlMixerAudio::scaleSamples(samples.data(), samples.size(), c.gain);
    EXPECT_EQ(samples, c.want);
}

// 20000 * 2.5 is 50000, beyond 16 bits, and must stop at 32767; wrapping would turn it negative.
// Half of 32767 is 16383.5, and the expected 16384 shows rounding where truncation would give
// 16383.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScaleSamples,
    ::testing::Values(ScaleCase{"HighestGain", 2.5f, {1000, -1000, 0}, {2500, -2500, 0}},
                      ScaleCase{"SaturatesHigh", 2.5f, {20000, 32767}, {32767, 32767}},
                      ScaleCase{"SaturatesLow", 2.5f, {-20000, -32768}, {-32768, -32768}},
                      ScaleCase{"Half", 0.5f, {1000, -1000, 32767}, {500, -500, 16384}},
                      ScaleCase{"Silent", 0.0f, {12345, -32768}, {0, 0}}),
    [](const auto& row) { return std::string(row.param.name); });

// The device tests run on SDL's dummy driver, or without a device at all: either way the engine
// must open or fall back, and play, stop and complete without crashing.
struct DeviceFixture : ::testing::Test {
    // Runs on real time, unlike a loop moved by hand, since a device plays at its own pace.
    rt::EventLoop loop{std::make_unique<rt::SteadyTime>()};
    rt::SoundLibrary sounds;
    std::vector<std::string> logs;
    void SetUp() override {
        rt::setLogSink([this](rt::LogLevel, std::string_view t) { logs.emplace_back(t); });
    }
    void TearDown() override {
        rt::setLogSink({});
        // The environment belongs to the whole process, so a driver chosen by one test must not
        // reach the next.
        unsetenv("SDL_AUDIODRIVER");
    }
    bool logged(const std::string& part) const {
        for (const auto& l : logs)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }
    // Runs loop turns until done() or a generous real-time limit passes.
    template <class F>
    bool turnUntil(F done) {
        // The limit only keeps a completion that never comes from hanging the run; a good run
        // leaves as soon as done() holds.
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done()) {
            if (std::chrono::steady_clock::now() > limit) return false;
            loop.deliver();
            // Yields the processor to the audio thread between turns.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }
};

TEST_F(DeviceFixture, UnusableDriverFallsBackToTheNullEngineWithALogLine) {
    // SDL reads this variable when its audio starts, so it must be set before the engine is
    // created.
    setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
    auto engine = rt::createAudioEngine(loop, &rt::SdlMixerAudio::openDevice);
    ASSERT_TRUE(engine);
    EXPECT_EQ(engine->backendName(), "null");
    EXPECT_TRUE(logged("no audio device"));
    EXPECT_TRUE(engine->play(sounds.registerSound("SE_TAP", 50), 0, 1, 1.0));
}

TEST_F(DeviceFixture, NoDeviceWantedGivesTheNullEngineQuietly) {
    auto engine = rt::createAudioEngine(loop, nullptr);
    EXPECT_EQ(engine->backendName(), "null");
    EXPECT_TRUE(logs.empty());
}

TEST_F(DeviceFixture, DummyDriverPlaysStopsAndCompletesOnTheLoopThread) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    auto engine = rt::createAudioEngine(loop, &rt::SdlMixerAudio::openDevice);
    ASSERT_TRUE(engine);
    // A build of SDL without the dummy driver is no failure, but even then the fallback must have
    // been logged.
    if (engine->backendName() == "null") {
        EXPECT_TRUE(logged("no audio device"));
        GTEST_SKIP() << "no dummy audio driver in this SDL build";
    }
    EXPECT_EQ(engine->backendName(), "sdl_mixer");
    // This engine is a temporary, gone at the end of the statement, while the first one stays open
    // and goes on to play below.
    EXPECT_EQ(rt::createAudioEngine(loop, &rt::SdlMixerAudio::openDevice)->backendName(), "null")
        << "a second device engine must fall back while the first is open";

    // A minute long, so it cannot end by itself during the test and leaves stopAll something to
    // stop.
    auto longOne = engine->play(sounds.registerSound("BGM", 60000), 0, 1, 2.5);
    auto stopped = engine->play(sounds.find("BGM"), 1000, 1, 1.0);
    ASSERT_TRUE(longOne && stopped);
    int stoppedCompletions = 0;
    stopped->onComplete.connect([&] { ++stoppedCompletions; });
    stopped->stop();
    // Real time passes between play and stop, so the position may already lie beyond the start at
    // 1000; only the lower bound is certain.
    EXPECT_GE(stopped->position(), 1000);
    EXPECT_EQ(engine->activeChannels(), 1u);

    // Two passes of 40 ms, and a gain above the range, which must read back as 2.5.
    auto shortOne = engine->play(sounds.registerSound("SE_TAP", 40), 0, 2, 3.0);
    ASSERT_TRUE(shortOne);
    EXPECT_DOUBLE_EQ(shortOne->volume(), 2.5);
    bool completed = false;
    std::thread::id completedOn;
    // The handler notes its thread. The plain flag needs no lock only because completions run on
    // the thread that turns the loop, which the comparison below verifies.
    shortOne->onComplete.connect([&] {
        completed = true;
        completedOn = std::this_thread::get_id();
    });
    EXPECT_FALSE(completed) << "completion must come through the loop";
    ASSERT_TRUE(turnUntil([&] { return completed; }));
    EXPECT_EQ(completedOn, std::this_thread::get_id());
    EXPECT_FALSE(shortOne->playing());
    EXPECT_DOUBLE_EQ(shortOne->position(), 40);

    longOne->setVolume(0.5);
    engine->stopAll();
    EXPECT_EQ(engine->activeChannels(), 0u);
    // One more turn gives a completion wrongly queued for the stopped channel its chance to arrive
    // before the count is checked.
    loop.deliver();
    EXPECT_EQ(stoppedCompletions, 0);

    // A sound of no length gives the device nothing to play, yet its completion must still come.
    auto empty = engine->play(sounds.registerSound("SE_EMPTY", 0), 0, 1, 1.0);
    ASSERT_TRUE(empty);
    bool emptyDone = false;
    empty->onComplete.connect([&] { emptyDone = true; });
    ASSERT_TRUE(turnUntil([&] { return emptyDone; }));
}

// What the device is fed, taken after the mix: one channel at the mixer's full volume mixes into
// silence, so the samples are the channel's own.
std::vector<std::int16_t> g_heard;
// Runs on the mixer's audio thread. len is in bytes, so len / 2 is the number of 16-bit samples,
// left and right counted apart. g_heard has no lock, so the test must not read it until the hook
// has been removed.
void SDLCALL hear(void*, Uint8* stream, int len) {
    const auto* s = reinterpret_cast<const std::int16_t*>(stream);
    g_heard.insert(g_heard.end(), s, s + len / 2);
}

TEST_F(DeviceFixture, TheDeviceHearsTheSoundFromItsStartForEveryLoopAtItsGain) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    auto engine = rt::createAudioEngine(loop, &rt::SdlMixerAudio::openDevice);
    if (engine->backendName() == "null") GTEST_SKIP() << "no dummy audio driver in this SDL build";
    const auto asset = sounds.registerSound("SE_MES", 120);
    const double gain = 2.5;
    // From 20 ms: the last 100 ms (4410 frames) twice, scaled as the gain effect always has.
    const auto whole = asset->pcm();
    // 20 ms at 44100 frames a second is 882 frames, or 2 * 882 samples in stereo. The whole 120 ms
    // is 5292 frames, which leaves 4410 for a pass.
    std::vector<std::int16_t> pass(whole.begin() + 2 * 882, whole.end());
    rt::SdlMixerAudio::scaleSamples(pass.data(), pass.size(), static_cast<float>(gain));
    std::vector<std::int16_t> want = pass;
    want.insert(want.end(), pass.begin(), pass.end());

    g_heard.clear();
    // Room for four seconds of stereo, so that the audio thread need not reallocate within a
    // normal run.
    g_heard.reserve(44100 * 2 * 4);
    // Hooked in before the play, so the first samples cannot be missed.
    Mix_SetPostMix(hear, nullptr);
    auto channel = engine->play(asset, 20, 2, gain);
    ASSERT_TRUE(channel);
    bool completed = false;
    channel->onComplete.connect([&] { completed = true; });
    // The result is kept and asserted only after the hook is removed; a failed assertion returns
    // at once and would leave the hook in place.
    const bool finished = turnUntil([&] { return completed; });
    Mix_SetPostMix(nullptr, nullptr);  // takes the mixer's lock: the callback is done
    ASSERT_TRUE(finished);
    // The device was already running on silence, so where the sound begins in the recording is
    // unknown and has to be searched for. Both passes must follow each other without a gap to
    // match.
    const auto at = std::search(g_heard.begin(), g_heard.end(), want.begin(), want.end());
    ASSERT_NE(at, g_heard.end()) << "the two passes were not heard as the sound's samples";
    // Silence before and after: nothing else was heard.
    EXPECT_TRUE(std::all_of(g_heard.begin(), at, [](std::int16_t v) { return v == 0; }));
    EXPECT_TRUE(std::all_of(at + static_cast<std::ptrdiff_t>(want.size()), g_heard.end(),
                            [](std::int16_t v) { return v == 0; }));
}

}  // namespace
