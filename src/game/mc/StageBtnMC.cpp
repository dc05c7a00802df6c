/*
 * Dresses a television set for a stage and plays its two effects. changeHako sets the resting look
 * from the saved stage and verdict states; setKaiho and setClear start an effect by resetting the
 * tick count and raising updateFlg. From then on play_loop watches the labels and frames of the
 * art to decide the next step, and when the effect is over it lowers the flag and gives the set
 * its clicks back.
 */
#include "game/mc/StageBtnMC.h"

#include "game/Main.h"
#include "game/Tables.h"
#include "game/common/Pro.h"
#include "game/lib/Tutility.h"
#include "game/mc/StageDisplayMC.h"
#include "game/system/MyClickManager.h"
#include "game/system/SoundMaster.h"
#include "game/tamblet/core/Log.h"
#include "runtime/display/TextField.h"

namespace zemdo {

namespace {

bool hasLabel(const rt::Clip& c, std::string_view label) {
    for (const auto& [frame, name] : c.labels())
        if (name == label) return true;
    return false;
}

}  // namespace

StageBtnMC::StageBtnMC() : rt::Clip(SYMBOL), main(Main::instance()) {
    clearIcon = child("_clearIcon");
    yurusuIcon = child("_yurusuIcon");
    batsuIcon = child("_batsuIcon");
    tvMC = child("_tvMC");
    displayAnime = child("_displayAnime");
    display = displayAnime->child("_display");
    stageDisplayMC = display->child<StageDisplayMC>("_stageDisplayMC");
    auto title = child("_title");
    titleflame = title->child("_flame");
    stageTitleTxt = title->child<rt::TextField>("_text");
    stageNoMC = title->child("_no");
    setMouseChildren(false);
    // The picture animation's own frame actions.
    displayAnime->addFrameScript(1, [a = displayAnime.get()] { a->stop(); });
    displayAnime->addFrameScript(
        13, [d = display.get()] { d->gotoAndPlay(Tutility::getRandom(1, 3)); });
    displayAnime->addFrameScript(22, [a = displayAnime.get()] { a->stop(); });
}

void StageBtnMC::changeHako(int s) {
    stageNo = s;
    clearIcon->setVisible(false);
    yurusuIcon->setVisible(false);
    batsuIcon->setVisible(false);
    // Stages 1, 2, 3, 4 give frames 1, 2, 2, 1, and the pattern repeats every four stages.
    tvMC->gotoAndStop(s / 2 % 2 + 1);
    // Odd stages get frame 1, even ones frame 2.
    titleflame->gotoAndStop((s + 1) % 2 + 1);
    const int P = main.pro->getStageStatFlg(s);
    // A stage still at STEP_KAIHO_TAIKI takes the grey branch; its colour picture comes in during
    // the effect started by setKaiho.
    if (P > Tables::STEP_KAIHO_TAIKI) {
        stageDisplayMC->changeDisplay(s);
        display->gotoAndPlay(Tutility::getRandom(1, 3) + 1);
        if (P >= Tables::STEP_CLEAR) {
            clearIcon->setVisible(true);
            // The last frame shows the finished mark without playing its animation.
            clearIcon->gotoAndStop(clearIcon->totalFrames());
            showJudgeMarks();
        }
    } else {
        display->gotoAndStop(1);
        stageDisplayMC->changeGrayDisplay(s);
    }
    stageTitleTxt->setText(main._tables->getStageName(s));
    stageNoMC->gotoAndStop(s);
}

// Only ever turns marks on, so changeHako hides them beforehand. A value of JUDGE_COMPLETE or
// above shows both.
void StageBtnMC::showJudgeMarks() {
    const int J = main.pro->getJudgeStatFlg(stageNo);
    if (J >= Tables::JUDGE_COMPLETE) {
        yurusuIcon->setVisible(true);
        batsuIcon->setVisible(true);
    } else if (J == Tables::JUDGE_YURUSU) {
        yurusuIcon->setVisible(true);
    } else if (J == Tables::JUDGE_BATSU) {
        batsuIcon->setVisible(true);
    }
}

void StageBtnMC::setKaiho() {
    effectTicks = 0;
    updateFlg = true;
    if (!hasLabel(*displayAnime, "TV_OFF_START")) {
        Log::logWarning("StageBtnMC", "setKaiho() @ ラベル TV_OFF_START がありません。");
        // updateFlg is already up, so play_loop keeps counting and its tick limit finishes the
        // effect.
        return;  // the bound ends it
    }
    displayAnime->gotoAndPlay("TV_OFF_START");
}

void StageBtnMC::setClear() {
    effectTicks = 0;
    clearIcon->setVisible(true);
    clearIcon->gotoAndPlay(2);
    showJudgeMarks();
    // The verdict marks wait on frame 2 until play_loop sees the clear mark finish and sets them
    // playing.
    yurusuIcon->gotoAndStop(2);
    batsuIcon->gotoAndStop(2);
    updateFlg = true;
}

void StageBtnMC::play_loop() {
    if (!updateFlg) return;
    // Ticks 1 to 240 run normally; tick 241 forces the end state, including the colour picture, so
    // the set cannot stay blocked.
    if (++effectTicks > EFFECT_TICK_MAX) {
        Log::logWarning("StageBtnMC", "play_loop() @ ステージ " + std::to_string(stageNo) +
                                          " の演出が終わりません。打ち切ります。");
        stageDisplayMC->changeDisplay(stageNo);
        displayAnime->gotoAndStop(1);
        clearIcon->gotoAndStop(1);
        endEffect();
        return;
    }
    const std::string& label = displayAnime->currentFrameLabel();
    if (label == "TV_OFF_END") {
        // Stopping first lets the sound start afresh if it is still playing from another set.
        main.soundMaster->stopSE("SE_TV_CHANNEL");
        main.soundMaster->playSE("SE_TV_CHANNEL");
        stageDisplayMC->changeDisplay(stageNo);
    } else if (label == "TV_ON_END") {
        // The switch-on effect ends here without endEffect, as it never touched the verdict marks.
        updateFlg = false;
        displayAnime->gotoAndStop(1);
        setClick(true);
    } else if (clearIcon->currentFrame() == clearIcon->totalFrames()) {
        // Leaving the last frame keeps this branch from firing again on the next tick, so the
        // marks can play on.
        clearIcon->gotoAndStop(1);
        yurusuIcon->gotoAndPlay(2);
        batsuIcon->gotoAndPlay(2);
    } else if (yurusuIcon->currentFrame() == yurusuIcon->totalFrames()) {
        endEffect();
    }
}

void StageBtnMC::endEffect() {
    updateFlg = false;
    yurusuIcon->gotoAndStop(1);
    batsuIcon->gotoAndStop(1);
    setClick(true);
}

// shared_from_this needs the set to be owned by a shared_ptr already, so this cannot be called
// from the constructor.
void StageBtnMC::setClick(bool on) {
    main.myClickManager->setClickFlg(
        std::static_pointer_cast<rt::DisplayObject>(shared_from_this()), on);
}

void StageBtnMC::_remove() {
    if (stageDisplayMC) stageDisplayMC->_remove();
    stageDisplayMC.reset();
    removeChildren();
}

}  // namespace zemdo
