#pragma once
// Ends a visit to a stage: the stage's number and title and the verdict just played, a header
// animation and a checker fade, then the rectangle ad, the footer (share, LINE friend, app
// wall), the stage select, the next stage, the vote shares, and one button per verdict to watch
// its after-story: free when seen in this visit, otherwise behind the after-story offer placed
// inside. Taps before the buttons come alive are dropped. The play screen polls isAnother.

#include <memory>
#include <string>

#include "game/pop/BasePop.h"

namespace rt {
class TextField;
}

namespace zemdo {

class AfterDogaPop;
class FadeMC;
class LineAtPop;
class SharePop;
class TohyoPop;

class ResultPop : public BasePop {
public:
    static constexpr std::string_view SYMBOL = "pop.ResultPop";
    static constexpr int BTN_SHARE = 1;
    static constexpr int BTN_SHINCHAKU = 2;
    static constexpr int BTN_OSUSUME = 3;
    static constexpr int BTN_SELECT = 4;
    static constexpr int BTN_MENU = 5;
    static constexpr int BTN_NEXT = 6;
    static constexpr int BTN_TOHYO = 7;
    static constexpr int BTN_YURUSU = 8;
    static constexpr int BTN_BATHU = 9;
    static constexpr int STEP_HEADER_ANIM = 10;

    ResultPop();
    ~ResultPop() override;
    void popOpen(const std::string& resultTiming, int nowJudge, int nowSceneJudgeStat);
    bool isAnother() const { return anotherFlg; }
    void setIsAnother(bool v) { anotherFlg = v; }
    int nextJudge() const { return nextJudgeState; }
    bool isStatisticsUpdate() const;
    void setIsStatisticsUpdate(bool v);
    // True while the dialog animates.
    bool play_loop();
    void dogaCallBack(const std::string& result);
    void dogaPopCloseFunction(const std::string& result);
    void _remove() override;

    // --- what tests and plays read
    bool clickable() const { return clickableFlg; }
    const std::shared_ptr<AfterDogaPop>& getAfterDogaPop() const { return afterDogaPop; }
    bool nextRegistered() const { return nextRegistered_; }

private:
    void buttonAction(int btn);
    void showRectan();
    void closeRectan();
    int stageNo() const;

    int nowJudge = 0;
    int nowSceneJudgeStat = 0;
    int nextJudgeState = 1;
    bool anotherFlg = false;
    bool clickableFlg = false;
    bool nextRegistered_ = false;
    std::shared_ptr<SharePop> sharePop;
    std::shared_ptr<LineAtPop> lineAtPop;
    std::shared_ptr<TohyoPop> tohyoPop;
    std::shared_ptr<rt::Clip> adDummy, headerAnimMC, headerMC, judgeMC, baseMC, adWakuMC, bgMC,
        anotherMC, footerMC, shareBtn, sintyakuBtn, osusumeBtn, selectBtn, nextBtn, tohyoBtn,
        anotherYurusuBtn, anotherBatsuBtn;
    std::shared_ptr<rt::TextField> stageNameTxt;
    std::shared_ptr<AfterDogaPop> afterDogaPop;
    std::shared_ptr<FadeMC> fadeMC;
};

}  // namespace zemdo
