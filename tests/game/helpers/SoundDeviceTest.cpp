// The sounds of a window run, whose audio device opens at the first sound: what the player set
// before it (volume, mute) and what follows (a fade, a suspension, an effect) reaches the device,
// and every channel does on it what it does on the null engine of a headless run.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "SoundFixture.h"
#include "runtime/audio/DeferredAudio.h"
#include "support/FakeAudioDevice.h"

namespace zemdo::test {
namespace {

struct Heard {
    std::vector<std::string> traced;
    std::vector<double> musicVolumes;  // each tick's, -1 while no track plays
    std::vector<std::string> asked;    // of the device
    int opens = 0;
    int opensBeforeTheFirstSound = -1;
};

// The same play on the null engine or on a device opened at the first sound.
Heard play(bool device) {
    FakeAudioDevice::reset();
    Heard h;
    SoundFixture f;
    rt::DeferredAudio late(f.loop, &FakeAudioDevice::open);
    auto link = f.link();
    if (device) link.audio = &late;
    auto master = std::make_shared<SoundMaster>(link, f.sounds);
    MySoundManager& sm = *master->sm;
    auto tick = [&](int n) {
        for (int i = 0; i < n; ++i) {
            f.turn();
            auto ch = SoundFixture::channel(sm.bgm(sm.currentBGMName()));
            h.musicVolumes.push_back(ch && ch->playing() ? ch->volume() : -1);
        }
    };
    // Set before any sound plays.
    sm.bgmVol(0.5);
    sm.mute();
    tick(5);
    h.opensBeforeTheFirstSound = FakeAudioDevice::opens;
    master->playFadeBGM("BGM_MAIN", 1000);
    tick(6);
    sm.unMute();
    tick(4);
    f.chudanFlg = true;
    master->chudanBGM();
    tick(3);
    f.chudanFlg = false;
    master->rePlayBGM();
    tick(30);
    master->playSE("SE_TAP");
    tick(30);
    h.traced = f.traced;
    h.opens = FakeAudioDevice::opens;
    if (FakeAudioDevice::last) h.asked = FakeAudioDevice::last->asked;
    return h;
}

TEST(SoundDevice, WhatThePlayerSetBeforeTheFirstSoundAndAfterReachesTheDevice) {
    const Heard headless = play(false);
    const Heard window = play(true);
    EXPECT_EQ(window.opensBeforeTheFirstSound, 0);
    EXPECT_EQ(window.opens, 1);
    EXPECT_EQ(window.traced, headless.traced);
    EXPECT_EQ(window.musicVolumes, headless.musicVolumes);
    ASSERT_GE(window.asked.size(), 4u);
    EXPECT_EQ(window.asked.front(), "start BGM_MAIN from 0 loops 1 gain 0") << "muted";
    // The device heard the fade once unmuted, the suspension, and the effect.
    auto has = [&](const std::string& line) {
        return std::find(window.asked.begin(), window.asked.end(), line) != window.asked.end();
    };
    EXPECT_TRUE(has("halt BGM_MAIN"));
    EXPECT_TRUE(has("gain BGM_MAIN 0.5")) << "the fade has risen to the player's volume";
    EXPECT_TRUE(std::any_of(window.asked.begin(), window.asked.end(),
                            [](const std::string& l) { return l.starts_with("start SE_MES "); }));
    EXPECT_EQ(std::count_if(window.asked.begin(), window.asked.end(),
                            [](const std::string& l) { return l.starts_with("start BGM_MAIN "); }),
              2)
        << "played, then resumed after the suspension";
}

}  // namespace
}  // namespace zemdo::test
