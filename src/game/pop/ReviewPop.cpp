/*
 * Button handlers only store the press in buttonFlg; play_loop takes it on its next call and moves
 * reviewStat on. reviewStat is both the current panel and the frame shown by the text and both
 * buttons, so the panel numbers must match the frames. The owner has to keep calling play_loop
 * while the dialog is open, or presses have no effect.
 */
#include "game/pop/ReviewPop.h"

#include "game/ButtonManager.h"
#include "game/Main.h"
#include "game/common/Pro.h"
#include "game/lib/Tutility.h"
#include "game/system/Utils/SysUtil.h"

namespace zemdo {

ReviewPop::ReviewPop() : BasePop(SYMBOL, STANDARD) {
    dialogMC = child("_dialogMC");
    txtMC = dialogMC->child("_txtMC");
    yesBtn = dialogMC->child("_yesBtn");
    noBtn = dialogMC->child("_noBtn");
    Tutility::toEnabled(*txtMC, false);
    for (const auto& c : {txtMC, yesBtn, noBtn}) c->gotoAndStop(1);
    main.buttonManager->addEventListenerDownUp(
        yesBtn, [this](rt::PointerEvent&) { buttonFlg = BTN_YES; }, 0.9);
    main.buttonManager->addEventListenerDownUp(
        noBtn, [this](rt::PointerEvent&) { buttonFlg = BTN_NO; }, 0.9);
}

bool ReviewPop::play_loop() {
    if (!openFlg) return false;
    const int btn = buttonFlg;
    // Cleared before use, so one press moves on by one step at most.
    buttonFlg = 0;
    if (btn != BTN_YES && btn != BTN_NO) return true;
    switch (reviewStat) {
        case 1:
            // From panel 1, yes leads to 2, while no skips the store question and lands on 3.
            if (btn == BTN_YES)
                reviewStat = 2;
            else
                toLastPanel();
            break;
        case 2:
            if (btn == BTN_YES) SysUtil::openReview();
            // Reached for yes and no alike, so declining the store also sets the flag to 100.
            toLastPanel();
            break;
        default:
            if (btn == BTN_NO) closeCommon();
            break;
    }
    for (const auto& c : {txtMC, yesBtn, noBtn}) c->gotoAndStop(reviewStat);
    return true;
}

void ReviewPop::toLastPanel() {
    reviewStat = 3;
    main.pro->setReviewFlg(100);
    yesBtn->setVisible(false);
    noBtn->setY(NO_BTN_LAST_Y);
}

void ReviewPop::_remove() {
    main.buttonManager->removeEventListenerAll(yesBtn);
    main.buttonManager->removeEventListenerAll(noBtn);
    txtMC.reset();
    yesBtn.reset();
    noBtn.reset();
    BasePop::_remove();
}

}  // namespace zemdo
