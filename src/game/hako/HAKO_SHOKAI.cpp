/*
 * Follows a finger across a grid of dots and compares its path with one fixed order. onDown starts
 * the stroke, onMove takes neighbouring dots and draws the lines, and onUp or a full but wrong
 * stroke starts btnDelay, after which play_loop wipes everything through reset. nowPos, count and
 * ansFlg describe the stroke, while a visible output clip marks its dot as used.
 */
#include "game/hako/HAKO_SHOKAI.h"

#include "game/Main.h"
#include "game/system/MyClickManager.h"

namespace zemdo {

HAKO_SHOKAI::HAKO_SHOKAI() : HAKO_BASE(SYMBOL) {
    bindPlacedClips(false);
    btnVec = hakoparts::clips(*_gimic1MC, "_btn", 1, KEY_MAX);
    outputVec = hakoparts::clips(*_gimic1MC, "_output", 1, KEY_MAX);
    hakoparts::noInput(outputVec);
    lineAreaDummy = _gimic1MC->child("_lineAreaDummy");
    hakoparts::noInput({lineAreaDummy});
    auto& cm = *main.myClickManager;
    for (auto& b : btnVec) cm.addEventListener(b, [this](rt::PointerEvent& e) { onUp(e); });
    cm.addEventListenerDown(_gimic1MC, [this](rt::PointerEvent& e) { onDown(e); });
    cm.addEventListenerUP(_gimic1MC, [this](rt::PointerEvent& e) { onUp(e); });
    cm.addEventListenerMove(_gimic1MC, [this](rt::PointerEvent& e) { onMove(e); });
    // Sliding out of the view ends the stroke just as lifting the finger does.
    cm.addEventListenerOut(_gimic1MC, [this](rt::PointerEvent& e) { onUp(e); });
    moveLine = std::make_shared<rt::Shape>();
    moveLine->setMouseEnabled(false);
    _gimic1MC->addChild(moveLine);
    for (auto& o : outputVec) o->setVisible(false);
}

void HAKO_SHOKAI::lineStyle(rt::Graphics& g) {
    g.lineStyle(LINE_WIDTH, LINE_COLOR, 1);
}

rt::Point HAKO_SHOKAI::dotPoint(int dot) const {
    return {btnVec[dot]->x(), btnVec[dot]->y()};
}

// Gives 0 after _remove has released the clip.
int HAKO_SHOKAI::segments() const {
    return lineAreaDummy ? lineAreaDummy->numChildren() : 0;
}

void HAKO_SHOKAI::onHako1(rt::PointerEvent* e) {
    HAKO_BASE::onHako1(e);
    if (resetBtn) resetBtn->setVisible(false);
    // A right stroke whose check was dropped by leaving the view is checked again.
    if (check() && (getStep() == STEP_TAIKI || getStep() == STEP_PLAY)) setCheckDelay();
}

void HAKO_SHOKAI::reset() {
    setIsClickable(true);
    btnDelay = 0;
    for (auto& o : outputVec) o->setVisible(false);
    lineAreaDummy->removeChildren();
    moveLine->graphics().clear();
    ansFlg = true;
    count = 0;
    // With count at 0, onMove ignores the finger until onDown starts again on the first dot.
    nowPos = START_POS;
}

void HAKO_SHOKAI::restartStep(bool _isHierarchy) {
    HAKO_BASE::restartStep(_isHierarchy);
    reset();
}

void HAKO_SHOKAI::onDown(rt::PointerEvent& e) {
    if (!isClickable()) return;
    if (!hakoparts::within(*btnVec[START_POS], {e.stageX(), e.stageY()})) return;
    nowPos = START_POS;
    hakoparts::playSE(main, "SE_INPUT");
    // The first dot is already counted, so the next one is compared with ANS_LIST[1].
    count = 1;
}

void HAKO_SHOKAI::onMove(rt::PointerEvent& e) {
    if (!isClickable() || count < 1) return;
    const rt::Point stage{e.stageX(), e.stageY()};
    int taken = -1;
    const int n = nowPos;
    // Left and right need the column test, or dot 5 at the end of a row would join dot 6 at the
    // start of the next. Dot 4 gives 1, 3, 5 and 7; dot 5 gives 2, 4, -1 and 8.
    const int around[4] = {n - 3, n % ROW != 0 ? n - 1 : -1, n % ROW != ROW - 1 ? n + 1 : -1,
                           n + 3};
    for (int d : around) {
        // Drops places off the grid and also dot 0, which starts the stroke and whose output is
        // never shown to mark it used.
        if (d < 1 || d > KEY_MAX - 1) continue;
        if (outputVec[d]->visible()) continue;
        if (hakoparts::within(*btnVec[d], stage)) taken = d;
    }
    // Read before nowPos changes, because a new segment starts at the old dot.
    const rt::Point from = dotPoint(nowPos);
    const rt::Point to = _gimic1MC->globalToLocal(stage);
    auto& g = moveLine->graphics();
    g.clear();
    lineStyle(g);
    g.moveTo(from.x, from.y);
    g.lineTo(to.x, to.y);
    if (taken >= 0) {
        auto seg = std::make_shared<rt::Shape>();
        seg->setMouseEnabled(false);
        lineStyle(seg->graphics());
        const rt::Point end = dotPoint(taken);
        seg->graphics().moveTo(from.x, from.y);
        seg->graphics().lineTo(end.x, end.y);
        lineAreaDummy->addChild(seg);
        g.clear();
        nowPos = taken;
        // A wrong dot doesn't stop the stroke, but the flag stays false until reset. Taking dot 4
        // straight after dot 0 fails, as ANS_LIST[1] is 3.
        if (taken != ANS_LIST[count]) ansFlg = false;
        outputVec[taken]->setVisible(true);
        ++count;
        hakoparts::playSE(main, "SE_INPUT");
    }
    if (count >= INPUT_MAX) {
        g.clear();
        // Twelve dots are in; without the lock a further move could read past the end of ANS_LIST.
        setIsClickable(false);
        if (ansFlg)
            setCheckDelay();
        else
            btnDelay = BTN_DELAY;
    }
}

// A complete right stroke survives the lift while it waits for its check. Anything else locks
// input and sets the six ticks, even when no stroke had begun.
void HAKO_SHOKAI::onUp(rt::PointerEvent&) {
    if (check()) return;
    moveLine->graphics().clear();
    setIsClickable(false);
    btnDelay = BTN_DELAY;
}

void HAKO_SHOKAI::play_loop() {
    HAKO_BASE::play_loop();
    if (btnDelay <= 0) return;
    // The sixth tick wipes the stroke, and reset unlocks input.
    if (--btnDelay <= 0) {
        hakoparts::playSE(main, "SE_CANCEL");
        reset();
    }
}

bool HAKO_SHOKAI::check() {
    return count == INPUT_MAX && ansFlg;
}

void HAKO_SHOKAI::_remove() {
    hakoparts::removeTaps(main, btnVec);
    btnVec.clear();
    outputVec.clear();
    if (moveLine) moveLine->graphics().clear();
    moveLine.reset();
    lineAreaDummy.reset();
    HAKO_BASE::_remove();
}

}  // namespace zemdo
