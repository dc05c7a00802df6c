#pragma once
// The game's sound registry: owns the sound manager `sm`, registers every effect and music
// track with its asset, play count and volume, and passes the everyday calls through.
// Names that are not registered play nothing.

#include <array>
#include <memory>
#include <string>

#include "game/system/MySoundManager.h"

namespace rt {
class SoundLibrary;
}

namespace zemdo {

class SoundMaster {
public:
    // One registered sound: its name, the asset it plays, its play count and volume.
    struct Entry {
        const char* name;
        const char* asset;
        int loops;
        double volume;
    };
    // In registration order. Five names play another asset than their own: "SE_TAP" (SE_MES),
    // "SE_HAKO_POP" (SE_TAP), "SE_PHONE_OFF" (SE_INPUT), "SE_CHAKUSHIN_LOOP" (SE_CHAKUSHIN),
    // "BGM_NOISE" (SE_NOISE). 30000 plays repeat for as long as anybody listens.
    static const std::array<Entry, 42> SE_TABLE;
    static const std::array<Entry, 6> BGM_TABLE;

    // Registers both tables; assets are looked up in `sounds` (a missing one is logged and the
    // name plays nothing).
    SoundMaster(MySoundManager::Link link, const rt::SoundLibrary& sounds);

    // Reads "soundNg": 1 switches music and effects off, anything else on.
    void muteSet();

    void clearBGMAll() { sm->clearBGMAll(); }
    void clearSEAll() { sm->clearSEAll(); }
    void clearBGM(const std::string& name) { sm->clearBGM(name); }
    void clearSE(const std::string& name) { sm->clearSE(name); }
    void playBGM(const std::string& name) { sm->playBGM(name); }
    void playFadeBGM(const std::string& name, int msec = 1000) { sm->playFadeBGM(name, msec); }
    void stopBGM() { sm->stopBGM(); }
    void stopFadeBGM(int msec = 1000) { sm->stopFadeBGM(msec); }
    void chudanBGM() { sm->chudanBGM(); }
    void rePlayBGM() { sm->rePlayBGM(); }
    void volOffBGM() { sm->volOffBGM(); }
    void volOnBGM() { sm->volOnBGM(); }
    void resetBGM(const std::string& name) { sm->resetBGM(name); }
    void playSE(const std::string& name) { sm->playSE(name); }
    void stopSE(const std::string& name) { sm->stopSE(name); }
    void stopSEAll() { sm->stopSEAll(); }
    void chudanSEAll() { sm->chudanSEAll(); }
    void rePlaySEAll() { sm->rePlaySEAll(); }
    void volOffSE() { sm->volOffSE(); }
    void volOnSE() { sm->volOnSE(); }
    void resetSE(const std::string& name) { sm->resetSE(name); }

    std::unique_ptr<MySoundManager> sm;

private:
    MySoundManager::Link link_;
};

}  // namespace zemdo
