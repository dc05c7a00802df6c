/*
 * Turns two constant tables into registrations with the sound manager and applies the stored mute
 * setting. The constructor walks the effects first, then the music, looking each asset up in the
 * library and handing it over with its play count and volume. After that the tables are no longer
 * consulted here: playing goes by registered name through the manager. The mute setting is read
 * only when muteSet is called, so a change to the stored value has no effect until the next call.
 */
#include "game/system/SoundMaster.h"
#include "game/system/StoredNumber.h"

#include "runtime/audio/SoundLibrary.h"
#include "runtime/core/Log.h"

namespace zemdo {

using SM = MySoundManager;

// The size is part of the type: a surplus row does not compile, but a missing one leaves a zeroed
// entry that the constructor would still try to register.
const std::array<SoundMaster::Entry, 42> SoundMaster::SE_TABLE = {{
    {"SE_TAP", "SE_MES", 1, SM::VOLME_120},
    {"SE_HAKO_POP", "SE_TAP", 1, SM::VOLME_100},
    {"SE_HAKO_OPEN", "SE_HAKO_OPEN", 1, SM::VOLME_100},
    {"SE_TV_ON", "SE_TV_ON", 1, SM::VOLME_170},
    {"SE_TV_CHANNEL", "SE_TV_CHANNEL", 1, SM::VOLME_100},
    {"SE_LOCK", "SE_LOCK", 1, SM::VOLME_150},
    {"SE_LIGHT", "SE_LIGHT", 1, SM::VOLME_150},
    {"SE_KEIKOU", "SE_KEIKOU", 1, SM::VOLME_250},
    {"SE_BELL", "SE_BELL", 1, SM::VOLME_250},
    {"SE_NOISE", "SE_NOISE", 1, SM::VOLME_200},
    {"SE_CANCEL", "SE_CANCEL", 1, SM::VOLME_100},
    {"SE_MES", "SE_MES", 1, SM::VOLME_120},
    {"SE_CASTER", "SE_CASTER", 1, SM::VOLME_70},
    {"SE_VIOCE", "SE_VIOCE", 1, SM::VOLME_100},
    {"SE_SCALES", "SE_SCALES", 1, SM::VOLME_100},
    {"SE_SCALES2", "SE_SCALES2", 1, SM::VOLME_80},
    {"SE_HAKO_CUTIN1", "SE_HAKO_CUTIN1", 1, SM::VOLME_100},
    {"SE_HAKO_CUTIN2", "SE_HAKO_CUTIN2", 1, SM::VOLME_100},
    {"SE_ITEM_GET", "SE_ITEM_GET", 1, SM::VOLME_70},
    {"SE_INPUT", "SE_INPUT", 1, SM::VOLME_40},
    {"SE_INPUT_2", "SE_INPUT_2", 1, SM::VOLME_70},
    {"SE_INPUT_UP", "SE_INPUT_UP", 1, SM::VOLME_100},
    {"SE_INPUT_WOOD", "SE_INPUT_WOOD", 1, SM::VOLME_200},
    {"SE_INPUT_METAL", "SE_INPUT_METAL", 1, SM::VOLME_120},
    {"SE_INPUT_PLASTIC", "SE_INPUT_PLASTIC", 1, SM::VOLME_120},
    {"SE_TAPE", "SE_TAPE", 1, SM::VOLME_100},
    {"SE_UP", "SE_UP", 1, SM::VOLME_70},
    {"SE_DOWN", "SE_DOWN", 1, SM::VOLME_70},
    {"SE_MEKURU", "SE_MEKURU", 1, SM::VOLME_80},
    {"SE_KEY_HOLDER", "SE_KEY_HOLDER", 1, SM::VOLME_100},
    {"SE_KACHI", "SE_KACHI", 1, SM::VOLME_100},
    {"SE_PARIN", "SE_PARIN", 1, SM::VOLME_70},
    {"SE_CHAKUSHIN_LOOP", "SE_CHAKUSHIN", 30000, SM::VOLME_100},
    {"SE_PUNCH", "SE_PUNCH", 1, SM::VOLME_100},
    {"SE_PUNCH_LOOP", "SE_PUNCH_LOOP", 30000, SM::VOLME_100},
    {"SE_BIRI", "SE_BIRI", 1, SM::VOLME_100},
    {"SE_CHAKUSHIN", "SE_CHAKUSHIN", 1, SM::VOLME_120},
    {"SE_PHONE_OFF", "SE_INPUT", 1, SM::VOLME_100},
    {"SE_DEDEN", "SE_DEDEN", 1, SM::VOLME_100},
    {"SE_CAMERA", "SE_CAMERA", 1, SM::VOLME_80},
    {"SE_TSUCHI", "SE_TSUCHI", 1, SM::VOLME_250},
    {"SE_CHIME", "SE_CHIME", 1, SM::VOLME_100},
}};

// Effects and music may share an asset under separate settings: SE_NOISE plays once at VOLME_200
// as an effect, and 30000 times at VOLME_100 as BGM_NOISE.
const std::array<SoundMaster::Entry, 6> SoundMaster::BGM_TABLE = {{
    {"BGM_SOTO_1", "BGM_SOTO_1", 30000, SM::VOLME_80},
    {"BGM_SOTO_2", "BGM_SOTO_2", 30000, SM::VOLME_80},
    {"BGM_SOTO_3", "BGM_SOTO_3", 30000, SM::VOLME_80},
    {"BGM_SOTO_4", "BGM_SOTO_4", 30000, SM::VOLME_80},
    {"BGM_MAIN", "BGM_MAIN", 30000, SM::VOLME_100},
    {"BGM_NOISE", "SE_NOISE", 30000, SM::VOLME_100},
}};

// sm is declared before link_, so the manager gets its copy of link before the move empties it;
// swapping the two members would break that.
SoundMaster::SoundMaster(MySoundManager::Link link, const rt::SoundLibrary& sounds)
    : sm(std::make_unique<MySoundManager>(link)), link_(std::move(link)) {
    auto asset = [&sounds](const Entry& e) {
        auto a = sounds.find(e.asset);
        if (!a)
            rt::logLine(rt::LogLevel::Warning,
                        std::string("[SoundMaster] <WARNING> SoundMaster() @ "
                                    "no sound asset ") +
                            e.asset + " for " + e.name);
        // A null result is returned too, so the name is still registered, without a sound.
        return a;
    };
    for (const Entry& e : SE_TABLE) sm->addSE(e.name, asset(e), 0, e.loops, e.volume);
    for (const Entry& e : BGM_TABLE) sm->addBGM(e.name, asset(e), 0, e.loops, e.volume);
}

void SoundMaster::muteSet() {
    // With no reader set, the test stops here and sound is switched on.
    const bool off = link_.read && StoredNumber::toInt("soundNg", link_.read("soundNg")) == 1;
    if (off) {
        sm->volOffBGM();
        sm->volOffSE();
    } else {
        sm->volOnBGM();
        sm->volOnSE();
    }
}

}  // namespace zemdo
