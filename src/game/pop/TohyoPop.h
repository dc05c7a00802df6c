#pragma once
// The vote dialog: how all players voted on the stage, for men and women, with the player's
// side marked. Opened from the result dialog's vote button; no tick of its own.

#include <memory>

#include "game/pop/BasePop.h"

namespace zemdo {

class TohyoPanel;

class TohyoPop : public BasePop {
public:
    static constexpr std::string_view SYMBOL = "pop.TohyoPop";

    TohyoPop();
    ~TohyoPop() override;
    // Nothing while open.
    void popOpen(int nowJudgeNo);
    void setSex();
    bool isStatisticsUpdate() const { return statisticsUpdateFlg; }
    void setIsStatisticsUpdate(bool v) { statisticsUpdateFlg = v; }
    void getStatisticsCallback(bool isSuccess);
    void _remove() override;

    TohyoPanel& panel() { return *panel_; }

private:
    void onClose();
    void onReload();

    int nowJudgeNo = 0;
    bool statisticsUpdateFlg = false;
    std::unique_ptr<TohyoPanel> panel_;
    std::shared_ptr<rt::Clip> closeBtn, judgeMC;
};

}  // namespace zemdo
