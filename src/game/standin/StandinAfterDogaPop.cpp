/*
 * Offers a video and passes its result to the owner's callback. popOpen stores both callbacks and
 * puts the notice and buttons in their starting state, the button handlers then use those
 * callbacks, and _remove drops them along with the listeners.
 */
#include "game/standin/StandinAfterDogaPop.h"

#include "game/ButtonManager.h"
#include "game/Main.h"
#include "game/lib/Tutility.h"
#include "game/tamblet/utility/Device.h"
#include "runtime/core/Log.h"

namespace zemdo {

StandinAfterDogaPop::StandinAfterDogaPop() : BasePop(SYMBOL, LONG) {
    dialogMC = child("_dialogMC");
    adBtn = dialogMC->child("_adBtn");
    closeBtn = dialogMC->child("_closeBtn");
    noAdPop = child("_noAdPop");
    if (main && main->buttonManager) {
        main->buttonManager->addEventListenerDownUp(
            adBtn, [this](rt::PointerEvent&) { onAd(); }, 0.9);
        main->buttonManager->addEventListenerDownUp(
            closeBtn, [this](rt::PointerEvent&) { onClose(); }, 0.9);
    }
}

void StandinAfterDogaPop::popOpen(ResultFunction dogaFunction, ResultFunction closeFunction) {
    openCommon();
    dogaCallBackFunction = std::move(dogaFunction);
    closeFunction_ = std::move(closeFunction);
    noAdPop->setVisible(false);
    changeAdBtnEnabled(true);
}

void StandinAfterDogaPop::onAd() {
    // The local copy keeps the callable alive if it reopens or removes this dialog, since both
    // replace dogaCallBackFunction.
    auto result = dogaCallBackFunction;
    if (!result) return;
    // With REWARD_VIDEO_OFF unset, TEST_MODE 1 or -1 grants the result without a video, while 0
    // goes on to the platform check.
    if (main && (main->TEST_MODE > 0 || main->TEST_MODE == -1 || main->REWARD_VIDEO_OFF)) {
        changeAdBtnEnabled(false);
        result("finished");
    } else if (Device::isWindows()) {
        result("finished");
    } else if (main && main->adManager && main->adManager->isReadyRewardedAd()) {
        // Disabled before the video is requested, because the result may arrive before
        // playRewardedAd returns.
        changeAdBtnEnabled(false);
        main->adManager->playRewardedAd("AfterStory", result);
    } else {
        adFailed();
    }
}

void StandinAfterDogaPop::adFailed() {
    // Leaves the button states alone, so when onAd comes here the offer can still be tried again
    // or closed.
    noAdPop->setVisible(true);
    rt::trace("AfterDogaPop no video");
}

void StandinAfterDogaPop::onClose() {
    if (closeFunction_) {
        auto f = closeFunction_;
        f("scenario_doga");
    }
}

void StandinAfterDogaPop::changeAdBtnEnabled(bool on) {
    Tutility::toEnabled(*adBtn, on);
    // The close button follows the ad button, so both are switched off while a result is being
    // handled.
    Tutility::toEnabled(*closeBtn, on);
}

bool StandinAfterDogaPop::noAdShown() const {
    return noAdPop && noAdPop->visible();
}

void StandinAfterDogaPop::_remove() {
    if (main && main->buttonManager) {
        main->buttonManager->removeEventListenerAll(adBtn);
        main->buttonManager->removeEventListenerAll(closeBtn);
    }
    dogaCallBackFunction = nullptr;
    closeFunction_ = nullptr;
    adBtn.reset();
    closeBtn.reset();
    noAdPop.reset();
    BasePop::_remove();
}

}  // namespace zemdo
