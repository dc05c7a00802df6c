/*
 * Its two buttons only latch a code; the owner's next tick takes it and either opens the LINE
 * friend page or starts the base's closing.
 */
#include "game/pop/LineAtPop.h"

#include "game/ButtonManager.h"
#include "game/Main.h"
#include "game/system/Utils/SysUtil.h"

namespace zemdo {

LineAtPop::LineAtPop() : BasePop(SYMBOL, STANDARD) {
    dialogMC = child("_dialogMC");
    tuikaBtn = dialogMC->child("_tuikaBtn");
    closeBtn = dialogMC->child("_closeBtn");
    main.buttonManager->addEventListenerDownUp(
        tuikaBtn, [this](rt::PointerEvent&) { buttonFlg = BTN_TUIKA; }, 0.9);
    main.buttonManager->addEventListenerDownUp(
        closeBtn, [this](rt::PointerEvent&) { buttonFlg = BTN_CLOSE; }, 0.9);
}

bool LineAtPop::play_loop() {
    if (!openFlg) return false;
    const int btn = buttonFlg;
    // Cleared before the animation check, so a press made during an animation is lost instead of
    // being acted on once it ends.
    buttonFlg = 0;
    if (btn == 0 || timelinePlaying()) return true;
    if (btn == BTN_TUIKA)
        SysUtil::openLineFriend();
    else if (btn == BTN_CLOSE)
        closeCommon();
    return true;
}

void LineAtPop::_remove() {
    main.buttonManager->removeEventListenerAll(tuikaBtn);
    main.buttonManager->removeEventListenerAll(closeBtn);
    tuikaBtn.reset();
    closeBtn.reset();
    BasePop::_remove();
}

}  // namespace zemdo
