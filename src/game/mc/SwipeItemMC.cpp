/*
 * Carries the dragged item's picture, its tag and number, and the slot it came from. itemSet loads
 * these and stamps the time without showing the clip; useItemStart makes it visible, and upItemMC
 * hides and parks it again.
 */
#include "game/mc/SwipeItemMC.h"

#include "game/Main.h"
#include "game/lib/Tutility.h"
#include "game/mc/ItemMC.h"
#include "runtime/core/EventLoop.h"

namespace zemdo {

namespace {

double clockMs() {
    auto* loop = rt::EventLoop::current();
    // Without a running event loop the time is 0.
    return loop ? loop->now() : 0;
}

}  // namespace

void fitSwipeItemPicture(rt::DisplayObject& p, double limit) {
    p.setScaleX(1);
    p.setScaleY(1);
    // A 200 x 150 picture with limit 67 gets width 67, scale 0.335, and so height 50.25.
    if (p.width() > limit) {
        p.setWidth(limit);
        p.setScaleY(p.scaleX());
    } else if (p.height() > limit) {
        p.setHeight(limit);
        p.setScaleX(p.scaleY());
    }
}

SwipeItemMC::SwipeItemMC() : rt::Clip(SYMBOL), main(Main::instance()) {
    itemMC = child<ItemMC>("_itemMC");
    Tutility::toEnabled(*this, false);
}

void SwipeItemMC::itemSet(const std::string& _tag, int _no, int _waku) {
    stageTag = _tag;
    itemNo = _no;
    wakuNo = _waku;
    if (itemMC) {
        itemMC->setItemBmp(_tag, _no);
        itemMC->setVisible(true);
        fitSwipeItemPicture(*itemMC, SIZE_LIMIT);
    }
    touchTime = clockMs();
}

void SwipeItemMC::upItemMC() {
    setVisible(false);
    setX(OFF_STAGE_X);
    itemStat = 0;
    touchTime = 0;
}

void SwipeItemMC::useItemStart() {
    itemStat = 1;
    setVisible(true);
}

// True for less than 100 ms after itemSet; upItemMC sets the stamp back to 0, so the difference is
// then the whole clock value.
bool SwipeItemMC::touchTimeSa() const {
    return clockMs() - touchTime < 100;
}

void SwipeItemMC::_remove() {
    if (itemMC) itemMC->_remove();
    itemMC.reset();
    removeChildren();
}

}  // namespace zemdo
