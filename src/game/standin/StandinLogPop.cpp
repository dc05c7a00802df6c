/*
 * Shows the accumulated log text and closes from play_loop once the opening has finished. The
 * button listener leaves its press in buttonFlg for the next tick to consume.
 */
#include "game/standin/StandinLogPop.h"

#include "game/ButtonManager.h"
#include "game/Main.h"
#include "runtime/core/Log.h"
#include "runtime/display/TextField.h"

namespace zemdo {

StandinLogPop::StandinLogPop() : BasePop(SYMBOL, STANDARD) {
    dialogMC = child("_dialogMC");
    closeBtn = dialogMC->child("_closeBtn");
    logField = dialogMC->child<rt::TextField>("_logTxt");
    if (main && main->buttonManager)
        main->buttonManager->addEventListenerDownUp(
            closeBtn, [this](rt::PointerEvent&) { buttonFlg = 1; }, 0.9);
}

void StandinLogPop::popOpen() {
    // The field is filled only here, so text pushed while the dialog is open appears at the next
    // popOpen.
    if (logField) logField->setText(logTxt);
    rt::trace("LogPop open");
    if (!isOpen()) openCommon();
}

bool StandinLogPop::play_loop() {
    const int btn = buttonFlg;
    buttonFlg = 0;
    if (!isOpen()) return false;
    if (popAnimStat == STEP_FADE_IN && currentFrameLabel() == "POP_ANIM_END") {
        popAnimStat = STEP_END;
        openEnd();
    }
    // True tells the caller that an animation step is still running; closed and settled dialogs
    // both give false.
    if (popAnimStat != STEP_END) return true;
    if (btn == 1) closeCommon();
    return false;
}

void StandinLogPop::_remove() {
    if (main && main->buttonManager) main->buttonManager->removeEventListenerAll(closeBtn);
    closeBtn.reset();
    logField.reset();
    BasePop::_remove();
}

}  // namespace zemdo
