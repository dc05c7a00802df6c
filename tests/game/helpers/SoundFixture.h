/*
 * Supplies what a sound manager is built from, so that tests can run it without an audio device.
 * The constructor registers the assets of both tables before a master can look them up. The link's
 * callbacks then work directly on this fixture's map, counter and suspension flag. Masters made
 * from one fixture therefore share stored values, as after a restart, and must not be used once
 * the fixture is gone.
 */
#pragma once
// The sound registry on the null engine, with an in-memory store that counts its flushes.

#include <map>
#include <memory>
#include <string>

#include "HelperFixture.h"
#include "game/system/SoundMaster.h"
#include "runtime/audio/NullAudio.h"
#include "runtime/audio/SoundChannel.h"
#include "runtime/audio/SoundLibrary.h"

namespace zemdo::test {

class SoundFixture : public HelperFixture {
public:
    SoundFixture() {
        for (const auto& e : SoundMaster::SE_TABLE) sounds.registerSound(e.asset, 1000);
        for (const auto& e : SoundMaster::BGM_TABLE) sounds.registerSound(e.asset, 5000);
    }

    MySoundManager::Link link() {
        MySoundManager::Link l;
        l.loop = &loop;
        l.audio = &audio;
        l.read = [this](std::string_view k) {
            auto it = store.find(std::string(k));
            // A missing key reads as a default value and is not added to the store.
            return it == store.end() ? rt::Value() : it->second;
        };
        l.write = [this](std::string_view k, rt::Value v) { store[std::string(k)] = std::move(v); };
        l.flush = [this] { ++flushes; };
        l.chudan = [this] { return chudanFlg; };
        return l;
    }
    std::shared_ptr<SoundMaster> makeMaster() {
        return std::make_shared<SoundMaster>(link(), sounds);
    }
    // The channel of a registered sound, or null.
    static std::shared_ptr<rt::SoundChannel> channel(const std::shared_ptr<MySound>& s) {
        return s ? s->soundChannel() : nullptr;
    }

    rt::SoundLibrary sounds;
    rt::NullAudio audio{loop};
    std::map<std::string, rt::Value> store;
    int flushes = 0;
    bool chudanFlg = false;
};

}  // namespace zemdo::test
