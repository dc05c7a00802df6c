#pragma once
// One television set of the stage select: number, name and picture of its stage, the clear
// mark and the verdict marks, and the two effects (switch-on of a newly unlocked stage, clear of
// a stage whose box was opened), advanced by play_loop. The set itself is the target of a tap.

#include <memory>

#include "runtime/display/Clip.h"

namespace rt {
class TextField;
}

namespace zemdo {

class Main;
class StageDisplayMC;

class StageBtnMC : public rt::Clip {
public:
    static constexpr std::string_view SYMBOL = "mc.StageBtnMC";
    // An effect whose art never reaches its end is ended after this many ticks.
    static constexpr int EFFECT_TICK_MAX = 240;

    StageBtnMC();
    void changeHako(int stageNo);
    void setKaiho();
    void setClear();
    void play_loop();
    bool isUpdate() const { return updateFlg; }
    void _remove();

    int getStageNo() const { return stageNo; }
    const std::shared_ptr<rt::Clip>& getClearIcon() const { return clearIcon; }

private:
    void endEffect();
    void setClick(bool on);
    // The verdict marks of the verdicts seen, each shown or hidden.
    void showJudgeMarks();

    Main& main;
    std::shared_ptr<rt::Clip> clearIcon, yurusuIcon, batsuIcon, tvMC, displayAnime, display,
        titleflame;
    std::shared_ptr<rt::TextField> stageTitleTxt;
    std::shared_ptr<rt::Clip> stageNoMC;
    std::shared_ptr<StageDisplayMC> stageDisplayMC;
    int stageNo = 0;
    bool updateFlg = false;
    int effectTicks = 0;
};

}  // namespace zemdo
