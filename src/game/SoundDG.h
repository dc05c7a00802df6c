#pragma once
// Static shortcuts to the sound registry for code with no handle to it. regist() first; until
// then (or once the registry is gone) every shortcut does nothing. Only regist() has a caller in
// this app; the shortcuts are offered.

#include <memory>
#include <string>

namespace rt {
class SoundAsset;
}

namespace zemdo {

class SoundMaster;

class SoundDG {
public:
    static void regist(const std::shared_ptr<SoundMaster>& soundMaster);
    static void setLoopFade(const std::string& name, int msec = 1000);
    static void addBGM(const std::string& name, std::shared_ptr<const rt::SoundAsset> soundClass,
                       double startTime, int loops, double volume = 0.3, bool sugu = false);
    static void addSE(const std::string& name, std::shared_ptr<const rt::SoundAsset> soundClass,
                      double startTime, int loops, double volume = 0.8, bool sugu = false);
    static void playSE(const std::string& prefix);
    static void playBGM(const std::string& prefix);
    static void playFadeBGM(const std::string& prefix);
    static void stopBGM();
    static void stopFadeBGM();
    static void stopSE(const std::string& prefix);

private:
    static std::weak_ptr<SoundMaster> main;
};

}  // namespace zemdo
