/*
 * Drives three reels from a single touch area: onReel works out the column from the tap's
 * coordinates, starts that reel and locks taps. The lock is also what lets play_loop step the
 * reels; once none moves, it unlocks taps and tests the answer.
 */
#include "game/hako/HAKO_FACE.h"

#include <cmath>

#include "game/Main.h"
#include "game/system/MyClickManager.h"

namespace zemdo {

HAKO_FACE::HAKO_FACE() : HAKO_BASE(SYMBOL) {
    bindPlacedClips(true);
    outputMC = _gimic1MC->child("_output");
    outputMask = _gimic1MC->child("_outputMask");
    dummy = _gimic1MC->child("_dummy");
    btnVec = hakoparts::clips(*_gimic1MC, "_btn", 1, KEY_MAX);
    stripVec = hakoparts::clips(*outputMC, "_output", 1, KEY_MAX);
    // Each ReelMC drives one strip inside the masked container, and its index is the column onReel
    // computes.
    for (int i = 0; i < KEY_MAX; ++i) {
        outputVec.push_back(std::make_unique<ReelMC>(
            i, stripVec[i], OUTPUT_MAX, ReelMC::DIRECTION_Y, REAL_START_Y, REAL_SIZE, REAL_SPEED));
        outputVec.back()->setIdxPos(INIT_STAT);
    }
    hakoparts::noInput({outputMC});
    hakoparts::noInput(stripVec);
    photoMC = _gimic2MC->child("_photoMC");
    photoDummy = photoMC->child("_dummy");
    main.myClickManager->addEventListener(dummy, [this](rt::PointerEvent& e) { onReel(e); });
    main.myClickManager->addEventListener(photoDummy, [this](rt::PointerEvent& e) { onPhoto(e); });
    outputMC->setMask(outputMask);
}

void HAKO_FACE::restartStep(bool _isHierarchy) {
    HAKO_BASE::restartStep(_isHierarchy);
    setIsClickable(true);
    checkFlg = false;
    for (auto& r : outputVec) r->setIdxPos(INIT_STAT);
}

void HAKO_FACE::init() {
    HAKO_BASE::init();
    photoMC->setVisible(true);
}

void HAKO_FACE::onReel(rt::PointerEvent& e) {
    if (!isClickable()) return;
    const rt::Point p = _gimic1MC->globalToLocal({e.stageX(), e.stageY()});
    const int h = static_cast<int>(outputMask->height() / 2);
    if (p.y > h || p.y < -h) return;
    const double w = outputMask->width();
    // Measured from the middle of the window in column widths. With a width of 300, x = -100 gives
    // 0.5 and column 0, x = 0 gives 1.5 and column 1, x = 100 gives 2.5 and column 2.
    const int col = static_cast<int>(std::trunc(p.x / (w / 3) + 1.5));
    if (col < 0 || col >= KEY_MAX) return;
    hakoparts::playSE(main, "SE_INPUT_METAL");
    outputVec[col]->toUp();
    setIsClickable(false);
}

void HAKO_FACE::onPhoto(rt::PointerEvent&) {
    photoMC->setVisible(false);
    hakoparts::playSE(main, "SE_TAPE");
}

void HAKO_FACE::play_loop() {
    HAKO_BASE::play_loop();
    if (isClickable()) return;
    int moved = 0;
    for (auto& r : outputVec)
        if (r->play_loop()) ++moved;
    if (moved > 0) {
        checkFlg = false;
    } else if (!checkFlg) {
        setIsClickable(true);
        if (check()) setCheckDelay();
    }
}

bool HAKO_FACE::check() {
    checkFlg = false;
    // The loop below indexes KEY_MAX reels, so after _remove has emptied the vector the answer
    // must be false before it starts.
    if (outputVec.empty()) return false;
    for (int i = 0; i < KEY_MAX; ++i)
        if (outputVec[i]->reelIdx() != ANS_LIST[i] || outputVec[i]->isMove()) return false;
    checkFlg = true;
    return true;
}

void HAKO_FACE::_remove() {
    outputVec.clear();
    stripVec.clear();
    btnVec.clear();
    outputMC.reset();
    outputMask.reset();
    dummy.reset();
    photoMC.reset();
    photoDummy.reset();
    HAKO_BASE::_remove();
}

}  // namespace zemdo
