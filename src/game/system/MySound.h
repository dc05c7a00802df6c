#pragma once
// One registered sound, effect or music: its asset, its one channel, volume, play count, fades,
// suspend position, mute and switch-off state. The sound manager drives it.
//
// - The asset is taken up at the first play and dropped at every stop.
// - Repeats by restarting each time its channel completes.
// - Fades step once per new 100 ms slot of the channel's position (at most once a tick), so a
//   fade follows the sound: it pauses while the sound is suspended.
//
// Sections: construction · playing · fades and envelope · volume · state

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "runtime/core/Signal.h"

namespace rt {
class AudioEngine;
class EventLoop;
class SoundAsset;
class SoundChannel;
}  // namespace rt

namespace zemdo {

class MySound : public std::enable_shared_from_this<MySound> {
public:
    static constexpr int FADE_NONE = 0;
    static constexpr int FADE_OUT = 1;
    static constexpr int FADE_IN = 2;
    static constexpr int VOL_SIGNIFICANT_DIGIT = 1000;

    // --- construction; a play count below 1 plays once. Held by std::shared_ptr.
    MySound(rt::EventLoop& loop, rt::AudioEngine& audio,
            std::shared_ptr<const rt::SoundAsset> soundClass, double startTime, int loops,
            double volume, std::string name);
    ~MySound();
    MySound(const MySound&) = delete;
    MySound& operator=(const MySound&) = delete;

    // --- playing
    // The manager's per-tick step while the sound fades or its envelope varies.
    void sound_loop();
    // msec > 0: fade in over msec. A playing sound restarts.
    void _play(int msec = 0);
    void _stop();
    void _stop_fade(int msec, std::function<void()> callback);
    void _chudan();
    void _rePlay();

    // --- fades and envelope
    void _start_vol(double vol);
    void _end_vol(double vol);
    void _insert_vol(int millisecond, double vol);
    void _reset_vol();

    // --- volume
    void mute(bool m);
    void soundDelete();
    void changeDefaultVol(double vol);
    void changeMasterVol(double vol);
    void changeSoundTranVol(double vol) { _soundTran = vol; }
    void volumeEnable() { volumeOffFlg = 0; }
    void volumeDisable() { volumeOffFlg = 1; }
    double getCurrentVolumeArr() const;
    // Gives the channel v (0 while muted) and keeps v.
    void applyVolume(double v);
    void traceEnable() { _isTrace = true; }
    void traceDisable() { _isTrace = false; }

    // --- state
    const std::string& soundName() const { return _soundName; }
    int soundLen() const { return _soundLen; }
    const std::shared_ptr<rt::SoundChannel>& soundChannel() const { return _soundChannel; }
    double currentVol() const { return _currentVol; }
    double defVol() const { return _defVol; }
    // The kept volume, or 0 while muted.
    double soundTran() const { return _isMuted ? mutedSoundTran : _soundTran; }
    bool isTraceEnabled() const { return _isTrace; }
    double lastPlayTime() const { return _lastPlayTime; }
    bool isPlay() const { return playFlg == 1; }
    bool isVolumeOff() const { return volumeOffFlg == 1; }
    bool isChudan() const { return chudanFlg == 1; }
    bool isName() const { return namiFlg == 1; }
    bool isLoop() const { return loopFlg == 1; }
    bool isFade() const { return fadeFlg != FADE_NONE; }
    int fadeKind() const { return fadeFlg; }
    bool isMuted() const { return _isMuted; }
    int loopsLeft() const { return loops - loop_cnt; }
    const std::shared_ptr<const rt::SoundAsset>& asset() const { return SoundClass; }

private:
    void load();
    void dropChannel();
    void completed();
    void buildFade();
    void putPoint(int slot, double vol);

    rt::EventLoop* loop_;
    rt::AudioEngine* audio_;
    rt::Signal<>::Id completion_ = 0;

    std::shared_ptr<const rt::SoundAsset> SoundClass;
    std::shared_ptr<const rt::SoundAsset> sound;
    std::shared_ptr<rt::SoundChannel> _soundChannel;
    double _soundTran = 0;
    std::string _soundName;
    int _soundLen = 0;
    double _defVol;
    double _currentVol;
    double masterVol = 1;
    bool _isMuted = false;
    int playFlg = 0;
    int volumeOffFlg = 0;
    int rePlayFlg = 0;
    int namiFlg = 0;
    int currentPos = 0;
    double startTime;
    double _lastPlayTime = 0;
    int chudanFlg = 0;
    int chudan_position = -1;
    int loopFlg = 0;
    int loops;
    int loop_cnt = 0;
    int fadeFlg = FADE_NONE;
    double fadeVol = 0;
    int fadeLen = 0;
    int fadeCnt = 0;
    std::function<void()> fadeCompletionCallback;
    bool _isTrace = false;
    double mutedSoundTran = 0;
    std::vector<double> volumeArr;
    std::vector<int> posArr;
    std::vector<double> fadeArray;
};

}  // namespace zemdo
