// The sound registry and manager: names and their assets, fades in slots of the playback,
// suspension, the effect cache, volumes and the deferred store flush, mute flags.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "SoundFixture.h"
#include "game/SoundDG.h"

namespace zemdo::test {
namespace {

// The fixture base is constructed first, so the assets are registered when the master is built
// here. That first build already flushes the store once, which is why the flush counts in these
// tests start from 1.
class SoundTest : public ::testing::Test, public SoundFixture {
protected:
    std::shared_ptr<SoundMaster> master = makeMaster();
    MySoundManager& sm = *master->sm;
    // Looks up the current track at each call. A test that follows a track past its end or
    // replacement has to keep the returned channel, since this then yields another channel or
    // null.
    std::shared_ptr<rt::SoundChannel> music() { return channel(sm.bgm(sm.currentBGMName())); }
};

// --- the registry: what each name plays
struct NameCase {
    std::string name;
    std::string sound;
    bool isMusic;
    // May differ from the name asked for: SE_TAP plays the asset SE_MES, while the asset SE_TAP
    // sounds under SE_HAKO_POP.
    std::string asset;
    double volume;
    // The count right after the start, before a pass has completed: 1 for a single play, 30000 for
    // the repeating sounds.
    int loops;
};

class Names : public SoundTest, public ::testing::WithParamInterface<NameCase> {};

TEST_P(Names, NamePlaysItsAssetAtItsVolume) {
    const auto& c = GetParam();
    if (c.isMusic) {
        master->playBGM(c.sound);
    } else {
        master->playSE(c.sound);
    }
    auto s = c.isMusic ? sm.bgm(c.sound) : sm.se(c.sound);
    ASSERT_TRUE(s);
    auto ch = channel(s);
    ASSERT_TRUE(ch);
    EXPECT_EQ(ch->asset().name(), c.asset);
    EXPECT_DOUBLE_EQ(ch->volume(), c.volume);
    EXPECT_EQ(s->loopsLeft(), c.loops);
}

INSTANTIATE_TEST_SUITE_P(
    Registry, Names,
    ::testing::Values(NameCase{"TapPlaysTheMessageAsset", "SE_TAP", false, "SE_MES", 1.2, 1},
                      NameCase{"MessageOnItsOwnName", "SE_MES", false, "SE_MES", 1.2, 1},
                      NameCase{"HakoPopPlaysTheTapAsset", "SE_HAKO_POP", false, "SE_TAP", 1, 1},
                      NameCase{"PhoneOffPlaysInput", "SE_PHONE_OFF", false, "SE_INPUT", 1, 1},
                      NameCase{"ChakushinLoopRepeats", "SE_CHAKUSHIN_LOOP", false, "SE_CHAKUSHIN",
                               1, 30000},
                      NameCase{"ChakushinOnce", "SE_CHAKUSHIN", false, "SE_CHAKUSHIN", 1.2, 1},
                      NameCase{"LoudestAccepted", "SE_TSUCHI", false, "SE_TSUCHI", 2.5, 1},
                      NameCase{"QuietInput", "SE_INPUT", false, "SE_INPUT", 0.4, 1},
                      NameCase{"OutdoorMusic", "BGM_SOTO_3", true, "BGM_SOTO_3", 0.8, 30000},
                      NameCase{"NoiseAsMusic", "BGM_NOISE", true, "SE_NOISE", 1, 30000}),
    RowName{});

TEST_F(SoundTest, TablesHoldEveryNameOnce) {
    EXPECT_EQ(SoundMaster::SE_TABLE.size(), 42u);
    EXPECT_EQ(SoundMaster::BGM_TABLE.size(), 6u);
    for (const auto& e : SoundMaster::SE_TABLE) EXPECT_TRUE(sm.se(e.name)) << e.name;
    for (const auto& e : SoundMaster::BGM_TABLE) EXPECT_TRUE(sm.bgm(e.name)) << e.name;
    // Effects and music are looked up separately. The asset SE_NOISE is also used as music, but
    // under the name BGM_NOISE and not under its own.
    EXPECT_FALSE(sm.se("BGM_MAIN"));
    EXPECT_FALSE(sm.bgm("SE_NOISE"));
}

TEST_F(SoundTest, NoiseMusicStopsTheTrackAndTheNoiseEffectSoundsOverIt) {
    master->playBGM("BGM_MAIN");
    // Kept now, because music() returns the noise channel after the next call.
    auto main = music();
    master->playBGM("BGM_NOISE");
    EXPECT_FALSE(main->playing());
    // The same asset as the music now playing, but on a channel of its own, so neither stops the
    // other.
    master->playSE("SE_NOISE");
    EXPECT_TRUE(music()->playing());
    EXPECT_TRUE(channel(sm.se("SE_NOISE"))->playing());
    EXPECT_EQ(sm.currentBGMName(), "BGM_NOISE");
}

TEST_F(SoundTest, UnregisteredAndEmptyNamesPlayNothing) {
    master->playSE("SE_NONE");
    master->playBGM("");
    master->playBGM("BGM_SOTO_9");
    EXPECT_EQ(audio.activeChannels(), 0u);
    EXPECT_EQ(sm.currentBGMName(), "");
    // Adding a name that is already registered changes nothing, so SE_TAP does not switch to the
    // bell.
    sm.addSE("SE_TAP", sounds.find("SE_BELL"), 0, 1, 0.1);
    master->playSE("SE_TAP");
    EXPECT_EQ(channel(sm.se("SE_TAP"))->asset().name(), "SE_MES") << "the first one stays";
}

// Volumes the channel had at the start of each tick on which it changed.
std::vector<double> volumeSteps(SoundTest& t, const std::function<double()>& vol, int ticks) {
    // The volume before the first tick is the first entry, so n changes give n + 1 entries.
    std::vector<double> steps{vol()};
    for (int i = 0; i < ticks; ++i) {
        t.turn();
        if (vol() != steps.back()) steps.push_back(vol());
    }
    return steps;
}

TEST_F(SoundTest, FadeInOf1000MsRisesInTenSlots) {
    master->playFadeBGM("BGM_MAIN", 1000);
    auto ch = music();
    auto steps = volumeSteps(
        *this, [&] { return ch->volume(); }, 40);
    // A slot lasts 1000 / 10 = 100 ms and raises the volume by 0.1; the starting 0 and ten rises
    // make 11 entries.
    ASSERT_EQ(steps.size(), 11u);
    for (int i = 0; i <= 10; ++i) EXPECT_NEAR(steps[i], i / 10.0, 1e-12) << i;
    EXPECT_FALSE(sm.bgm("BGM_MAIN")->isFade());
}

TEST_F(SoundTest, FadeOutOf800MsEndsTheTrackAtItsEighthSlot) {
    master->playBGM("BGM_MAIN");
    turn(5);
    master->stopFadeBGM(800);
    // Held from before the end, because the current name is cleared when the fade finishes and
    // music() would no longer find the channel.
    auto ch = music();
    auto steps = volumeSteps(
        *this, [&] { return ch->volume(); }, 30);
    // Each slot takes off 1 / 8. The entries are 1, 0.875 and so on down to 0.125; the eighth slot
    // stops the track instead of setting 0, so no ninth entry appears.
    ASSERT_EQ(steps.size(), 8u);
    EXPECT_NEAR(steps[1], 0.875, 1e-12);
    EXPECT_NEAR(steps[7], 0.125, 1e-12);
    EXPECT_FALSE(ch->playing());
    EXPECT_EQ(sm.currentBGMName(), "");
}

TEST_F(SoundTest, FadeIsKeptAcrossSuspendAndResume) {
    master->playBGM("BGM_MAIN");
    turn(5);
    master->stopFadeBGM(1000);
    turn(10);  // about four slots into the fade
    const double before = music()->volume();
    ASSERT_LT(before, 1);
    chudanFlg = true;
    master->chudanBGM();
    master->chudanSEAll();
    const auto track = sm.bgm("BGM_MAIN");
    EXPECT_TRUE(track->isChudan());
    EXPECT_EQ(audio.activeChannels(), 0u);
    master->playBGM("BGM_SOTO_1");  // ignored while suspended
    // Long enough for the rest of the fade to run out if it still advanced during the suspension.
    turn(48);
    chudanFlg = false;
    master->rePlayBGM();
    auto ch = music();
    ASSERT_TRUE(ch);
    EXPECT_DOUBLE_EQ(ch->volume(), before) << "the fade goes on where it was";
    // The 5 and 10 ticks played before the suspension come to more than 600 ms, so a restart from
    // 0 would fail here.
    EXPECT_GT(ch->startMs(), 600) << "from the position of the suspension";
    EXPECT_EQ(sm.currentBGMName(), "BGM_MAIN");
    auto steps = volumeSteps(
        *this, [&] { return ch->volume(); }, 30);
    EXPECT_FALSE(ch->playing());
    EXPECT_EQ(sm.currentBGMName(), "");
    // With about four of ten slots used, the volume goes on from about 0.6 and passes 0.5 to 0.1
    // before the track stops, some six entries. A fade begun anew would need ten slots.
    EXPECT_LE(steps.size(), 7u);
}

TEST_F(SoundTest, CurrentTrackIsNotRestartedAlsoDuringItsFadeOut) {
    master->playBGM("BGM_MAIN");
    auto first = music();
    master->playBGM("BGM_MAIN");
    EXPECT_EQ(music(), first);
    master->stopFadeBGM(1000);
    // Asking for the track again during its fade-out neither restarts it nor replaces its channel.
    // Only after stopBGM does the same request start a new one.
    master->playFadeBGM("BGM_MAIN", 1000);
    EXPECT_EQ(music(), first);
    master->stopBGM();
    master->playFadeBGM("BGM_MAIN", 1000);
    // Holding first keeps the old channel alive, so a new channel cannot reuse its address and
    // pass for the old one.
    ASSERT_NE(music(), first);
    EXPECT_EQ(music()->volume(), 0) << "starts again with a fade-in";
    master->playBGM("BGM_SOTO_1");
    EXPECT_EQ(sm.currentBGMName(), "BGM_SOTO_1");
}

// A track kept by a caller may end its fade-out after the manager has gone; the end of the
// fade then reaches nothing of the manager.
TEST_F(SoundTest, FadeOutEndingAfterItsManagerIsGoneReachesNothing) {
    auto other = makeMaster();
    other->playBGM("BGM_MAIN");
    auto track = other->sm->bgm("BGM_MAIN");
    other->stopFadeBGM(1000);
    ASSERT_TRUE(track->isFade());
    // Drops the test's only reference to this master while the fade is pending; track keeps the
    // sound itself alive.
    other.reset();
    // Stopping ends the fade at once, so its end is handled here, with the manager already
    // destroyed.
    track->_stop();
    EXPECT_FALSE(track->isFade());
    EXPECT_FALSE(track->isPlay());
}

TEST_F(SoundTest, SixthEffectEvictsTheOldestEvenWhilePlaying) {
    const std::vector<std::string> names{"SE_CHAKUSHIN_LOOP", "SE_LOCK", "SE_LIGHT", "SE_BELL",
                                         "SE_UP"};
    for (const auto& n : names) {
        master->playSE(n);
        // The oldest effect is told by its start time, so equal times would leave the choice of
        // the evicted one open.
        ms(10);  // distinct start times
    }
    EXPECT_EQ(sm.cachedSECount(), 5u);
    master->playSE("SE_LOCK");  // cached already: nothing evicted
    auto looping = channel(sm.se("SE_CHAKUSHIN_LOOP"));
    EXPECT_TRUE(looping->playing());
    // The sixth distinct name exceeds the five places. SE_CHAKUSHIN_LOOP started first, so it is
    // stopped and dropped although it would still repeat.
    master->playSE("SE_DOWN");
    EXPECT_FALSE(looping->playing());
    EXPECT_FALSE(sm.isCachedSE("SE_CHAKUSHIN_LOOP"));
    EXPECT_TRUE(sm.isCachedSE("SE_LOCK"));
    EXPECT_EQ(sm.cachedSECount(), 5u);
}

TEST_F(SoundTest, EffectsResumeWhereTheyStoppedAndLeaveTheCache) {
    master->playSE("SE_CHAKUSHIN_LOOP");
    ms(333.7);
    chudanFlg = true;
    master->chudanSEAll();
    // Suspending empties the cache, and resumed effects do not return to it, so the count is still
    // 0 after they play again.
    EXPECT_EQ(sm.cachedSECount(), 0u);
    master->playSE("SE_BELL");
    EXPECT_EQ(audio.activeChannels(), 0u);
    chudanFlg = false;
    master->rePlaySEAll();
    auto ch = channel(sm.se("SE_CHAKUSHIN_LOOP"));
    ASSERT_TRUE(ch);
    // The position is kept in whole milliseconds: 333.7 is cut to 333.
    EXPECT_DOUBLE_EQ(ch->startMs(), 333);
    EXPECT_EQ(sm.cachedSECount(), 0u);
    EXPECT_EQ(sm.se("SE_CHAKUSHIN_LOOP")->loopsLeft(), 30000) << "the count starts again";
}

TEST_F(SoundTest, LoopingEffectRestartsOnCompletionAndSingleOneEnds) {
    master->playSE("SE_CHAKUSHIN_LOOP");
    master->playSE("SE_CHAKUSHIN");
    turn(30);  // past the 1000 ms length
    EXPECT_TRUE(sm.se("SE_CHAKUSHIN_LOOP")->isPlay());
    // One pass has completed, so 30000 has dropped by one; the single effect had a count of 1 and
    // is over.
    EXPECT_EQ(sm.se("SE_CHAKUSHIN_LOOP")->loopsLeft(), 29999);
    EXPECT_FALSE(sm.se("SE_CHAKUSHIN")->isPlay());
}

// --- volumes
struct VolCase {
    std::string name;
    double given;
    double stored;
};

class Volume : public SoundTest, public ::testing::WithParamInterface<VolCase> {};

// 0.29 * 100 is slightly below 29 in floating point, so truncation leaves 28 and 0.28 is stored.
// Values outside the range are clamped, and a NaN becomes 0 instead of reaching the store.
TEST_P(Volume, SetterTruncatesToTwoDecimalsWithinZeroAndOne) {
    sm.bgmVol(GetParam().given);
    EXPECT_DOUBLE_EQ(sm.bgmVol(), GetParam().stored);
    EXPECT_DOUBLE_EQ(store["bgmVol"].toNumber(), GetParam().stored);
    master->playBGM("BGM_MAIN");
    // The channel's volume is cut once more, to three decimals, which leaves these two-decimal
    // values as they are.
    EXPECT_NEAR(music()->volume(), std::trunc(GetParam().stored * 1000) / 1000, 1e-12);
}

INSTANTIATE_TEST_SUITE_P(Manager, Volume,
                         ::testing::Values(VolCase{"TruncatedNotRounded", 0.29, 0.28},
                                           VolCase{"AboveOne", 1.234, 1},
                                           VolCase{"BelowZero", -0.2, 0}, VolCase{"Half", 0.5, 0.5},
                                           VolCase{"NotANumber", std::nan(""), 0}),
                         RowName{});

TEST_F(SoundTest, FirstBuildWritesTheVolumesAndFlushesOnce) {
    EXPECT_EQ(flushes, 1);
    EXPECT_EQ(store["masterVolIni"].toInt(), 1);
    EXPECT_EQ(store["bgmVol"].toInt(), 1);
    EXPECT_EQ(store["seVol"].toInt(), 1);
    store["bgmVol"] = rt::Value("0.5");  // read back as text after a restart
    // A second master on the same store finds masterVolIni set, so it keeps the stored volumes,
    // accepts the text as a number and does not flush.
    SoundMaster again(link(), sounds);
    EXPECT_EQ(flushes, 1);
    EXPECT_DOUBLE_EQ(again.sm->bgmVol(), 0.5);
}

TEST_F(SoundTest, VolumeChangesAreFlushed24TicksAfterTheLast) {
    sm.bgmVol(0.5);
    turn(10);
    sm.seVol(0.4);
    // The second change restarts the wait. These 33 ticks since the first change would already
    // have caused a flush if its own 24 ticks had counted on; one flush then covers both changes.
    turn(23);
    EXPECT_EQ(flushes, 1) << "only the first build's flush so far";
    turn(1);
    EXPECT_EQ(flushes, 2);
    turn(30);
    EXPECT_EQ(flushes, 2);
    EXPECT_DOUBLE_EQ(store["seVol"].toNumber(), 0.4);
}

TEST_F(SoundTest, FlushCountsOnWhileSuspended) {
    sm.seVol(0.3);
    chudanFlg = true;
    // The wait is counted in ticks whatever the suspension flag says, so a volume changed just
    // before a suspension is still saved.
    turn(24);
    EXPECT_EQ(flushes, 2);
}

TEST_F(SoundTest, MasterVolumeMeetsInTheMean) {
    sm.bgmVol(0.2);
    sm.seVol(0.6);
    // Reading the master volume also writes it: (0.2 + 0.6) / 2 = 0.4 replaces both volumes, so
    // seVol no longer returns 0.6 afterwards. The order of these two checks matters.
    EXPECT_DOUBLE_EQ(sm.masterVol(), 0.4);
    EXPECT_DOUBLE_EQ(sm.seVol(), 0.4);
}

// --- mute and switches
TEST_F(SoundTest, SystemUnmuteUnmutesEverySoundWhileTheUserFlagStays) {
    master->playBGM("BGM_MAIN");
    sm.mute();
    sm.mute(true);
    EXPECT_EQ(music()->volume(), 0);
    // Clears the system flag alone but gives the sounds their volume back, so isMuted() can be
    // true while music is heard. The flags do not tell whether a sound is silent.
    sm.unMute(true);
    EXPECT_TRUE(sm.isMuted());
    EXPECT_FALSE(sm.isMutedFromSystem());
    EXPECT_DOUBLE_EQ(music()->volume(), 1);
}

TEST_F(SoundTest, SwitchedOffFadeHoldsStillUntilSwitchedOn) {
    master->playBGM("BGM_MAIN");
    turn(3);
    master->stopFadeBGM(1000);
    turn(4);
    master->volOffBGM();
    EXPECT_EQ(music()->volume(), 0);
    // Longer than the whole 1000 ms fade, so the track would have ended here if the fade had
    // advanced while switched off.
    turn(60);
    ASSERT_TRUE(music()) << "a switched-off fade neither advances nor ends";
    EXPECT_TRUE(music()->playing());
    master->volOnBGM();
    turn(40);
    EXPECT_EQ(sm.currentBGMName(), "");
}

TEST_F(SoundTest, FadeInAskedWhileSwitchedOffIsNotSetUp) {
    master->volOffBGM();
    master->playFadeBGM("BGM_MAIN", 1000);
    EXPECT_EQ(music()->volume(), 0);
    // The track starts silent and without a fade, so switching on takes it to full volume at once
    // instead of raising it in slots.
    EXPECT_FALSE(sm.bgm("BGM_MAIN")->isFade());
    master->volOnBGM();
    EXPECT_DOUBLE_EQ(music()->volume(), 1);
}

TEST_F(SoundTest, MuteSetFollowsTheStoredSoundOffKey) {
    master->muteSet();
    master->playSE("SE_BELL");
    EXPECT_DOUBLE_EQ(channel(sm.se("SE_BELL"))->volume(), 2.5);
    // Writing the key has no effect until muteSet reads it again. That call silences the bell
    // already playing as well as the effect started after it.
    store["soundNg"] = rt::Value("1");
    master->muteSet();
    master->playSE("SE_LOCK");
    EXPECT_EQ(channel(sm.se("SE_BELL"))->volume(), 0);
    EXPECT_EQ(channel(sm.se("SE_LOCK"))->volume(), 0);
}

TEST_F(SoundTest, FreeingAtAScreenChangeKeepsWhatPlays) {
    master->playBGM("BGM_MAIN");
    master->playSE("SE_LOCK");
    master->playSE("SE_BELL");
    master->stopSE("SE_BELL");
    // Frees the effects that are not playing: the stopped bell leaves the cache, while SE_LOCK and
    // the music go on.
    sm.no_play_del_all();
    EXPECT_TRUE(music()->playing());
    EXPECT_TRUE(sm.isCachedSE("SE_LOCK"));
    EXPECT_FALSE(sm.isCachedSE("SE_BELL"));
}

TEST_F(SoundTest, StaticShortcutsReachTheRegistryOnceRegistered) {
    // Without a registered master the shortcut does nothing, which holds here only if no earlier
    // test has left one registered.
    SoundDG::playSE("SE_BELL");
    EXPECT_EQ(audio.activeChannels(), 0u);
    SoundDG::regist(master);
    SoundDG::playSE("SE_BELL");
    SoundDG::playFadeBGM("BGM_MAIN");
    EXPECT_EQ(audio.activeChannels(), 2u);
    // The registration is static and outlives the test, so it is cleared before the fixture that
    // the master's link points into is destroyed.
    SoundDG::regist(nullptr);
}

}  // namespace
}  // namespace zemdo::test
