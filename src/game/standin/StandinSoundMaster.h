#pragma once
// Stand-in for the sound registry until the sound classes land: plays nothing and records the
// calls it gets, in order.

#include <memory>
#include <string>
#include <vector>

#include "game/standin/StandinSoundManager.h"

namespace zemdo {

class StandinSoundMaster {
public:
    std::shared_ptr<StandinSoundManager> sm = std::make_shared<StandinSoundManager>();

    void muteSet() { calls.emplace_back("muteSet"); }
    void playSE(const std::string& name) { calls.push_back("playSE " + name); }
    void playBGM(const std::string& name) { calls.push_back("playBGM " + name); }
    void stopBGM() { calls.emplace_back("stopBGM"); }
    void stopSEAll() { calls.emplace_back("stopSEAll"); }
    void chudanBGM() { calls.emplace_back("chudanBGM"); }
    void chudanSEAll() { calls.emplace_back("chudanSEAll"); }
    void rePlayBGM() { calls.emplace_back("rePlayBGM"); }
    void rePlaySEAll() { calls.emplace_back("rePlaySEAll"); }

    std::vector<std::string> calls;
};

}  // namespace zemdo
