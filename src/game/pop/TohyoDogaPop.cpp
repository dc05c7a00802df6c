/*
 * Joins the rewarded offer of the base class with a TohyoPanel, which does the chart work. The
 * constructor sets up icon, chart and reload button; init then supplies the verdicts, and a reload
 * answer comes back through getStatisticsCallback to refresh the panel.
 */
#include "game/pop/TohyoDogaPop.h"

#include "game/Main.h"
#include "game/Tables.h"
#include "game/common/Pro.h"
#include "game/mc/DogaIconMC.h"
#include "game/pop/TohyoPanel.h"
#include "runtime/core/Log.h"

namespace zemdo {

TohyoDogaPop::TohyoDogaPop() : BaseDogaPop(SYMBOL, LONG) {
    bindOffer();
    judgeMC = dialogMC->child("_judgeMC");
    iconMC = dialogMC->child<DogaIconMC>("_iconMC");
    iconMC->setIconBmp(main._tables->getStageTag(main.pro->getStageSelectNo()));
    panel_ = std::make_unique<TohyoPanel>(main, dialogMC);
    panel_->prepare([this] { onReload(); });
}

TohyoDogaPop::~TohyoDogaPop() = default;

void TohyoDogaPop::init(int _nextJudgeNo, int _nowJudgeNo) {
    // The frames follow the verdict just played, while nextJudgeNo is the one offered and what
    // judgeState returns.
    judgeMC->gotoAndStop(_nowJudgeNo);
    adBtn->gotoAndStop(_nowJudgeNo);
    nextJudgeNo = _nextJudgeNo;
    nowJudgeNo = _nowJudgeNo;
    setSex();
    changeAdBtnEnabled(true);
    rt::trace("TohyoDogaPop offer " + std::to_string(nextJudgeNo));
}

void TohyoDogaPop::setSex() {
    if (panel_) panel_->setSex(nowJudgeNo);
}

void TohyoDogaPop::onReload() {
    // The answer may come after the dialog is gone, so the callback holds it weakly and does
    // nothing once it has been destroyed.
    std::weak_ptr<TohyoDogaPop> self = std::static_pointer_cast<TohyoDogaPop>(shared_from_this());
    panel_->reload([self](bool ok) {
        if (auto s = self.lock()) s->getStatisticsCallback(ok);
    });
}

void TohyoDogaPop::getStatisticsCallback(bool isSuccess) {
    // _remove drops the panel, yet the dialog can live on in another owner's hands when a late
    // answer arrives.
    if (!panel_) return;
    if (panel_->getStatisticsCallback(isSuccess, nowJudgeNo)) statisticsUpdateFlg = true;
}

void TohyoDogaPop::_remove() {
    if (iconMC) iconMC->_remove();
    iconMC.reset();
    judgeMC.reset();
    if (panel_) panel_->_remove();
    panel_.reset();
    BaseDogaPop::_remove();
}

}  // namespace zemdo
