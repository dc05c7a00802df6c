/*
 * Shows the vote shares in a closable dialog, leaving the charts and badge to a TohyoPanel.
 * popOpen sets the verdict and opens; a reload press goes through onReload to the panel, and the
 * answer returns to getStatisticsCallback, which raises statisticsUpdateFlg on success.
 */
#include "game/pop/TohyoPop.h"

#include "game/ButtonManager.h"
#include "game/Main.h"
#include "game/pop/TohyoPanel.h"
#include "runtime/core/Log.h"

namespace zemdo {

TohyoPop::TohyoPop() : BasePop(SYMBOL, STANDARD) {
    dialogMC = child("_dialogMC");
    closeBtn = dialogMC->child("_closeBtn");
    judgeMC = dialogMC->child("_judgeMC");
    main.buttonManager->addEventListenerDownUp(
        closeBtn, [this](rt::PointerEvent&) { onClose(); }, 0.9);
    panel_ = std::make_unique<TohyoPanel>(main, dialogMC);
    panel_->prepare([this] { onReload(); });
}

TohyoPop::~TohyoPop() = default;

void TohyoPop::popOpen(int _nowJudgeNo) {
    // While open, a further call is ignored along with its verdict.
    if (isOpen()) return;
    judgeMC->gotoAndStop(_nowJudgeNo);
    nowJudgeNo = _nowJudgeNo;
    // Needs nowJudgeNo set above, and runs before the opening so the badge is right from the
    // start.
    setSex();
    rt::trace("TohyoPop open " + std::to_string(nowJudgeNo));
    openCommon();
}

void TohyoPop::setSex() {
    if (panel_) panel_->setSex(nowJudgeNo);
}

void TohyoPop::onClose() {
    // A second press during the closing animation must not start the closing again.
    if (popAnimStat == STEP_FADE_OUT) return;
    closeCommon();
    // isOpen answers false during the closing animation.
    openFlg = false;
}

void TohyoPop::onReload() {
    // Held weakly, so a pending request does not keep the dialog alive.
    std::weak_ptr<TohyoPop> self = std::static_pointer_cast<TohyoPop>(shared_from_this());
    panel_->reload([self](bool ok) {
        if (auto s = self.lock()) s->getStatisticsCallback(ok);
    });
}

void TohyoPop::getStatisticsCallback(bool isSuccess) {
    // The panel is gone after _remove, though a late answer may still come in.
    if (!panel_) return;
    if (panel_->getStatisticsCallback(isSuccess, nowJudgeNo)) statisticsUpdateFlg = true;
}

void TohyoPop::_remove() {
    if (closeBtn) main.buttonManager->removeEventListenerAll(closeBtn);
    if (panel_) panel_->_remove();
    panel_.reset();
    closeBtn.reset();
    judgeMC.reset();
    BasePop::_remove();
}

}  // namespace zemdo
