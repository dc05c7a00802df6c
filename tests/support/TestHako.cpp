/*
 * Input reaches the puzzle by key taps and by item drops; each accepted one updates the state,
 * redraws the clips from it and then tests the answer, so the keys and the item may come in either
 * order. Handlers act only while the box is clickable and hakoStat matches their view: 1 for the
 * keys and the target, 2 for the pick-up.
 */
#include "support/TestHako.h"

#include "game/Main.h"
#include "game/mc/SwipeItemMC.h"
#include "game/system/MyClickManager.h"
#include "game/system/SoundMaster.h"

namespace zemdo::test {

TestHako::TestHako() : HAKO_BASE(SYMBOL) {
    bindPlacedClips(true);
    for (int i = 0; i < KEY_MAX; ++i) {
        const std::string n = std::to_string(i + 1);
        outputs[i] = gimic1MC->child("_output" + n);
        outputs[i]->setMouseEnabled(false);
        btns[i] = gimic1MC->child("_btn" + n);
        main.myClickManager->addEventListener(btns[i], [this](rt::PointerEvent& e) { onKey(e); });
        // The index stored with the button is what onKey reads back to know which counter to step.
        main.myClickManager->setKey(btns[i], i);
    }
    target = gimic1MC->child("_target");
    pickBtn = gimic2MC->child("_pickBtn");
    main.myClickManager->addEventListener(pickBtn, [this](rt::PointerEvent& e) { onPick(e); });
}

// Zeroes the counters only: itemSetFlg and pickedFlg keep their values, so an item already placed
// still shows in the target.
void TestHako::restartStep(bool _isHierarchy) {
    HAKO_BASE::restartStep(_isHierarchy);
    values.fill(0);
    showValues();
    setIsClickable(true);
}

void TestHako::showValues() {
    // Frames count from 1, so value 0 shows frame 1 and value 3 frame 4.
    for (int i = 0; i < KEY_MAX; ++i) outputs[i]->gotoAndStop(values[i] + 1);
    target->gotoAndStop(itemSetFlg ? 2 : 1);
}

void TestHako::onKey(rt::PointerEvent& e) {
    if (!isClickable() || hakoStat != 1) return;
    const int key = main.myClickManager->getKey(e);
    if (key < 0 || key >= KEY_MAX) return;
    main.soundMaster->playSE("SE_INPUT");
    // Wraps after the top value: 3 + 1 = 4, and 4 % 4 = 0. From zero, the answer takes two taps on
    // the first key and one on the second.
    values[key] = (values[key] + 1) % VALUE_MAX;
    showValues();
    completeInput();
}

void TestHako::onPick(rt::PointerEvent&) {
    if (!isClickable() || hakoStat != 2 || pickedFlg) return;
    pickedFlg = true;
    pickBtn->setVisible(false);
    // The item is handed over through this flag; pickedFlg keeps a second tap from setting it
    // again.
    itemGetFlg = PICK_ITEM;
}

bool TestHako::check() {
    return itemSetFlg && values == ANSWER;
}

void TestHako::completeInput() {
    if (check()) setCheckDelay();
}

// An object's x and y are in its parent's space, so they are converted to stage space before the
// comparison with the target's bounds.
bool TestHako::onTarget(const rt::DisplayObject& dragged) const {
    const rt::Point p = dragged.parent()
                            ? dragged.parent()->localToGlobal({dragged.x(), dragged.y()})
                            : rt::Point{dragged.x(), dragged.y()};
    return target->getBounds(nullptr).contains(p);
}

// Returns true only when the item is taken; a wrong item, a second drop or a miss changes nothing.
bool TestHako::dropItem(int no, const rt::DisplayObject& dragged) {
    if (!isClickable() || hakoStat != 1 || itemSetFlg || no != TARGET_ITEM) return false;
    if (!onTarget(dragged)) return false;
    itemSetFlg = true;
    main.soundMaster->playSE("SE_INPUT");
    showValues();
    completeInput();
    return true;
}

bool TestHako::hitTestMC(SwipeItemMC& mc) {
    // The box's own target is tried first; the base sees the item only if it was not taken here.
    return dropItem(mc.getItemNo(), mc) || HAKO_BASE::hitTestMC(mc);
}

void TestHako::_remove() {
    outputs = {};
    btns = {};
    target.reset();
    pickBtn.reset();
    HAKO_BASE::_remove();
}

}  // namespace zemdo::test
