/*
 * Plays its opening from a label at the caller's point and closes straight from the button
 * handler, without latching a code for a tick.
 */
#include "game/pop/NoAdPop.h"

#include "game/ButtonManager.h"
#include "game/Main.h"
#include "runtime/core/Log.h"

namespace zemdo {

NoAdPop::NoAdPop() : BasePop(SYMBOL, STANDARD) {
    dialogMC = child("_dialogMC");
    closeBtn = dialogMC->child("_closeBtn");
    main.buttonManager->addEventListenerDownUp(
        closeBtn, [this](rt::PointerEvent&) { onClose(); }, 0.9);
}

void NoAdPop::popOpen(double x, double y) {
    if (openFlg) return;
    gotoAndPlay("POP_OPEN");
    openFlg = true;
    setVisible(true);
    setX(x);
    setY(y);
    rt::trace("NoAdPop open");
}

void NoAdPop::onClose() {
    // A second press while the closing runs must not start it again.
    if (popAnimStat == STEP_FADE_OUT) return;
    closeCommon();
}

void NoAdPop::_remove() {
    if (closeBtn) main.buttonManager->removeEventListenerAll(closeBtn);
    closeBtn.reset();
    BasePop::_remove();
}

}  // namespace zemdo
