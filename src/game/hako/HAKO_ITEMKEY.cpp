/*
 * Opens a box by a dropped item instead of taps: hitTestMC passes the item's number and drop point
 * to dropItem, which sets keyOpenFlg and starts the clear sequence itself.
 */
#include "game/hako/HAKO_ITEMKEY.h"

#include <stdexcept>

#include "game/hako/HakoParts.h"
#include "game/mc/SwipeItemMC.h"

namespace zemdo {

const std::vector<HAKO_ITEMKEY::Row>& HAKO_ITEMKEY::rows() {
    static const std::vector<Row> table{
        {"AIKAGI", false, ""},
        {"XMAS", true, "SE_INPUT_METAL"},
    };
    return table;
}

const HAKO_ITEMKEY::Row& HAKO_ITEMKEY::row(const std::string& tag) {
    for (const auto& r : rows())
        if (r.tag == tag) return r;
    throw std::invalid_argument("no item-key box " + tag);
}

HAKO_ITEMKEY::HAKO_ITEMKEY(const Row& r) : HAKO_BASE("hako.HAKO_" + r.tag), spec(r) {
    bindPlacedClips(false);
    dummy = _gimic1MC->child("_dummy");
}

void HAKO_ITEMKEY::restartStep(bool _isHierarchy) {
    HAKO_BASE::restartStep(_isHierarchy);
    setIsClickable(true);
    keyOpenFlg = false;
    // init puts view 1 back on frame 1, so a restart also takes the key out of the lock.
    init();
}

void HAKO_ITEMKEY::init() {
    HAKO_BASE::init();
    if (spec.keyFrame && _gimic1MC) _gimic1MC->gotoAndStop(1);
}

void HAKO_ITEMKEY::onHako1(rt::PointerEvent* e) {
    HAKO_BASE::onHako1(e);
    if (resetBtn) resetBtn->setVisible(false);
}

// Whatever the lock does not take goes on to the base class.
bool HAKO_ITEMKEY::hitTestMC(SwipeItemMC& mc) {
    if (dropItem(mc.getItemNo(), hakoparts::dropPoint(mc))) return true;
    return HAKO_BASE::hitTestMC(mc);
}

bool HAKO_ITEMKEY::dropItem(int no, rt::Point stagePoint) {
    // A drop is refused unless view 1 is open, taps are allowed and the item is the key; dummy is
    // null after _remove.
    if (hakoStat != 1 || !isClickable() || no != KEY_ITEM || !dummy) return false;
    if (!hakoparts::within(*dummy, stagePoint)) return false;
    keyOpenFlg = true;
    gimicClearDelay();
    if (spec.keyFrame) _gimic1MC->gotoAndStop(2);
    if (!spec.sound.empty()) hakoparts::playSE(main, spec.sound);
    return true;
}

void HAKO_ITEMKEY::_remove() {
    dummy.reset();
    HAKO_BASE::_remove();
}

}  // namespace zemdo
