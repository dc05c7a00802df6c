/*
 * Moves one of four bars a step for each tap in its column, turning back at either end. onTap
 * finds the bar and its next place, and setBar stores the place, moves the clip and notes in
 * ansVec whether it is right. check reads only those notes, so a position has to be changed
 * through setBar.
 */
#include "game/hako/HAKO_SNOW.h"

#include <cmath>

#include "game/Main.h"
#include "game/system/MyClickManager.h"

namespace zemdo {

HAKO_SNOW::HAKO_SNOW() : HAKO_BASE(SYMBOL) {
    bindPlacedClips(true);
    barMC = _gimic1MC->child("_bar");
    inputMask = _gimic1MC->child("_inputMask");
    barVec = {barMC->child("_red"), barMC->child("_pink"), barMC->child("_yellow"),
              barMC->child("_purple")};
    for (auto& b : barVec) b->setMouseChildren(false);
    barDirectionVec.fill(DIRECTION_UP);
    for (int i = 0; i < KEY_MAX; ++i) setBar(i, INIT_POS);
    dummy = _gimic1MC->child("_dummy");
    main.myClickManager->addEventListener(dummy, [this](rt::PointerEvent& e) { onTap(e); });
    barMC->setMask(inputMask);
}

void HAKO_SNOW::setBar(int bar, int pos) {
    barPosVec[bar] = pos;
    barVec[bar]->setY(INPUT_POS_Y + INPUT_OFSET_Y * pos);
    ansVec[bar] = pos == ANS_LIST[bar];
}

void HAKO_SNOW::restartStep(bool _isHierarchy) {
    HAKO_BASE::restartStep(_isHierarchy);
    setIsClickable(true);
    // Directions are left alone: from position 3 the next tap leads to 2 and downwards whichever
    // way the bar was heading.
    for (int i = 0; i < KEY_MAX; ++i) setBar(i, INIT_POS);
}

void HAKO_SNOW::onTap(rt::PointerEvent& e) {
    if (!isClickable()) return;
    hakoparts::playSE(main, "SE_INPUT");
    const rt::Point p = barMC->globalToLocal({e.stageX(), e.stageY()});
    // Columns are 89 wide and start at -178, so x = 100 gives 278 / 89, column 3. Truncation would
    // turn a point just left of the first column into 0, hence the separate test for a negative
    // sum below.
    const int col = static_cast<int>(std::trunc((p.x + 2 * BAR_OFSET_X) / BAR_OFSET_X));
    if (col < 0 || col >= KEY_MAX || p.x + 2 * BAR_OFSET_X < 0) return;
    int pos = barPosVec[col] + barDirectionVec[col];
    // The end is not repeated: a bar goes 2, 3, 2, 1, 0, 1.
    if (pos >= KEY_MAX) {
        pos = KEY_MAX - 2;
        barDirectionVec[col] = DIRECTION_DOWN;
    } else if (pos < 0) {
        pos = 1;
        barDirectionVec[col] = DIRECTION_UP;
    }
    setBar(col, pos);
    if (check()) setCheckDelay();
}

bool HAKO_SNOW::check() {
    // ansVec keeps its values after _remove, so the emptied barVec makes the answer false.
    return !barVec.empty() && ansVec[0] && ansVec[1] && ansVec[2] && ansVec[3];
}

void HAKO_SNOW::_remove() {
    if (dummy) main.myClickManager->removeEventListener(dummy);
    barVec.clear();
    barMC.reset();
    inputMask.reset();
    dummy.reset();
    HAKO_BASE::_remove();
}

}  // namespace zemdo
