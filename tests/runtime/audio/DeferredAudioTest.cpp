// The engine that opens its device at the first play: nothing opens before, the first sound
// starts on the device as asked, later changes reach it, and an opener with no device leaves a
// run that plays on silently on the loop clock.

#include "runtime/audio/DeferredAudio.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "runtime/audio/SoundLibrary.h"
#include "runtime/core/EventLoop.h"
#include "runtime/core/Log.h"
#include "support/FakeAudioDevice.h"

namespace {

using zemdo::test::FakeAudioDevice;
using Lines = std::vector<std::string>;

// FakeAudioDevice keeps its state in statics, so it is reset both before and after each test;
// otherwise open counts would run on from one test into the next.
struct DeferredAudioFixture : ::testing::Test {
    rt::EventLoop loop;
    rt::SoundLibrary sounds;
    // The engine gets only the address of the opener; building it must not call it.
    rt::DeferredAudio audio{loop, &FakeAudioDevice::open};
    Lines logs;
    std::shared_ptr<const rt::SoundAsset> bgm = sounds.registerSound("BGM", 5000);
    std::shared_ptr<const rt::SoundAsset> tap = sounds.registerSound("TAP", 200);

    void SetUp() override {
        FakeAudioDevice::reset();
        rt::setLogSink([this](rt::LogLevel, std::string_view t) { logs.emplace_back(t); });
    }
    void TearDown() override {
        // The sink captures this fixture, so it has to be replaced before the fixture is
        // destroyed.
        rt::setLogSink({});
        FakeAudioDevice::reset();
    }
    // Moves the clock first and delivers second, so completions that fall due by t have been
    // handed out when this returns.
    void runTo(double t) {
        loop.advanceTo(t);
        loop.deliver();
    }
};

TEST_F(DeferredAudioFixture, NothingOpensUntilTheFirstPlayWhichTheDeviceHears) {
    // None of stopAll, activeChannels, backendName or a passing second counts as a first play, so
    // the opener must still be untouched after them.
    audio.stopAll();
    EXPECT_EQ(audio.activeChannels(), 0u);
    EXPECT_EQ(audio.backendName(), "null");
    runTo(1000);
    EXPECT_EQ(FakeAudioDevice::opens, 0);
    EXPECT_FALSE(audio.opened());

    // Muted (gain 0), from a point, looped: the device gets the play as it was asked.
    auto music = audio.play(bgm, 1500, 3, 0);
    ASSERT_TRUE(music);
    EXPECT_EQ(FakeAudioDevice::opens, 1);
    ASSERT_TRUE(FakeAudioDevice::last);
    FakeAudioDevice& device = *FakeAudioDevice::last;
    EXPECT_EQ(audio.backendName(), "fake_device");

    auto effect = audio.play(tap, 0, 1, 2.5);
    ASSERT_TRUE(effect);
    EXPECT_EQ(audio.activeChannels(), 2u);
    music->setVolume(0.8);  // unmuted
    effect->stop();
    int completions = 0;
    music->onComplete.connect([&] { ++completions; });
    // The fake ends the sound by itself, and the completion is counted after the loop has
    // delivered.
    ASSERT_TRUE(device.end("BGM"));
    loop.deliver();
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(music->playing());
    EXPECT_EQ(audio.activeChannels(), 0u);

    auto again = audio.play(bgm, 0, 1, 1);
    audio.stopAll();
    EXPECT_FALSE(again->playing());
    EXPECT_EQ(FakeAudioDevice::opens, 1) << "the device opens once";
    // The fake's record shows what was passed on, in order. The volume change and both stops
    // appear, but the first BGM has no halt line, since it ended by itself; the one halt BGM
    // belongs to the second play.
    EXPECT_EQ(device.asked,
              (Lines{"start BGM from 1500 loops 3 gain 0", "start TAP from 0 loops 1 gain 2.5",
                     "gain BGM 0.8", "halt TAP", "start BGM from 0 loops 1 gain 1", "halt BGM"}));
    EXPECT_TRUE(logs.empty());
}

TEST_F(DeferredAudioFixture, ChannelsCountAgainstTheLimitOnTheDevice) {
    std::vector<std::shared_ptr<rt::SoundChannel>> playing;
    for (std::size_t i = 0; i < rt::AudioEngine::kMaxChannels; ++i)
        playing.push_back(audio.play(bgm, 0, 1, 1));
    EXPECT_EQ(FakeAudioDevice::last->activeChannels(), rt::AudioEngine::kMaxChannels);
    EXPECT_FALSE(audio.play(tap, 0, 1, 1)) << "one more than the limit gets no channel";
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_NE(logs[0].find("channels busy"), std::string::npos) << logs[0];
}

TEST_F(DeferredAudioFixture, ChannelsGoQuietWhenTheEngineGoesFirst) {
    // A separate engine, so that it can be destroyed while the test still holds one of its
    // channels.
    auto engine = std::make_unique<rt::DeferredAudio>(loop, &FakeAudioDevice::open);
    auto music = engine->play(bgm, 0, 1, 1);
    int completions = 0;
    music->onComplete.connect([&] { ++completions; });
    engine.reset();
    EXPECT_FALSE(music->playing());
    music->setVolume(0.5);
    music->stop();
    // BGM lasts 5000 ms, so by 10000 it would have completed if anything were still running it.
    runTo(10000);
    EXPECT_EQ(completions, 0);
}

// No device (the opener refuses, or there is none): every play runs on the loop clock as the null
// engine's do, and the opener is not asked again.
struct SilentCase {
    const char* name;
    // False passes a null opener, which must act like one that refuses, except that there is
    // nothing to count.
    bool withOpener;
};

struct Silent : DeferredAudioFixture, ::testing::WithParamInterface<SilentCase> {};

TEST_P(Silent, PlaysCompleteOnTheLoopClockAndTheOpenerIsAskedOnce) {
    // Set after SetUp, whose reset comes first, and before the first play, which is when the
    // opener is asked.
    FakeAudioDevice::refuse = true;
    rt::DeferredAudio silent(loop, GetParam().withOpener ? &FakeAudioDevice::open : nullptr);
    // BGM is 5000 ms long, so from 4000 a pass lasts 1000 ms and two passes end at 2000. If the
    // second pass began at 0 instead, the end would come at 6000.
    auto first = silent.play(bgm, 4000, 2, 1);
    auto second = silent.play(tap, 0, 1, 0);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(silent.backendName(), "null");
    double firstEnded = -1;
    first->onComplete.connect([&] { firstEnded = loop.now(); });
    runTo(1999);
    EXPECT_TRUE(first->playing());
    EXPECT_FALSE(second->playing()) << "200 ms have passed";
    runTo(2000);
    EXPECT_EQ(firstEnded, 2000) << "two passes of 1000 ms";
    // A third play after the refusal: the count below stays at 1, so the failed opening is
    // remembered and not tried again.
    silent.play(tap, 0, 1, 1);
    EXPECT_EQ(FakeAudioDevice::opens, GetParam().withOpener ? 1 : 0);
    EXPECT_TRUE(logs.empty()) << "the opener logs why it has no device, not the engine";
}

INSTANTIATE_TEST_SUITE_P(NoDevice, Silent,
                         ::testing::Values(SilentCase{"OpenerRefuses", true},
                                           SilentCase{"NoOpener", false}),
                         [](const auto& row) { return std::string(row.param.name); });

}  // namespace
