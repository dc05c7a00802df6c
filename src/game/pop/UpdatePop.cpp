/*
 * Wires the update notice's close button to the shared close and detaches its listeners on
 * removal; the step test keeps a second tap from restarting a fade-out already running.
 */
#include "game/pop/UpdatePop.h"

#include "game/ButtonManager.h"
#include "game/Main.h"

namespace zemdo {

UpdatePop::UpdatePop() : BasePop(SYMBOL, STANDARD) {
    dialogMC = child("_dialogMC");
    closeBtn = dialogMC->child("_closeBtn");
    main.buttonManager->addEventListenerDownUp(
        closeBtn,
        [this](rt::PointerEvent&) {
            if (popAnimStat != STEP_FADE_OUT) closeCommon();
        },
        0.9);
}

void UpdatePop::_remove() {
    main.buttonManager->removeEventListenerAll(closeBtn);
    closeBtn.reset();
    BasePop::_remove();
}

}  // namespace zemdo
