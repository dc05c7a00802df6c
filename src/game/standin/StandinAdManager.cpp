#include "game/standin/StandinAdManager.h"

#include "game/Main.h"

namespace zemdo {

void StandinAdManager::useJishaZengamen(double haikeiAlpha) {
    (void)haikeiAlpha;
    record("useJishaZengamen");
}

void StandinAdManager::useJishaWall(std::shared_ptr<rt::DisplayObject> haikei,
                                    std::shared_ptr<rt::DisplayObject> closeButton,
                                    std::shared_ptr<rt::DisplayObject> title) {
    (void)haikei;
    (void)closeButton;
    (void)title;
    record("useJishaWall");
}

void StandinAdManager::useInterAdMC(Hook interAdStartCallback, Hook interAdEndCallback) {
    startHook = std::move(interAdStartCallback);
    endHook = std::move(interAdEndCallback);
    record("useInterAdMC");
}

void StandinAdManager::setHouchiOn(bool on, int sec) {
    (void)sec;
    houchiOn = on;
    record(on ? "setHouchiOn(true)" : "setHouchiOn(false)");
}

void StandinAdManager::setIDFA(const std::string& id) {
    if (id != idfa) idfa = id;
}

void StandinAdManager::onActivate() {
    SystemBaseClass::onActivate();
    record("onActivate");
}

void StandinAdManager::onDeactivate() {
    SystemBaseClass::onDeactivate();
    record("onDeactivate");
}

void StandinAdManager::reset() {
    zengamenCnt = 0;
    resetInterAdCondition();
    record("reset");
}

bool StandinAdManager::isNoAdMode() const {
    return main && main->so && main->so->data.get("noad").toInt() == 1;
}

void StandinAdManager::playInterstitial(const std::string& eventName, const VideoCallback& callback,
                                        const std::string& interAdType) {
    record("playInterstitial(" + eventName + ", " + interAdType + ")");
    if (callback) callback(videoResult);
}

bool StandinAdManager::_start_interAdMC(const std::string& interAdType) {
    record("_start_interAdMC(" + interAdType + ")");
    if (!rectanReady) return false;
    lastKind = interAdType;
    if (startHook) startHook(false, interAdType);
    return true;
}

void StandinAdManager::callInterAdEndCallback() {
    if (endHook) endHook(false, lastKind);
    lastKind.clear();
}

void StandinAdManager::resetInterAdCondition() {
    sceneChangeCnt = 0;
    logInfo("resetInterAdCondition() @ インステ条件をリセット。");
}

}  // namespace zemdo
