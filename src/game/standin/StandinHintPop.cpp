/*
 * Opens the dialog on a named page and closes it from play_loop. The button listener only sets
 * buttonFlg, which the next tick consumes and acts on once the opening has reached STEP_END.
 */
#include "game/standin/StandinHintPop.h"

#include "game/ButtonManager.h"
#include "game/Main.h"
#include "runtime/core/Log.h"

namespace zemdo {

StandinHintPop::StandinHintPop() : BasePop(SYMBOL, STANDARD) {
    dialogMC = child("_dialogMC");
    closeBtn = dialogMC->child("_closeBtn");
    if (main && main->buttonManager)
        main->buttonManager->addEventListenerDownUp(
            closeBtn, [this](rt::PointerEvent&) { buttonFlg = 1; }, 0.9);
}

void StandinHintPop::popOpen(const std::string& _tag) {
    page_ = _tag;
    rt::trace("HintPop open " + _tag);
    // If the dialog is already open, only the page changes and the opening does not restart.
    if (!isOpen()) openCommon();
}

bool StandinHintPop::play_loop() {
    const int btn = buttonFlg;
    // Cleared on each tick, so a press during the fade-in is dropped.
    buttonFlg = 0;
    if (!isOpen()) return false;
    if (popAnimStat == STEP_FADE_IN && currentFrameLabel() == "POP_ANIM_END") {
        popAnimStat = STEP_END;
        openEnd();
    }
    if (popAnimStat != STEP_END) return true;
    if (btn == 1) closeCommon();
    return false;
}

void StandinHintPop::_remove() {
    if (main && main->buttonManager) main->buttonManager->removeEventListenerAll(closeBtn);
    closeBtn.reset();
    BasePop::_remove();
}

}  // namespace zemdo
