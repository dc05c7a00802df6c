/*
 * Opens the menu and turns a press of its select button into a change to SelectScene. The listener
 * only sets buttonFlg; play_loop consumes it on the next tick and acts once the opening is
 * complete.
 */
#include "game/standin/StandinMenuPop.h"

#include "game/ButtonManager.h"
#include "game/Main.h"
#include "game/SelectScene.h"
#include "game/system/SceneController.h"
#include "game/system/SoundMaster.h"
#include "runtime/core/Log.h"

namespace zemdo {

StandinMenuPop::StandinMenuPop() : BasePop(SYMBOL, STANDARD) {
    dialogMC = child("_dialogMC");
    selectBtn = dialogMC->child("_selectBtn");
    if (main && main->buttonManager)
        main->buttonManager->addEventListenerDownUp(
            selectBtn, [this](rt::PointerEvent&) { buttonFlg = 1; }, 0.9);
}

void StandinMenuPop::popOpen() {
    rt::trace("MenuPop open");
    openCommon();
}

bool StandinMenuPop::play_loop() {
    const int btn = buttonFlg;
    buttonFlg = 0;
    if (!isOpen()) return false;
    // The fade-in ends on the POP_ANIM_END label, and a press read in that same tick already
    // counts because STEP_END is set before the test below.
    if (popAnimStat == STEP_FADE_IN && currentFrameLabel() == "POP_ANIM_END") {
        popAnimStat = STEP_END;
        openEnd();
    }
    if (popAnimStat != STEP_END) return true;
    // Without a scene controller the press is used up and the music is left alone.
    if (btn == 1 && main && main->sceneController) {
        main->sceneController->toScene(SelectScene::cls());
        if (main->soundMaster) main->soundMaster->stopFadeBGM();
    }
    return false;
}

void StandinMenuPop::_remove() {
    if (main && main->buttonManager) main->buttonManager->removeEventListenerAll(selectBtn);
    selectBtn.reset();
    BasePop::_remove();
}

}  // namespace zemdo
