/*
 * Turns cards up as they are tapped and judges them two at a time: the first pick waits in
 * selectKey, the second is compared with it, and a match is recorded in ansVec. A second pick
 * locks input and starts btnDelay, which play_loop counts down before it redraws the faces from
 * ansVec. That vector also decides whether the box is solved.
 */
#include "game/hako/HAKO_MINICAR.h"

#include <algorithm>

#include "game/Main.h"
#include "game/system/MyClickManager.h"

namespace zemdo {

HAKO_MINICAR::HAKO_MINICAR() : HAKO_BASE(SYMBOL), ansVec(KEY_MAX, false) {
    bindPlacedClips(false);
    cardVec = hakoparts::clips(*_gimic1MC, "_output", 1, KEY_MAX);
    hakoparts::addTaps(main, cardVec, [this](rt::PointerEvent& e) { onCard(e); });
    for (auto& c : cardVec) {
        c->setMouseEnabled(true);
        c->setMouseChildren(false);
        main.myClickManager->setDownMeido(c, 0);
        c->setAlpha(0);
    }
}

// A hidden face is transparent and still takes taps; the card's back lies under it.
void HAKO_MINICAR::showFace(int card, bool v) {
    cardVec[card]->setAlpha(v ? 1 : 0);
}

void HAKO_MINICAR::restartStep(bool _isHierarchy) {
    HAKO_BASE::restartStep(_isHierarchy);
    setIsClickable(true);
    selectKey = OUTPUT_NONE;
    btnDelay = -1;
    ansVec.assign(KEY_MAX, false);
    for (int i = 0; i < KEY_MAX; ++i) showFace(i, false);
}

void HAKO_MINICAR::pause() {
    HAKO_BASE::pause();
    setIsClickable(true);
    // A lone first pick is turned down again, but a matched card that was picked once more stays
    // up.
    if (selectKey != OUTPUT_NONE && !ansVec[selectKey]) showFace(selectKey, false);
    selectKey = OUTPUT_NONE;
}

void HAKO_MINICAR::onHako1(rt::PointerEvent* e) {
    HAKO_BASE::onHako1(e);
    if (resetBtn) resetBtn->setVisible(false);
}

void HAKO_MINICAR::onCard(rt::PointerEvent& e) {
    if (!isClickable()) return;
    const int k = hakoparts::keyOf(main, e);
    if (k < 0 || k >= KEY_MAX || k == selectKey) return;
    hakoparts::playSE(main, "SE_INPUT_WOOD");
    showFace(k, true);
    if (selectKey == OUTPUT_NONE) {
        selectKey = k;
        return;
    }
    // Cards 3 and 11 both leave 3 when divided by 8, so they pair. The test above has refused a
    // second tap on the same card, which would otherwise match itself.
    if (selectKey % OUTPUT_MAX == k % OUTPUT_MAX) {
        ansVec[selectKey] = true;
        ansVec[k] = true;
    }
    selectKey = OUTPUT_NONE;
    btnDelay = BTN_DELAY;
    setIsClickable(false);
    if (check()) setCheckDelay();
}

void HAKO_MINICAR::play_loop() {
    HAKO_BASE::play_loop();
    if (btnDelay == -1) return;
    --btnDelay;
    // The count reaches 0 on the 24th tick after the second pick. Unmatched faces go down then,
    // while a solved box skips this and keeps its lock; the next tick brings btnDelay to -1, its
    // idle value.
    if (btnDelay == 0 && !check()) {
        setIsClickable(true);
        for (int i = 0; i < KEY_MAX; ++i) showFace(i, ansVec[i]);
    }
}

bool HAKO_MINICAR::check() {
    return std::all_of(ansVec.begin(), ansVec.end(), [](bool b) { return b; });
}

void HAKO_MINICAR::_remove() {
    hakoparts::removeTaps(main, cardVec);
    cardVec.clear();
    ansVec.assign(KEY_MAX, false);
    HAKO_BASE::_remove();
}

}  // namespace zemdo
