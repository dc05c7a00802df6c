/*
 * Answers ad requests from plain flags and counters, and appends requests by name to calls so that
 * their order can be read back. The set-up calls store switches and hooks that later start calls
 * consult. An interstitial that starts passes its kind to startHook and keeps it in lastKind,
 * which callInterAdEndCallback hands to endHook. Video results are not deferred: the callback runs
 * inside the play call.
 */
#include "game/standin/StandinAdManager.h"

#include "game/Main.h"
#include "runtime/core/Log.h"

namespace zemdo {

void StandinAdManager::useJishaZengamen(double haikeiAlpha) {
    (void)haikeiAlpha;
    zengamenOn = true;
    record("useJishaZengamen");
}

void StandinAdManager::useJishaWall(std::shared_ptr<rt::DisplayObject> haikei,
                                    std::shared_ptr<rt::DisplayObject> closeButton,
                                    std::shared_ptr<rt::DisplayObject> title) {
    (void)haikei;
    (void)closeButton;
    (void)title;
    wallOn = true;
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

// Clears the two counters only; the switches, the hooks and the recorded calls survive.
void StandinAdManager::reset() {
    zengamenCnt = 0;
    resetInterAdCondition();
    record("reset");
}

bool StandinAdManager::isNoAdMode() const {
    // Only a stored value of 1 means no ads; without main or its so the answer is false.
    return main && main->so && main->so->data.get("noad").toInt() == 1;
}

void StandinAdManager::playInterstitial(const std::string& eventName, const VideoCallback& callback,
                                        const std::string& interAdType) {
    record("playInterstitial(" + eventName + ", " + interAdType + ")");
    if (callback) callback(videoResult);
}

bool StandinAdManager::_start_interAdMC(const std::string& interAdType) {
    record("_start_interAdMC(" + interAdType + ")");
    // The request is recorded before this check, so a refused one still appears in calls while
    // lastKind and startHook stay untouched.
    if (!rectanReady) return false;
    lastKind = interAdType;
    if (startHook) startHook(false, interAdType);
    return true;
}

void StandinAdManager::callInterAdEndCallback() {
    if (endHook) endHook(false, lastKind);
    // Cleared after the hook, which receives lastKind by reference; ending again without a new
    // start reports an empty kind.
    lastKind.clear();
}

void StandinAdManager::showFooter() {
    footerShown = true;
    record("showFooter");
}

void StandinAdManager::playRewardedAd(const std::string& eventName, const VideoCallback& callback) {
    record("playRewardedAd(" + eventName + ")");
    if (callback) callback("failed");
}

void StandinAdManager::_start_jishaZengamen() {
    // Until useJishaZengamen has run, neither the count nor calls changes.
    if (!zengamenOn) return;
    ++zengamenCnt;
    record("_start_jishaZengamen");
    rt::trace("ad _start_jishaZengamen " + std::to_string(zengamenCnt));
}

void StandinAdManager::_start_jishaWall() {
    if (!wallOn) return;
    record("_start_jishaWall");
    rt::trace("ad _start_jishaWall");
}

void StandinAdManager::resetInterAdCondition() {
    sceneChangeCnt = 0;
    logInfo("resetInterAdCondition() @ インステ条件をリセット。");
}

}  // namespace zemdo
