// Sections: construction · playing · fades and envelope · volume

#include "game/system/MySound.h"

#include <algorithm>
#include <cmath>

#include "runtime/audio/AudioEngine.h"
#include "runtime/audio/SoundAsset.h"
#include "runtime/audio/SoundChannel.h"
#include "runtime/core/EventLoop.h"

namespace zemdo {

// ------------------------------------------------------------------------------ construction

MySound::MySound(rt::EventLoop& loop, rt::AudioEngine& audio,
                 std::shared_ptr<const rt::SoundAsset> soundClass, double startTime_, int loops_,
                 double volume, std::string name)
    : loop_(&loop),
      audio_(&audio),
      SoundClass(std::move(soundClass)),
      _soundName(std::move(name)),
      _defVol(volume),
      _currentVol(volume * 1),
      startTime(startTime_),
      loops(loops_ < 1 ? 1 : loops_) {}

// Stops the channel but does not run a waiting fade callback; only _stop() does that.
MySound::~MySound() {
    dropChannel();
}

// Takes up the asset: the number of 100 ms slots after the start offset.
void MySound::load() {
    // Does nothing while the asset is held. _stop() and _chudan() release it, so the next play
    // measures the length again.
    if (sound || !SoundClass) return;
    sound = SoundClass;
    // A sound of 2350 ms with a start offset of 100 gives 22 slots; an offset past the end gives
    // 0.
    _soundLen = static_cast<int>((sound->lengthMs() - startTime) / 100);
    if (_soundLen < 0) _soundLen = 0;
    // One entry more than the slot count, so index _soundLen is valid; -1 marks a slot without a
    // volume. An envelope already set (namiFlg 1) survives the reload.
    if (namiFlg == 0) volumeArr.assign(static_cast<std::size_t>(_soundLen) + 1, -1);
}

void MySound::dropChannel() {
    if (!_soundChannel) return;
    // Disconnected before the stop, so that stopping cannot reach completed() and start another
    // pass.
    _soundChannel->onComplete.disconnect(completion_);
    _soundChannel->stop();
    _soundChannel.reset();
}

// ----------------------------------------------------------------------------------- playing

void MySound::_play(int msec) {
    load();
    if (_soundChannel) dropChannel();
    double vol = 0;
    // While switched off, vol stays 0 and the sound still starts, silently. Otherwise the first
    // match decides: envelope, new fade-in, fade under way, plain volume.
    if (volumeOffFlg == 0) {
        // A resume keeps the slot it was suspended in, so the envelope goes on from there.
        if (rePlayFlg == 0) currentPos = 0;
        if (namiFlg == 1 && currentPos < static_cast<int>(volumeArr.size())) {
            vol = volumeArr[static_cast<std::size_t>(currentPos)] * masterVol;
        } else if (msec > 0) {
            // buildFade() reads fadeFlg, fadeVol and fadeLen, so they are set first. 250 ms gives
            // 2 steps; under 100 ms gives 0, and the first sound_loop() step goes straight to full
            // volume.
            fadeFlg = FADE_IN;
            fadeCnt = 0;
            fadeVol = _currentVol;
            fadeLen = msec / 100;
            buildFade();
            vol = 0;
        } else if (fadeFlg != FADE_NONE) {
            // A repeat or resume in the middle of a fade continues at the step already reached.
            vol = fadeArray[static_cast<std::size_t>(fadeCnt)];
        } else {
            vol = _currentVol;
        }
    }
    // Keeps the unmuted volume even when the channel starts at 0, so mute(false) can restore it.
    _soundTran = vol;
    const double from = rePlayFlg == 1 ? chudan_position : startTime;
    _soundChannel = sound ? audio_->play(sound, from, 1, _isMuted ? 0 : vol) : nullptr;
    // Valid for one start only: the next repeat begins at startTime again, not at the suspend
    // position.
    rePlayFlg = 0;
    if (!_soundChannel) return;  // the engine logged why
    // Held weakly, so the connection does not keep the sound alive. weak_from_this() works only
    // for an object owned by a shared_ptr.
    std::weak_ptr<MySound> self = weak_from_this();
    completion_ = _soundChannel->onComplete.connect([self] {
        if (auto s = self.lock()) s->completed();
    });
    playFlg = 1;
    _lastPlayTime = loop_->wallMs();
}

// One pass ended: play again until the play count is reached.
void MySound::completed() {
    // With loops at 3, the first two completions start another pass and the third ends the sound,
    // which makes three passes.
    ++loop_cnt;
    if (loop_cnt >= loops) {
        if (_soundChannel) _soundChannel->onComplete.disconnect(completion_);
        _soundChannel.reset();
        playFlg = 0;
        return;
    }
    // Called without a fade length, so a repeat does not fade in again.
    _play();
}

void MySound::_stop() {
    playFlg = 0;
    chudanFlg = 0;
    loop_cnt = 0;
    fadeFlg = FADE_NONE;
    if (_soundChannel) {
        chudan_position = static_cast<int>(std::trunc(_soundChannel->position()));
        dropChannel();
    }
    // Released here so that a stopped sound does not hold its asset; load() takes it up again from
    // SoundClass.
    sound.reset();
    if (fadeCompletionCallback) {
        // Moved out and cleared before the call, so a callback that stops this sound again, or
        // sets a new callback, does not run twice or lose the new one.
        auto cb = std::move(fadeCompletionCallback);
        fadeCompletionCallback = nullptr;
        cb();
    }
}

void MySound::_stop_fade(int msec, std::function<void()> callback) {
    fadeCompletionCallback = std::move(callback);
    // With no channel there is nothing to fade: _stop() runs the callback at once, and also ends a
    // suspension.
    if (!_soundChannel) {
        _stop();
        return;
    }
    fadeFlg = FADE_OUT;
    fadeCnt = 0;
    // Starts from what the channel plays now, so there is no jump. From 0.8 over 1000 ms the
    // volume drops by 0.08 per slot, and the tenth step calls _stop().
    fadeVol = _soundChannel->volume();
    fadeLen = msec / 100;
    buildFade();
}

void MySound::_chudan() {
    if (playFlg == 0) return;
    if (_soundChannel) chudan_position = static_cast<int>(std::trunc(_soundChannel->position()));
    dropChannel();
    sound.reset();
    playFlg = 0;
    // The play count starts over after a resume, while fadeFlg and fadeCnt are kept so that a fade
    // goes on where it was.
    loop_cnt = 0;
    chudanFlg = 1;
}

void MySound::_rePlay() {
    if (chudanFlg == 0) return;
    chudanFlg = 0;
    // -1 means no position was ever recorded; the sound then starts at startTime.
    if (chudan_position >= 0) rePlayFlg = 1;
    _play();
}

void MySound::sound_loop() {
    if (!_soundChannel) return;
    // Rounds up: position 0 is slot 0, 1 to 100 ms is slot 1, 250 ms is slot 3.
    const int slot = static_cast<int>(std::ceil(_soundChannel->position() / 100));
    if (slot == currentPos) return;
    // Switched off and silent: the slot is not taken, so a fade holds still.
    if (volumeOffFlg == 1 && _soundChannel->volume() == 0) return;
    if (volumeOffFlg == 0) {
        currentPos = slot;
        if (fadeFlg == FADE_OUT) {
            if (++fadeCnt >= fadeLen) {
                _stop();
            } else {
                applyVolume(fadeArray[static_cast<std::size_t>(fadeCnt)]);
            }
            // A running fade takes precedence over the envelope.
            return;
        }
        if (fadeFlg == FADE_IN) {
            if (++fadeCnt >= fadeLen) {
                // The last step sets fadeVol itself, which also covers a fade of 0 steps.
                applyVolume(fadeVol);
                fadeFlg = FADE_NONE;
            } else {
                applyVolume(fadeArray[static_cast<std::size_t>(fadeCnt)]);
            }
            return;
        }
        if (_soundChannel->volume() == getCurrentVolumeArr() * masterVol) return;
    }
    if (volumeOffFlg == 1) {
        // Bypasses applyVolume(), so _soundTran keeps its value and currentPos stays where it was.
        _soundChannel->setVolume(0);
        return;
    }
    applyVolume(getCurrentVolumeArr() * masterVol);
}

// ------------------------------------------------------------------------ fades and envelope

// Step i of fadeLen: a fade-in rises from 0 to fadeVol, a fade-out falls from fadeVol to 0.
void MySound::buildFade() {
    // fadeLen + 1 entries keep index fadeLen valid. A fade-in to 0.8 in 4 steps holds 0, 0.2, 0.4,
    // 0.6, 0.8; with 0 steps the single entry is the starting volume.
    fadeArray.assign(static_cast<std::size_t>(fadeLen) + 1, 0);
    for (int i = 0; i <= fadeLen; ++i) {
        const double share = fadeLen > 0 ? static_cast<double>(i) / fadeLen : 0;
        const double v = fadeFlg == FADE_IN ? std::min(fadeVol, fadeVol * share)
                                            : std::max(0.0, fadeVol - fadeVol * share);
        fadeArray[static_cast<std::size_t>(i)] = v;
    }
}

void MySound::putPoint(int slot, double vol) {
    load();
    if (!sound) return;
    // The first point wipes the slots; later points are added to the envelope.
    if (namiFlg == 0) volumeArr.assign(static_cast<std::size_t>(_soundLen) + 1, -1);
    namiFlg = 1;
    slot = std::clamp(slot, 0, _soundLen);
    // posArr stays sorted and free of duplicates, which the division by b - a below relies on.
    // Setting a slot again only replaces its volume.
    if (std::find(posArr.begin(), posArr.end(), slot) == posArr.end()) {
        posArr.insert(std::upper_bound(posArr.begin(), posArr.end(), slot), slot);
    }
    volumeArr[static_cast<std::size_t>(slot)] = std::max(0.0, vol);
    // Fills the slots between neighbouring points in a straight line: 0 at slot 0 and 0.8 at slot
    // 4 give 0.2 at slot 1. Slots outside the first and last point are not filled.
    for (std::size_t i = 1; i < posArr.size(); ++i) {
        const int a = posArr[i - 1];
        const int b = posArr[i];
        const double va = volumeArr[static_cast<std::size_t>(a)];
        const double vb = volumeArr[static_cast<std::size_t>(b)];
        for (int s = a + 1; s < b; ++s) {
            const double v = va + (vb - va) * (s - a) / (b - a);
            volumeArr[static_cast<std::size_t>(s)] = std::max(0.0, v);
        }
    }
    // Two points of equal volume at both ends make a flat envelope, which needs no per-tick step.
    loopFlg = posArr.size() > 2 || volumeArr.front() != volumeArr.back() ? 1 : 0;
}

void MySound::_start_vol(double vol) {
    putPoint(0, vol);
}

void MySound::_end_vol(double vol) {
    // Loaded first because _soundLen, passed as the slot, is known only after that.
    load();
    putPoint(_soundLen, vol);
}

void MySound::_insert_vol(int millisecond, double vol) {
    load();
    // Slot 0 is left to _start_vol(): 50 ms gives slot 1, 250 ms slot 2, and a time past the end
    // the last slot.
    putPoint(millisecond < 100 ? 1 : std::min(millisecond / 100, _soundLen), vol);
}

// Forgets the channel without stopping it: it plays to its end unheard of.
void MySound::_reset_vol() {
    posArr.clear();
    volumeArr.clear();
    namiFlg = 0;
    loopFlg = 0;
    playFlg = 0;
    chudanFlg = 0;
    // Without this the end of the channel would reach completed(), which could start another pass.
    if (_soundChannel) _soundChannel->onComplete.disconnect(completion_);
    _soundChannel.reset();
    sound.reset();
}

// ------------------------------------------------------------------------------------ volume

void MySound::applyVolume(double v) {
    _soundTran = v;
    if (_soundChannel) _soundChannel->setVolume(_isMuted ? 0 : v);
}

void MySound::mute(bool m) {
    _isMuted = m;
    // Fades and envelope steps keep updating _soundTran while muted, so unmuting picks up the
    // volume of the moment.
    if (_soundChannel) _soundChannel->setVolume(m ? 0 : _soundTran);
}

void MySound::soundDelete() {
    // A stopped or suspended sound holds no asset and is left as it is.
    if (!sound) return;
    _stop();
    _soundLen = 0;
    volumeArr.clear();
}

void MySound::changeMasterVol(double vol) {
    masterVol = vol;
    // Cut, not rounded, to three decimals: 0.75 at a master volume of 0.33 is 0.2475 and becomes
    // 0.247.
    _currentVol = std::trunc(_defVol * vol * VOL_SIGNIFICANT_DIGIT) / VOL_SIGNIFICANT_DIGIT;
    if (fadeFlg != FADE_NONE) {
        // The fade is rebuilt around the new volume with fadeCnt kept, so it goes on from the same
        // step.
        fadeVol = _currentVol;
        buildFade();
        if (!_isMuted && volumeOffFlg == 0 && _soundChannel)
            applyVolume(fadeArray[static_cast<std::size_t>(fadeCnt)]);
    } else if (namiFlg == 1) {
        // the envelope decides
    } else if (playFlg == 1 && !_isMuted && volumeOffFlg == 0) {
        applyVolume(_currentVol);
    }
}

void MySound::changeDefaultVol(double vol) {
    _defVol = vol;
    changeMasterVol(masterVol);
}

double MySound::getCurrentVolumeArr() const {
    // -1 stands for no volume, both outside the array and for a slot no point has filled.
    if (currentPos < 0 || currentPos >= static_cast<int>(volumeArr.size())) return -1;
    return volumeArr[static_cast<std::size_t>(currentPos)];
}

}  // namespace zemdo
