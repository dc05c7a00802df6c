#pragma once
// The play screen's menu: a column of four buttons that slides in from the right (stage select,
// LINE friend, the maker's app wall, share) and the music and effect switches; in the test mode
// also developer buttons that restart the stage or jump to a later part of it. Nothing takes a
// touch until the slide has ended; the opener button is kept untouchable until then.

#include <memory>

#include "game/pop/BasePop.h"
#include "runtime/display/Geometry.h"

namespace zemdo {

class LineAtPop;
class SharePop;

class MenuPop : public BasePop {
public:
    static constexpr std::string_view SYMBOL = "pop.MenuPop";
    static constexpr int BTN_SELECT = 1;
    static constexpr int BTN_LINE = 2;
    static constexpr int BTN_OSUSUME = 3;
    static constexpr int BTN_SHARE = 4;
    static constexpr int BTN_BGM = 5;
    static constexpr int BTN_SE = 6;
    static constexpr int BTN_RESET = 7;
    static constexpr int BTN_NAZOTOKI = 8;
    static constexpr int BTN_SCENARIO2 = 9;
    static constexpr int BTN_AFTER = 10;
    // Distance of the slide's start to the right of the lead button's place.
    static constexpr double SLIDE = 302;

    MenuPop();
    void popOpen();
    // True while the dialog animates.
    bool play_loop();
    void closeCommon() override;
    void _remove() override;

    bool isNazotoki() const { return nazotokiFlg; }
    void setIsNazotoki(bool v) { nazotokiFlg = v; }
    bool isScenario2() const { return scenario2Flg; }
    void setIsScenario2(bool v) { scenario2Flg = v; }
    bool isAfter() const { return afterFlg; }
    void setIsAfter(bool v) { afterFlg = v; }
    int selectJudgeNo() const { return judgeNo; }

    // --- what tests read
    bool sliding() const { return btnMoveFlg == 1; }
    rt::Point leadPosition() const;
    rt::Point endPosition() const { return btnEndPos; }
    const std::shared_ptr<SharePop>& getSharePop() const { return sharePop; }
    const std::shared_ptr<LineAtPop>& getLineAtPop() const { return lineAtPop; }

private:
    void slideStep();

    rt::Point btnStartPos;
    rt::Point btnEndPos;
    int btnMoveFlg = 0;
    double btnMoveSpeed = 0.65;
    double btnDis = 0;
    double btnDisMax = 0;
    bool nazotokiFlg = false;
    bool scenario2Flg = false;
    bool afterFlg = false;
    int judgeNo = 1;
    std::shared_ptr<LineAtPop> lineAtPop;
    std::shared_ptr<SharePop> sharePop;
    std::shared_ptr<rt::Clip> stageSelectBtn, lineBtn, osusumeBtn, shereBtn, bgmBtn, seBtn,
        tapEffectBtn, resetBtn, nazotokiBtn, scenario2Btn, afterYurusuBtn, afterBathuBtn;
};

}  // namespace zemdo
