/*
 * Plays sounds on an engine that has no device and takes its time from the event loop, then checks
 * when they complete and where they stand. The tests move the clock by hand with runTo, so results
 * are exact to the millisecond and need no waiting. Sounds come from a SoundLibrary, the engine
 * turns them into channels, and completions arrive through onComplete when the loop delivers.
 * Captured log and trace lines show what the engine reported. Further tests cover gain clipping,
 * stopping, the channel limit and channels that outlive their caller's handle or their engine.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "runtime/audio/NullAudio.h"
#include "runtime/audio/SoundLibrary.h"
#include "runtime/core/EventLoop.h"
#include "runtime/core/Log.h"

namespace {

struct NullAudioFixture : ::testing::Test {
    rt::EventLoop loop;
    // Declared after the loop, so the engine is destroyed first, while the loop it runs on still
    // exists.
    rt::NullAudio audio{loop};
    rt::SoundLibrary sounds;
    std::vector<std::string> logs;
    std::vector<std::string> traces;

    // Both sinks capture this fixture and are process-wide, so TearDown must replace them before
    // the vectors they write to are gone.
    void SetUp() override {
        rt::setLogSink([this](rt::LogLevel, std::string_view t) { logs.emplace_back(t); });
        rt::setTraceSink([this](std::string_view t) { traces.emplace_back(t); });
    }
    void TearDown() override {
        rt::setLogSink({});
        rt::setTraceSink({});
    }
    // Time moves to t (timers fire), then the I/O that brings completions is delivered.
    void runTo(double t) {
        loop.advanceTo(t);
        loop.deliver();
    }
    std::shared_ptr<const rt::SoundAsset> sound(const std::string& name, double lengthMs) {
        return sounds.registerSound(name, lengthMs);
    }
};

// Counts completions of a channel and the loop time of the first one.
struct Completions {
    int count = 0;
    double at = -1;
    // The handler keeps pointers to this object and to the loop, so both must stay in place for as
    // long as the channel can complete. One object may watch several channels; count is then their
    // sum.
    void watch(rt::EventLoop& loop, rt::SoundChannel& channel) {
        channel.onComplete.connect([this, &loop] {
            // The old count is compared, so the time is stored on the first completion and later
            // ones only raise the count.
            if (count++ == 0) at = loop.now();
        });
    }
};

// --- timing of positions and completions

struct TimingCase {
    const char* name;
    double lengthMs;
    double startMs;
    int loops;
    // Loop time of the completion, with the play at time 0.
    double completesAt;
    double probeAt;
    // Position expected at probeAt, measured within the sound and not summed over the passes.
    double probePosition;
};

struct NullAudioTiming : NullAudioFixture, ::testing::WithParamInterface<TimingCase> {};

TEST_P(NullAudioTiming, CompletesOnceWhenTheLastPassEndsAndNotBefore) {
    const auto& c = GetParam();
    auto ch = audio.play(sound("S", c.lengthMs), c.startMs, c.loops, 1.0);
    ASSERT_TRUE(ch);
    Completions done;
    done.watch(loop, *ch);
    // Even a sound with nothing left to play must not complete before a turn is delivered, or the
    // caller would have no chance to connect its handler.
    EXPECT_EQ(done.count, 0) << "completion must wait for the loop";

    runTo(c.probeAt);
    EXPECT_DOUBLE_EQ(ch->position(), c.probePosition);
    // With completesAt at 0 there is no earlier moment to test, so the check half a millisecond
    // before the end is left out.
    if (c.completesAt > 0) {
        runTo(c.completesAt - 0.5);
        EXPECT_EQ(done.count, 0);
        EXPECT_TRUE(ch->playing());
    }
    runTo(c.completesAt);
    EXPECT_EQ(done.count, 1);
    EXPECT_DOUBLE_EQ(done.at, c.completesAt);
    EXPECT_FALSE(ch->playing());
    // After completion the position rests at the sound's full length, not back at the start
    // offset.
    EXPECT_DOUBLE_EQ(ch->position(), c.lengthMs);
    EXPECT_EQ(audio.activeChannels(), 0u);

    // Ten more lengths and a second would show a pass too many or a repeated completion.
    runTo(c.completesAt + 10 * c.lengthMs + 1000);
    EXPECT_EQ(done.count, 1);
}

// A pass lasts length minus start, and the end is that times the loops.
// EveryPassStartsAtTheOffset: 1000 - 600 = 400, twice is 800; at 500 the second pass is 100 in, so
// the position is 600 + 100 = 700. ThreeLoopsOfHalfASecond: 1200 is two passes of 500 plus 200.
// Loops of zero or less count as one, a negative start as 0, and a start of 900 in a 300 ms sound
// as 300, which leaves nothing to play.
INSTANTIATE_TEST_SUITE_P(
    Cases, NullAudioTiming,
    ::testing::Values(TimingCase{"FromOffset", 1000, 300, 1, 700, 100, 400},
                      TimingCase{"ThreeLoopsOfHalfASecond", 500, 0, 3, 1500, 1200, 200},
                      TimingCase{"LoopsZeroPlaysOnce", 500, 0, 0, 500, 250, 250},
                      TimingCase{"NegativeLoopsPlayOnce", 500, 0, -4, 500, 499, 499},
                      TimingCase{"EveryPassStartsAtTheOffset", 1000, 600, 2, 800, 500, 700},
                      TimingCase{"NegativeStartPlaysFromZero", 400, -50, 1, 400, 10, 10},
                      TimingCase{"StartPastTheEndCompletesAtOnce", 300, 900, 2, 0, 0, 300}),
    [](const auto& row) { return std::string(row.param.name); });

// A completion comes with the turn's I/O, after the turn's timers (also a timer due at the
// same time and set later), as the device engine delivers it; a channel stopped by one of those
// timers does not complete.
TEST_F(NullAudioFixture, CompletionArrivesWithTheTurnsIoAfterItsTimers) {
    std::vector<std::string> order;
    auto ch = audio.play(sound("SE", 100), 0, 1, 1.0);
    auto stopped = audio.play(sound("SE_STOPPED", 100), 0, 1, 1.0);
    ch->onComplete.connect([&] { order.push_back("complete at " + std::to_string(loop.now())); });
    stopped->onComplete.connect([&] { order.push_back("stopped one completed"); });
    // Scheduled after both plays for the very time they end, so order of scheduling alone would
    // put the completions first.
    loop.schedule(100, [&] {
        order.push_back("timer");
        stopped->stop();
    });
    loop.deliverAt(100);
    // std::to_string prints a double with six decimals, hence 100.000000.
    EXPECT_EQ(order, (std::vector<std::string>{"timer", "complete at 100.000000"}));
    EXPECT_EQ(audio.activeChannels(), 0u);
}

// --- gain

struct GainCase {
    const char* name;
    double gain;
    double want;
};

struct NullAudioGain : NullAudioFixture, ::testing::WithParamInterface<GainCase> {};

TEST_P(NullAudioGain, PlayAndSetVolumeClipToTheGainRange) {
    const auto& c = GetParam();
    auto ch = audio.play(sound("S", 1000), 0, 1, c.gain);
    ASSERT_TRUE(ch);
    EXPECT_DOUBLE_EQ(ch->volume(), c.want);
    // Resets to unity first, so the next call has to do the clipping itself and cannot pass on the
    // value left by play.
    ch->setVolume(1.0);
    ch->setVolume(c.gain);
    EXPECT_DOUBLE_EQ(ch->volume(), c.want);
}

INSTANTIATE_TEST_SUITE_P(Cases, NullAudioGain,
                         ::testing::Values(GainCase{"Unity", 1.0, 1.0},
                                           GainCase{"Quiet", 0.35, 0.35},
                                           GainCase{"HighestKept", 2.5, 2.5},
                                           GainCase{"AboveHighestClipped", 3.0, 2.5},
                                           GainCase{"NegativeIsSilent", -0.5, 0.0},
                                           GainCase{"NotANumberIsSilent",
                                                    std::numeric_limits<double>::quiet_NaN(), 0.0}),
                         [](const auto& row) { return std::string(row.param.name); });

// --- stop

TEST_F(NullAudioFixture, StopBeforeTheEndGivesNoCompletionAndKeepsThePosition) {
    auto ch = audio.play(sound("BGM", 1000), 200, 2, 1.0);
    Completions done;
    done.watch(loop, *ch);
    runTo(1100);  // 300 ms into the second pass
    ch->stop();
    EXPECT_FALSE(ch->playing());
    EXPECT_EQ(audio.activeChannels(), 0u);
    runTo(5000);
    EXPECT_EQ(done.count, 0);
    // The first pass took 1000 - 200 = 800 ms, so at 1100 the second stands at 200 + 300 = 500.
    // The clock has since run to 5000, so the position was frozen by the stop.
    EXPECT_DOUBLE_EQ(ch->position(), 500);
    // A stopped channel accepts another stop, and it still stores a new volume without starting up
    // or completing.
    ch->stop();
    ch->setVolume(2.0);
    EXPECT_DOUBLE_EQ(ch->volume(), 2.0);
    EXPECT_EQ(done.count, 0);
}

TEST_F(NullAudioFixture, StopAllStopsEveryChannelWithoutCompletionsAndPlayGoesOn) {
    std::vector<std::shared_ptr<rt::SoundChannel>> chans;
    Completions done;
    for (int i = 0; i < 3; ++i) {
        chans.push_back(audio.play(sound("SE_" + std::to_string(i), 400), 0, 1, 1.0));
        done.watch(loop, *chans.back());
    }
    runTo(100);
    audio.stopAll();
    EXPECT_EQ(audio.activeChannels(), 0u);
    for (const auto& ch : chans) {
        EXPECT_FALSE(ch->playing());
        EXPECT_DOUBLE_EQ(ch->position(), 100);
    }
    // Well past 400, when the three sounds would have ended had their timers survived stopAll.
    runTo(2000);
    EXPECT_EQ(done.count, 0);

    auto again = audio.play(sounds.find("SE_0"), 0, 1, 1.0);
    ASSERT_TRUE(again);
    done.watch(loop, *again);
    // The replay starts at 2000 and lasts 400 ms. The shared counter was still 0, so the single
    // completion is the replay's.
    runTo(2400);
    EXPECT_EQ(done.count, 1);
}

// --- channel limit and missing sounds

TEST_F(NullAudioFixture, ChannelLimitAnswersNullLogsOnceAndFreesOnStop) {
    auto s = sound("SE_TAP", 1000);
    std::vector<std::shared_ptr<rt::SoundChannel>> chans;
    for (std::size_t i = 0; i < rt::AudioEngine::kMaxChannels; ++i) {
        chans.push_back(audio.play(s, 0, 1, 1.0));
        ASSERT_TRUE(chans.back()) << "channel " << i;
    }
    // Drops whatever was logged while filling up, so that the count below covers the two refusals
    // alone; together they write one line.
    logs.clear();
    EXPECT_EQ(audio.play(s, 0, 1, 1.0), nullptr);
    EXPECT_EQ(audio.play(s, 0, 1, 1.0), nullptr);
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_NE(logs[0].find("busy"), std::string::npos);
    EXPECT_EQ(traces.size(), rt::AudioEngine::kMaxChannels) << "refused plays are not traced";

    // A stop must give its place back at once, with no loop turn in between.
    chans.front()->stop();
    EXPECT_TRUE(audio.play(s, 0, 1, 1.0));
}

TEST_F(NullAudioFixture, CompletionHandlerMayPlayAgainWhenAllChannelsWereBusy) {
    std::vector<std::shared_ptr<rt::SoundChannel>> chans;
    for (std::size_t i = 0; i < rt::AudioEngine::kMaxChannels; ++i)
        chans.push_back(audio.play(sound("LONG", 9000), 0, 1, 1.0));
    // Makes one place free for the short sound, which leaves the engine full again.
    chans.back()->stop();
    auto shortOne = audio.play(sound("SHORT", 100), 0, 1, 1.0);
    std::shared_ptr<rt::SoundChannel> replay;
    // Plays from inside the completion. This works only if the finished channel has given up its
    // place before its handlers run; otherwise the limit would refuse the replay and it would stay
    // null.
    shortOne->onComplete.connect([&] { replay = audio.play(sounds.find("SHORT"), 0, 1, 1.0); });
    runTo(100);
    ASSERT_TRUE(replay);
    EXPECT_TRUE(replay->playing());
    EXPECT_EQ(audio.activeChannels(), rt::AudioEngine::kMaxChannels);
}

TEST_F(NullAudioFixture, UnknownSoundHasNoAssetAndPlaysNoChannel) {
    EXPECT_EQ(sounds.find("SE_NONE"), nullptr);
    // The lookup's null goes straight into play, which must answer with null too; the whole
    // sequence leaves one log line and no trace.
    EXPECT_EQ(audio.play(sounds.find("SE_NONE"), 0, 1, 1.0), nullptr);
    EXPECT_EQ(audio.activeChannels(), 0u);
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_TRUE(traces.empty());
}

// --- lifetime and trace

TEST_F(NullAudioFixture, ChannelDroppedByTheCallerPlaysToItsEnd) {
    Completions done;
    {
        auto ch = audio.play(sound("SE_OK", 250), 0, 1, 1.0);
        // The caller's handle ends with this block, so from here on the engine must keep the
        // channel alive by itself.
        done.watch(loop, *ch);
    }
    EXPECT_EQ(audio.activeChannels(), 1u);
    runTo(250);
    EXPECT_EQ(done.count, 1);
}

TEST_F(NullAudioFixture, ChannelOutlivingItsEngineStopsWhereItWas) {
    // Not the fixture's engine, because this one has to be destroyed in mid-play.
    auto engine = std::make_unique<rt::NullAudio>(loop);
    auto ch = engine->play(sound("BGM", 1000), 0, 1, 1.0);
    Completions done;
    done.watch(loop, *ch);
    runTo(400);
    engine.reset();
    EXPECT_FALSE(ch->playing());
    // Infinity means that no timer is pending. The play was the only thing here to set one, so the
    // engine must have cancelled it on its way out.
    EXPECT_EQ(loop.nextTimerDue(), std::numeric_limits<double>::infinity()) << "timer left behind";
    runTo(3000);
    EXPECT_EQ(done.count, 0);
    EXPECT_DOUBLE_EQ(ch->position(), 400);
    ch->stop();
    ch->setVolume(0.5);
}

TEST_F(NullAudioFixture, EachPlayWritesOneTraceLineWithTheValuesInUse) {
    audio.play(sound("SE_TAP", 500), 120, 2, 1.25);
    // The trace shows values after clipping: loops 0 becomes 1 and gain 3.0 becomes 2.5.
    audio.play(sound("BGM_TITLE", 60000), 0, 0, 3.0);
    // The start of 900 is cut to the sound's 500 ms, and the volume is written with at most three
    // decimals, 0.333.
    audio.play(sounds.find("SE_TAP"), 900, 1, 0.3333333);
    EXPECT_EQ(traces, (std::vector<std::string>{
                          "sound play SE_TAP from 120 loops 2 vol 1.25",
                          "sound play BGM_TITLE from 0 loops 1 vol 2.5",
                          "sound play SE_TAP from 500 loops 1 vol 0.333",
                      }));
}

}  // namespace
