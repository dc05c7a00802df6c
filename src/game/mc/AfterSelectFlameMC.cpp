/*
 * Fills one stage frame from two saved values: the stage status decides which picture and texts
 * show, the judge status which verdict buttons count as seen. changeHako does all the updating and
 * needs displayMC, so it must not be called after _remove.
 */
#include "game/mc/AfterSelectFlameMC.h"

#include "game/Main.h"
#include "game/Tables.h"
#include "game/common/Pro.h"
#include "game/mc/StageDisplayMC.h"
#include "runtime/display/TextField.h"

namespace zemdo {

AfterSelectFlameMC::AfterSelectFlameMC() : rt::Clip(SYMBOL), main(Main::instance()) {
    displayMC = child<StageDisplayMC>("_displayMC");
    stageTitleTxt = child<rt::TextField>("_textTitle");
    stageZemdoTxt = child<rt::TextField>("_textZemdo");
    stageNoMC = child("_no");
    yurusuBtn = child("_yurusuBtn");
    batsuBtn = child("_batsuBtn");
    yurusuBtn->gotoAndStop(1);
    batsuBtn->gotoAndStop(1);
}

void AfterSelectFlameMC::changeHako(int s) {
    stageNo = s;
    const int P = main.pro->getStageStatFlg(s);
    const int J = main.pro->getJudgeStatFlg(s);
    stageTitleTxt->setText(main._tables->getStageName(s));
    // Stays unknown unless the first branch below replaces it.
    stageZemdoTxt->setText(UNKNOWN);
    if (P >= Tables::STEP_CLEAR_TAIKI) {
        displayMC->changeDisplay(s);
        stageZemdoTxt->setText(main._tables->getStageZemdoName(s));
        yurusuBtn->gotoAndStop(2);
        batsuBtn->gotoAndStop(2);
        // Tested first with >=, so a complete judgement marks both buttons; a single verdict marks
        // only its own.
        if (J >= Tables::JUDGE_COMPLETE) {
            yurusuBtn->gotoAndStop(3);
            batsuBtn->gotoAndStop(3);
        } else if (J == Tables::JUDGE_YURUSU) {
            yurusuBtn->gotoAndStop(3);
        } else if (J == Tables::JUDGE_BATSU) {
            batsuBtn->gotoAndStop(3);
        }
    } else if (P >= Tables::STEP_KAIHO_TAIKI) {
        // The name set above stays readable here; only the picture is grayed and the buttons are
        // left alone.
        displayMC->changeGrayDisplay(s);
    } else {
        displayMC->changeDummyDisplay(s);
        stageTitleTxt->setText(UNKNOWN);
    }
    // The number clip has one frame per stage, so the stage number is the frame.
    stageNoMC->gotoAndStop(s);
}

void AfterSelectFlameMC::_remove() {
    if (displayMC) displayMC->_remove();
    displayMC.reset();
    removeChildren();
}

}  // namespace zemdo
