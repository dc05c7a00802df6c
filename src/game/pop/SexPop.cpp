/*
 * One handler serves both buttons: each is registered with its answer as key, and the handler
 * reads that key back from the event. The answer goes to Pro and selectFlg tells the polling
 * owner.
 */
#include "game/pop/SexPop.h"

#include "game/ButtonManager.h"
#include "game/Main.h"
#include "game/common/Pro.h"
#include "game/system/MyClickManager.h"
#include "runtime/core/Log.h"

namespace zemdo {

SexPop::SexPop() : BasePop(SYMBOL, SEX) {
    dialogMC = child("_dialogMC");
    manBtn = dialogMC->child("_manBtn");
    womanBtn = dialogMC->child("_womanBtn");
    auto onSexFn = [this](rt::PointerEvent& e) { onSex(e); };
    main.buttonManager->addEventListenerDownUp(manBtn, onSexFn, 0.9, Pro::SEX_MAN);
    main.buttonManager->addEventListenerDownUp(womanBtn, onSexFn, 0.9, Pro::SEX_WOMAN);
}

void SexPop::popOpen() {
    openCommon();
    // Drops the answer flag of an earlier opening, which the owner would otherwise take for a new
    // answer.
    selectFlg = false;
}

void SexPop::onSex(rt::PointerEvent& e) {
    const int sex = main.myClickManager->getKey(e);
    main.pro->setSexState(sex);
    // Raised after the store, so an owner that sees the flag finds the new answer in Pro.
    selectFlg = true;
    rt::trace("SexPop sex " + std::to_string(main.pro->getSexState()));
}

void SexPop::_remove() {
    main.buttonManager->removeEventListenerAll(manBtn);
    main.buttonManager->removeEventListenerAll(womanBtn);
    manBtn.reset();
    womanBtn.reset();
    BasePop::_remove();
}

}  // namespace zemdo
