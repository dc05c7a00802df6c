/*
 * Runs a timing puzzle in which a meter sweeps up and down and must be stopped on the frame the
 * arrow marks. The start handler sets tapFlag, play_loop moves the meter while it is set, and the
 * stop handler clears it and judges the frame. Input is then blocked until play_loop sees the end
 * label of the result clip. After the second win play_loop schedules the base's delayed check,
 * which finds the level at its maximum and starts the opening.
 */
#include "game/hako/HAKO_ANIME.h"

#include "game/Main.h"
#include "game/hako/HakoParts.h"
#include "game/mc/SwipeItemMC.h"
#include "game/system/MyClickManager.h"

namespace zemdo {

HAKO_ANIME::HAKO_ANIME() : HAKO_BASE(SYMBOL) {
    // Must come first, because the clips below are children of _gimic1MC, which this call binds.
    bindPlacedClips(false);
    output = _gimic1MC->child("_output1");
    startBtn = _gimic1MC->child("_btn1");
    stopBtn = _gimic1MC->child("_btn2");
    startMaskMC = _gimic1MC->child("_startMaskMC");
    stopBtnMC = _gimic1MC->child("_stopBtnMC");
    arrowMC = _gimic1MC->child("_arrowMC");
    levelMC = _gimic1MC->child("_levelMC");
    youWinMC = _gimic1MC->child("_youWinMC");
    hakoparts::noInput({output, startMaskMC, stopBtnMC, arrowMC, levelMC, youWinMC});
    main.myClickManager->addEventListenerUP(startBtn, [this](rt::PointerEvent& e) { onStart(e); });
    main.myClickManager->addEventListenerUP(stopBtn, [this](rt::PointerEvent& e) { onStop(e); });
    startMaskMC->setVisible(false);
    stopBtnMC->setVisible(false);
    youWinMC->gotoAndStop(1);
    youWinMC->setVisible(false);
    setLevel(0);
    stopMeter();
}

void HAKO_ANIME::setLevel(int _level) {
    level = _level;
    // Puts the arrow over the answer frame: answer 4 gives -206 + 3 * 46 = -68, answer 8 gives
    // 116. The third entry of ANS_LIST exists for level 2, which is set after the last win.
    arrowMC->setX(ARROW_X + (ANS_LIST[level] - 1) * ARROW_OFSET);
    levelMC->gotoAndStop(level + 1);
}

// Returns the meter to rest at frame 1 without touching the level, so closing the box through
// pause keeps a level already won.
void HAKO_ANIME::stopMeter() {
    tapFlag = false;
    output->gotoAndStop(1);
    direction = DIRECTION_UP;
    count = 0;
}

void HAKO_ANIME::restartStep(bool _isHierarchy) {
    HAKO_BASE::restartStep(_isHierarchy);
    setIsClickable(true);
    setLevel(0);
    stopMeter();
    startMaskMC->setVisible(false);
    startBtn->setVisible(true);
    youWinMC->gotoAndStop(1);
    youWinMC->setVisible(false);
    // A visible stopBtnMC means the item was used, so the reset hands it back through itemGetFlg.
    if (stopBtnMC->visible()) {
        itemGetFlg = KEY_ITEM;
        stopBtnMC->setVisible(false);
    }
}

void HAKO_ANIME::pause() {
    HAKO_BASE::pause();
    setIsClickable(true);
    stopMeter();
    startMaskMC->setVisible(false);
    startBtn->setVisible(true);
}

void HAKO_ANIME::onHako1(rt::PointerEvent* e) {
    HAKO_BASE::onHako1(e);
    // The base call has just shown the reset button with view 1; this box keeps it hidden.
    if (resetBtn) resetBtn->setVisible(false);
}

void HAKO_ANIME::onStart(rt::PointerEvent&) {
    if (!isClickable() || tapFlag) return;
    tapFlag = true;
    output->gotoAndStop(1);
    direction = DIRECTION_UP;
    count = 0;
    hakoparts::playSE(main, "SE_INPUT");
    startMaskMC->setVisible(true);
    startBtn->setVisible(false);
    stopBtn->setVisible(true);
}

void HAKO_ANIME::onStop(rt::PointerEvent&) {
    // The stop key is dead until the item is in place and the meter is running.
    if (!isClickable() || !stopBtnMC->visible() || !tapFlag) return;
    stopBtn->setVisible(false);
    tapFlag = false;
    // Blocks both keys while the result clip plays; play_loop lifts this at the end of a win or a
    // loss.
    setIsClickable(false);
    count = 0;
    hakoparts::playSE(main, "SE_INPUT_UP");
    youWinMC->setVisible(true);
    // The frame on show decides, not the counter. At level 0 frame 4 stands for 12 ticks in each
    // direction.
    if (output->currentFrame() == ANS_LIST[level]) {
        setLevel(level + 1);
        hakoparts::playSE(main, "SE_UP");
        if (level == LEVEL_MAX) {
            // Hiding these buttons keeps the player from leaving between the last win and the
            // opening.
            if (closeBtn) closeBtn->setVisible(false);
            if (hakoPopChudanBtn) hakoPopChudanBtn->setVisible(false);
            youWinMC->gotoAndPlay("ALL_CLEAR_START");
        } else {
            youWinMC->gotoAndPlay("WIN_START");
        }
    } else {
        youWinMC->gotoAndPlay("LOSE_START");
        hakoparts::playSE(main, "SE_DOWN");
    }
}

void HAKO_ANIME::play_loop() {
    HAKO_BASE::play_loop();
    if (hakoStat != 1) return;
    const std::string& label = youWinMC->currentFrameLabel();
    if (label == "ALL_CLEAR_END") {
        // Moving off the end label makes this branch run once; otherwise each tick would restart
        // the check delay.
        youWinMC->gotoAndStop("ALL_CLEAR_START");
        setIsClickable(false);
        setCheckDelay();
    } else if (label == "WIN_END" || label == "LOSE_END") {
        youWinMC->gotoAndStop(1);
        youWinMC->setVisible(false);
        setIsClickable(true);
        startMaskMC->setVisible(false);
        startBtn->setVisible(true);
    }
    if (!tapFlag) return;
    // Level 2 has no delay entry, so the index is held at the last one.
    const int D = INPUT_DELAY[level < LEVEL_MAX ? level : LEVEL_MAX - 1];
    ++count;
    int frame = 0;
    if (direction == DIRECTION_UP) {
        // With D = 12, counts 1 to 11 give frame 1, 12 gives frame 2 and 108 gives frame 10. Count
        // 120 would give 11, so the sweep turns there and stays on frame 10. The end frames thus
        // last 24 ticks at a turn, the inner ones 12.
        frame = count / D + 1;
        if (frame > OUTPUT_MAX) {
            direction = DIRECTION_DOWN;
            count = 0;
            frame = OUTPUT_MAX;
            hakoparts::playSE(main, "SE_INPUT_2");
        }
    } else {
        frame = OUTPUT_MAX - count / D;
        if (frame < 1) {
            direction = DIRECTION_UP;
            count = 0;
            frame = 1;
            hakoparts::playSE(main, "SE_INPUT_2");
        }
    }
    // A turn leaves the frame unchanged, so its own sound above is not doubled here.
    if (frame != output->currentFrame()) hakoparts::playSE(main, "SE_INPUT_2");
    output->gotoAndStop(frame);
}

bool HAKO_ANIME::hitTestMC(SwipeItemMC& mc) {
    if (dropItem(mc.getItemNo(), hakoparts::dropPoint(mc))) return true;
    return HAKO_BASE::hitTestMC(mc);
}

bool HAKO_ANIME::dropItem(int no, rt::Point stagePoint) {
    if (hakoStat != 1 || !isClickable() || no != KEY_ITEM) return false;
    // Tests the key's area, since stopBtnMC itself is hidden until the drop. Its visibility is the
    // sole record that the item is in place.
    if (!hakoparts::within(*stopBtn, stagePoint)) return false;
    hakoparts::playSE(main, "SE_INPUT");
    stopBtnMC->setVisible(true);
    return true;
}

bool HAKO_ANIME::check() {
    // Stays true after the second win until restartStep sets the level back to 0.
    return level == LEVEL_MAX;
}

void HAKO_ANIME::_remove() {
    // The handlers and play_loop use these pointers without a null test, so the box must not be
    // ticked after this.
    output.reset();
    startBtn.reset();
    stopBtn.reset();
    startMaskMC.reset();
    stopBtnMC.reset();
    arrowMC.reset();
    levelMC.reset();
    youWinMC.reset();
    HAKO_BASE::_remove();
}

}  // namespace zemdo
