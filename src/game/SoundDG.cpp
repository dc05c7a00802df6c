/*
 * Forwards each static call to the registered sound registry, which is held by a weak pointer so
 * that these shortcuts do not keep it alive. Each shortcut locks the pointer first, and the lock
 * keeps the registry alive until the call returns. Adding sounds and setting the loop fade go
 * through the registry's sm member, the rest through the registry itself.
 */
#include "game/SoundDG.h"

#include "game/system/SoundMaster.h"

namespace zemdo {

std::weak_ptr<SoundMaster> SoundDG::main;

void SoundDG::regist(const std::shared_ptr<SoundMaster>& soundMaster) {
    // A second registration replaces the first.
    main = soundMaster;
}

void SoundDG::setLoopFade(const std::string& name, int msec) {
    if (auto m = main.lock()) m->sm->setLoopFedeBGM(name, msec);
}

void SoundDG::addBGM(const std::string& name, std::shared_ptr<const rt::SoundAsset> soundClass,
                     double startTime, int loops, double volume, bool sugu) {
    if (auto m = main.lock())
        m->sm->addBGM(name, std::move(soundClass), startTime, loops, volume, sugu);
}

void SoundDG::addSE(const std::string& name, std::shared_ptr<const rt::SoundAsset> soundClass,
                    double startTime, int loops, double volume, bool sugu) {
    if (auto m = main.lock())
        m->sm->addSE(name, std::move(soundClass), startTime, loops, volume, sugu);
}

void SoundDG::playSE(const std::string& prefix) {
    if (auto m = main.lock()) m->playSE(prefix);
}

void SoundDG::playBGM(const std::string& prefix) {
    if (auto m = main.lock()) m->playBGM(prefix);
}

void SoundDG::playFadeBGM(const std::string& prefix) {
    // Fixed at 1000, as in stopFadeBGM(); callers cannot choose the length.
    if (auto m = main.lock()) m->playFadeBGM(prefix, 1000);
}

void SoundDG::stopBGM() {
    if (auto m = main.lock()) m->stopBGM();
}

void SoundDG::stopFadeBGM() {
    if (auto m = main.lock()) m->stopFadeBGM(1000);
}

void SoundDG::stopSE(const std::string& prefix) {
    if (auto m = main.lock()) m->stopSE(prefix);
}

}  // namespace zemdo
