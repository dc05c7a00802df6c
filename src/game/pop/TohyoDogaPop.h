#pragma once
// The vote shares beside the offer of the other verdict's after-story for a rewarded video,
// with the stage's icon. Placed in the play screen; init and popOpen each time it is offered.

#include <memory>

#include "game/pop/BaseDogaPop.h"

namespace zemdo {

class DogaIconMC;
class TohyoPanel;

class TohyoDogaPop : public BaseDogaPop {
public:
    static constexpr std::string_view SYMBOL = "pop.TohyoDogaPop";

    TohyoDogaPop();
    ~TohyoDogaPop() override;
    void init(int nextJudgeNo, int nowJudgeNo);
    int judgeState() const { return nextJudgeNo; }
    void setSex();
    bool isStatisticsUpdate() const { return statisticsUpdateFlg; }
    void setIsStatisticsUpdate(bool v) { statisticsUpdateFlg = v; }
    void getStatisticsCallback(bool isSuccess);
    void _remove() override;

    TohyoPanel& panel() { return *panel_; }

private:
    void onReload();

    int nowJudgeNo = 0;
    int nextJudgeNo = 0;
    bool statisticsUpdateFlg = false;
    std::unique_ptr<TohyoPanel> panel_;
    std::shared_ptr<rt::Clip> judgeMC;
    std::shared_ptr<DogaIconMC> iconMC;
};

}  // namespace zemdo
