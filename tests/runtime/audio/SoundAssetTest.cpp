/*
 * Checks the synthesised sound assets and the library that holds them by name. The asset tests
 * build sounds from a name and a length and examine the samples: repeatability, frame count,
 * loudness and quiet edges. The library tests register lengths, good and bad, and look the names
 * up again, with log lines captured to count the refusals.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "runtime/audio/SoundAsset.h"
#include "runtime/audio/SoundChannel.h"
#include "runtime/audio/SoundLibrary.h"
#include "runtime/core/Log.h"

namespace {

// Mixes the samples one by one into a 64-bit value; the multiplication after each XOR makes their
// order matter. The cast to unsigned keeps a negative sample from extending its sign into the
// upper 48 bits.
std::uint64_t pcmHash(const std::vector<std::int16_t>& pcm) {
    std::uint64_t h = 1469598103934665603ull;
    for (std::int16_t s : pcm) {
        h ^= static_cast<std::uint16_t>(s);
        h *= 1099511628211ull;
    }
    return h;
}

int peakOf(const std::vector<std::int16_t>& pcm) {
    int peak = 0;
    // Widened to int before abs, since 32768, the magnitude of the lowest sample, does not fit in
    // 16 bits.
    for (std::int16_t s : pcm) peak = std::max(peak, std::abs(static_cast<int>(s)));
    return peak;
}

TEST(SoundAsset, SynthesisIsDeterministicPerNameAndDiffersBetweenNames) {
    // Two separate objects with equal arguments, so equal samples cannot come from sharing one
    // asset; c differs in the name alone.
    const rt::SoundAsset a("SE_TAP", 300), b("SE_TAP", 300), c("SE_LOCK", 300);
    EXPECT_EQ(pcmHash(a.pcm()), pcmHash(b.pcm()));
    EXPECT_NE(pcmHash(a.pcm()), pcmHash(c.pcm()));
}

struct LengthCase {
    const char* name;
    double lengthMs;
    std::size_t frames;
};

struct SoundAssetLength : ::testing::TestWithParam<LengthCase> {};

TEST_P(SoundAssetLength, HoldsOneStereoFrameForEverySampleOfItsLength) {
    const auto& c = GetParam();
    const rt::SoundAsset s("BGM_STAGE", c.lengthMs);
    EXPECT_EQ(s.frameCount(), c.frames);
    EXPECT_EQ(s.pcm().size(), c.frames * rt::SoundAsset::kChannels);
}

// Frames are the length times 44.1, rounded: 10.5 ms gives 463.05, so 463, and 0.01 ms gives
// 0.441, so none.
INSTANTIATE_TEST_SUITE_P(Cases, SoundAssetLength,
                         ::testing::Values(LengthCase{"OneSecond", 1000, 44100},
                                           LengthCase{"ShortEffect", 300, 13230},
                                           LengthCase{"FractionRoundsToNearest", 10.5, 463},
                                           LengthCase{"BelowOneFrame", 0.01, 0},
                                           LengthCase{"Empty", 0, 0},
                                           LengthCase{"NegativeIsEmpty", -20, 0}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(SoundAsset, AudibleWithSoftEdgesAndRoomForTheHighestGain) {
    for (const char* name : {"SE_TAP", "SE_LOCK", "BGM_TITLE", "ボタン"}) {
        SCOPED_TRACE(name);
        const rt::SoundAsset s(name, 800);
        const auto& pcm = s.pcm();
        const int peak = peakOf(pcm);
        EXPECT_GT(peak, 3000);
        // Even the loudest sample times the highest gain must fit in 16 bits, so playing at full
        // gain does not distort. At a gain of 2.5 that allows a peak of 13106.
        EXPECT_LE(peak * rt::SoundChannel::kMaxGain, 32767.0);
        EXPECT_EQ(pcm[0], 0);
        EXPECT_EQ(pcm[1], 0);
        // Samples alternate left and right, so the last two are the final frame, silent on both
        // sides like the first.
        EXPECT_EQ(pcm[pcm.size() - 2], 0);
        EXPECT_EQ(pcm[pcm.size() - 1], 0);
        // Soft attack: the first millisecond stays well below the peak.
        const std::vector<std::int16_t> head(pcm.begin(), pcm.begin() + 2 * 44);
        EXPECT_LT(peakOf(head), peak / 4);
    }
}

struct LibraryFixture : ::testing::Test {
    rt::SoundLibrary sounds;
    std::vector<std::string> logs;
    void SetUp() override {
        rt::setLogSink([this](rt::LogLevel, std::string_view t) { logs.emplace_back(t); });
    }
    void TearDown() override { rt::setLogSink({}); }
};

TEST_F(LibraryFixture, FindsRegisteredNamesOnlyAndReplacesOnRegisterAgain) {
    auto first = sounds.registerSound("SE_TAP", 300);
    ASSERT_TRUE(first);
    EXPECT_EQ(sounds.find("SE_TAP"), first);
    // Names match exactly: a trailing space or another case is another name.
    EXPECT_EQ(sounds.find("SE_TAP "), nullptr);
    EXPECT_EQ(sounds.find("se_tap"), nullptr);

    // Registering again swaps the entry and adds none, so size stays 1, while the pointer taken
    // earlier keeps the old asset alive.
    sounds.registerSound("SE_TAP", 450);
    EXPECT_DOUBLE_EQ(sounds.find("SE_TAP")->lengthMs(), 450);
    EXPECT_DOUBLE_EQ(first->lengthMs(), 300) << "a replaced asset stays valid for its holders";
    EXPECT_EQ(sounds.size(), 1u);
    EXPECT_TRUE(logs.empty());
}

TEST_F(LibraryFixture, RefusesLengthsItCannotHold) {
    // NaN is in the list because it compares false with everything, so a simple test for too small
    // or too large would let it through.
    for (double bad :
         {-1.0, std::numeric_limits<double>::quiet_NaN(), rt::SoundLibrary::kMaxLengthMs + 1}) {
        EXPECT_EQ(sounds.registerSound("BAD", bad), nullptr);
    }
    EXPECT_EQ(sounds.find("BAD"), nullptr);
    EXPECT_EQ(logs.size(), 3u);
    // The limit itself is still accepted; one millisecond more was refused above.
    EXPECT_TRUE(sounds.registerSound("LONGEST", rt::SoundLibrary::kMaxLengthMs));
}

}  // namespace
