/*
 * Wires a video offer's two buttons and reports their presses through the callbacks of the current
 * opening. The constructor of the concrete offer calls bindOffer; popOpen must then run before a
 * press has any effect, because onAd and onClose do nothing without a callback. Every grant or
 * video start first switches both buttons off, and popOpen or a call of changeAdBtnEnabled
 * switches them on again.
 */
#include "game/pop/BaseDogaPop.h"

#include "game/ButtonManager.h"
#include "game/Main.h"
#include "game/ads/AdManager.h"
#include "game/lib/Tutility.h"
#include "game/pop/NoAdPop.h"
#include "game/tamblet/utility/Device.h"
#include "runtime/core/Log.h"

namespace zemdo {

BaseDogaPop::BaseDogaPop(std::string_view symbol, Timeline timeline) : BasePop(symbol, timeline) {}

void BaseDogaPop::bindOffer() {
    dialogMC = child("_dialogMC");
    adBtn = dialogMC->child("_adBtn");
    closeBtn = dialogMC->child("_closeBtn");
    noAdPop = child<NoAdPop>("_noAdPop");
    // The handlers capture the bare this pointer, so _remove has to unregister them before the
    // offer is destroyed.
    main.buttonManager->addEventListenerDownUp(
        adBtn, [this](rt::PointerEvent&) { onAd(); }, 0.9);
    main.buttonManager->addEventListenerDownUp(
        closeBtn, [this](rt::PointerEvent&) { onClose(); }, 0.9);
}

void BaseDogaPop::popOpen(ResultFunction dogaFunction, ResultFunction closeFn) {
    openCommon();
    dogaCallBackFunction = std::move(dogaFunction);
    closeFunction = std::move(closeFn);
    // Closed at once, so that it opens again for this offer.
    if (noAdPop && noAdPop->isOpen()) noAdPop->frameEnd();
    if (noAdPop) noAdPop->setVisible(false);
    changeAdBtnEnabled(true);
}

void BaseDogaPop::onAd() {
    // Calls go through a copy: the callback may reach popOpen or _remove, which replace or clear
    // the member while the function is still running.
    auto result = dogaCallBackFunction;
    if (!result) return;
    if (main.TEST_MODE > 0 || main.TEST_MODE == -1 || main.REWARD_VIDEO_OFF) {
        // Switched off before the call, so that a callback that switches the buttons on again has
        // the last word.
        changeAdBtnEnabled(false);
        rt::trace("DogaPop granted");
        result("finished");
    } else if (Device::isWindows()) {
        // Off until the owner's answer, so that one grant cannot be taken twice.
        changeAdBtnEnabled(false);
        rt::trace("DogaPop granted");
        result("finished");
    } else if (main.adManager->isReadyRewardedAd()) {
        changeAdBtnEnabled(false);
        main.adManager->playRewardedAd("AfterStory", result);
    } else {
        adFailed();
    }
}

void BaseDogaPop::adFailed() {
    if (noAdPop) noAdPop->popOpen(0, 560);
}

void BaseDogaPop::onClose() {
    if (closeFunction) {
        auto f = closeFunction;
        f("scenario_doga");
    }
}

void BaseDogaPop::changeAdBtnEnabled(bool on) {
    if (adBtn) Tutility::toEnabled(*adBtn, on);
    // The close button follows the video button, so the offer cannot be closed while a video's
    // result is awaited.
    if (closeBtn) Tutility::toEnabled(*closeBtn, on);
}

void BaseDogaPop::_remove() {
    if (adBtn) main.buttonManager->removeEventListenerAll(adBtn);
    if (closeBtn) main.buttonManager->removeEventListenerAll(closeBtn);
    dogaCallBackFunction = nullptr;
    closeFunction = nullptr;
    if (noAdPop) noAdPop->_remove();
    noAdPop.reset();
    adBtn.reset();
    closeBtn.reset();
    BasePop::_remove();
}

AfterDogaPop::AfterDogaPop() : BaseDogaPop(SYMBOL, LONG) {
    bindOffer();
}

}  // namespace zemdo
