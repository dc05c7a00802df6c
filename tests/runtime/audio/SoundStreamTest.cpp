/*
 * Checks that a sound made piece by piece equals the same sound made whole. A SoundStream is asked
 * for frames in varied piece sizes and its output is compared with samples cut from the asset's
 * full pcm, repeated from the starting frame for each pass. The last test puts the same demand on
 * the asset's own synthesise, including frames past the end. Buffers are filled with non-zero
 * values beforehand, so silence counts only if it was really written.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "runtime/audio/SoundAsset.h"
#include "runtime/audio/SoundStream.h"

namespace {

constexpr std::size_t kCh = rt::SoundAsset::kChannels;

struct StreamCase {
    const char* name;
    double lengthMs;
    std::size_t first;                // frame the channel starts at
    std::size_t frames;               // frames asked for in all
    std::vector<std::size_t> pieces;  // sizes the device asks in, repeated
};

struct SoundStreamPieces : ::testing::TestWithParam<StreamCase> {};

// Whatever the pieces, the stream gives the whole sound's samples from `first` to the end, then
// from `first` again, as a channel that loops hears them.
TEST_P(SoundStreamPieces, GivesTheWholeSoundsSamplesPassAfterPass) {
    const auto& c = GetParam();
    const rt::SoundAsset asset("BGM_MAIN", c.lengthMs);
    const auto whole = asset.pcm();
    // A start past the end is cut to the end here, while the stream below gets the raw value and
    // must do the same itself.
    const std::size_t first = std::min(c.first, asset.frameCount());
    std::vector<std::int16_t> want;
    while (want.size() < c.frames * kCh) {
        // With no frames left in a pass the insert below would add nothing and the loop would
        // never end.
        if (first == asset.frameCount()) {
            want.resize(c.frames * kCh, 0);  // nothing to play: silence
            break;
        }
        want.insert(want.end(), whole.begin() + static_cast<std::ptrdiff_t>(first * kCh),
                    whole.end());
    }
    // Whole passes were appended, so the last may run over; this cuts it to the frames asked for.
    want.resize(c.frames * kCh);

    rt::SoundStream stream(asset, c.first);
    std::vector<std::int16_t> got(c.frames * kCh, 12345);
    std::size_t done = 0;
    for (std::size_t i = 0; done < c.frames; ++i) {
        // Goes round the list of sizes and trims the last piece. PiecesAcrossThePassEnd asks for
        // 1000, 333, 1000 and so on, so its pieces straddle the ends of passes at differing
        // points.
        const std::size_t n = std::min(c.pieces[i % c.pieces.size()], c.frames - done);
        stream.fill(got.data() + done * kCh, n);
        done += n;
    }
    EXPECT_EQ(got, want);
    if (first < asset.frameCount()) {
        // The remainder is the distance into the current pass. LoopsGoBackToTheOffset has passes
        // of 410 frames and asks for 2050, remainder 0, so it stands at 4000 again: after an exact
        // pass the stream reports the start, not the end. Silent streams are left out, as their
        // pass length of 0 cannot divide.
        EXPECT_EQ(stream.frame(), first + c.frames % (asset.frameCount() - first));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, SoundStreamPieces,
                         ::testing::Values(
                             // 100 ms = 4410 frames.
                             StreamCase{"OnePassInDeviceBuffers", 100, 0, 4410, {1024}},
                             StreamCase{"OnePassInOnePiece", 100, 0, 4410, {4410}},
                             StreamCase{"FrameByFrame", 10, 0, 441, {1}},
                             StreamCase{"FromAnOffset", 100, 1000, 3410, {256}},
                             StreamCase{"PiecesAcrossThePassEnd", 100, 0, 3 * 4410, {1000, 333}},
                             StreamCase{"LoopsGoBackToTheOffset", 100, 4000, 5 * 410, {97}},
                             StreamCase{"PieceLongerThanAPass", 10, 0, 5 * 441, {2000}},
                             StreamCase{"LastFrameOnly", 100, 4409, 7, {3}},
                             StreamCase{"OffsetPastTheEndIsSilent", 100, 9999, 500, {128}},
                             StreamCase{"EmptySoundIsSilent", 0, 0, 300, {64}}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(SoundStream, AStreamWithNoAssetIsSilent) {
    rt::SoundStream stream;
    std::vector<std::int16_t> got(64, 7);
    // Sizes are in frames, so 32 covers all 64 samples of the buffer.
    stream.fill(got.data(), 32);
    EXPECT_EQ(got, std::vector<std::int16_t>(64, 0));
}

TEST(SoundAsset, PiecesMatchTheWholeAndPastTheEndIsSilent) {
    const rt::SoundAsset asset("SE_MES", 300);
    const auto whole = asset.pcm();
    std::vector<std::int16_t> piece(200 * kCh, 1);
    // Starts 100 frames before the end and asks for 200, so the first half must equal the sound's
    // tail and the second half must be written as zeros.
    asset.synthesise(asset.frameCount() - 100, 200, piece.data());
    const std::vector<std::int16_t> tail(whole.end() - 100 * kCh, whole.end());
    EXPECT_EQ(std::vector<std::int16_t>(piece.begin(), piece.begin() + 100 * kCh), tail);
    EXPECT_EQ(std::vector<std::int16_t>(piece.begin() + 100 * kCh, piece.end()),
              std::vector<std::int16_t>(100 * kCh, 0));
}

}  // namespace
