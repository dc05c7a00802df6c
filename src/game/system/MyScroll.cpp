// Sections: construction · measuring and position · per tick · scroll bar · teardown ·
//           pointer handlers

#include "game/system/MyScroll.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "game/system/DepthManager.h"
#include "game/system/DummyShape.h"
#include "game/system/IFScene.h"
#include "runtime/display/Clip.h"
#include "runtime/display/Stage.h"

namespace zemdo {

using rt::PointerEventType;

// ------------------------------------------------------------------------------ construction

MyScroll::MyScroll(std::shared_ptr<rt::Clip> target, std::shared_ptr<MyClickManager> clicks)
    : TargetContainer(std::move(target)), clicks_(std::move(clicks)) {
    if (!TargetContainer) throw std::invalid_argument("MyScroll needs a content clip");
    // The handlers capture this object, so each listener added here or later has to be removed in
    // _remove() before the object goes.
    listen(*TargetContainer, true);
    attachToScreen();
    checkMySize();
}

// A content built before it is under its screen (a dialog placed in a screen's art) finds the
// screen and the stage at its first press, before the release that must end it.
void MyScroll::attachToScreen() {
    if (!TargetContainer) return;
    // An expired pointer means either not found yet or destroyed since, so calling this again is
    // harmless while both are known, and a lost screen or stage is looked up anew.
    if (screen_.expired()) {
        for (rt::Container* p = TargetContainer->parent(); p; p = p->parent()) {
            if (dynamic_cast<IFScene*>(p)) {
                screen_ = p->shared_from_this();
                break;
            }
        }
        if (auto s = screen_.lock()) {
            // The screen listens too, so a finger that has slid off the content still ends the
            // drag when it lifts.
            s->addEventListener(PointerEventType::Release, this,
                                [this](rt::PointerEvent&) { _noTouch(); });
            s->addEventListener(PointerEventType::RollOut, this,
                                [this](rt::PointerEvent&) { _noTouch(); });
        }
    }
    if (stage_.expired()) {
        if (auto st = TargetContainer->stage()) {
            stage_ = st;
            st->addEventListener(PointerEventType::LeaveStage, this,
                                 [this](rt::PointerEvent&) { _mouseLeave(); });
        }
    }
}

MyScroll::~MyScroll() {
    // Works after an explicit _remove() as well: by then the content pointer is null and the lists
    // are empty.
    _remove();
}

void MyScroll::listen(rt::DisplayObject& obj, bool move) {
    if (move) {
        obj.addEventListener(PointerEventType::Move, this,
                             [this](rt::PointerEvent& e) { _move(e); });
    }
    obj.addEventListener(PointerEventType::Press, this,
                         [this](rt::PointerEvent& e) { _tapDown(e); });
    obj.addEventListener(PointerEventType::Release, this,
                         [this](rt::PointerEvent&) { _noTouch(); });
    obj.addEventListener(PointerEventType::RollOut, this,
                         [this](rt::PointerEvent&) { _noTouch(); });
}

void MyScroll::unlisten(rt::DisplayObject& obj) {
    for (auto t : {PointerEventType::Move, PointerEventType::Press, PointerEventType::Release,
                   PointerEventType::RollOut, PointerEventType::LeaveStage})
        obj.removeEventListener(t, this);
}

void MyScroll::addRegistHandler(const std::shared_ptr<rt::DisplayObject>& obj) {
    if (!obj) return;
    // If one object fed the handlers twice, the second _move() for the same event would find no
    // distance left and set the inertia to 0.
    for (const auto& h : handlers)
        if (h.lock() == obj) return;
    handlers.push_back(obj);
    listen(*obj, true);
}

// ------------------------------------------------------------------- measuring and position

void MyScroll::checkMySize() {
    if (!TargetContainer) return;
    rt::Clip& t = *TargetContainer;
    // The old hit area goes before measuring, so that it cannot add to the content's bounds.
    if (tgHitArea) tgHitArea->_remove();
    const rt::Rect own = t.getBounds(&t);
    tgHitArea = std::make_shared<DummyShape>();
    tgHitArea->_start(t, own.x, own.y, own.width, std::max(own.height, MIN_HIT_SIZE), 0);
    isMinimum = own.height < MIN_HIT_SIZE;

    const rt::DisplayObject* space = t.parent();
    const rt::Rect pb = t.getBounds(space);
    const double y = t.y();
    // Distances from the content's origin to its top and bottom edges. With a mask from 100 to 500
    // and content 1000 high with its top at its origin, they are 0 and 1000: MIN_Y is 500 - 1000 =
    // -500, MAX_Y is 100 and DISTANCE is 600.
    const double overH = std::abs(pb.top() - y);
    const double underH = std::abs(pb.bottom() - y);
    if (const auto& mask = t.mask()) {
        const rt::Rect mb = mask->getBounds(space);
        VIEW_AREA_MIN_Y = mb.top();
        VIEW_AREA_MAX_Y = mb.bottom();
        MIN_Y = mb.bottom() - underH;
        MAX_Y = mb.top() + overH;
    } else {
        // Without a mask the range is built around the present position: at y 50 with 0 above and
        // 200 below, it runs from -150 to 50.
        MIN_Y = y - underH;
        MAX_Y = y + overH;
    }
    // Content shorter than its window gives a reversed range: 200 high in the mask from 100 to
    // 500, it would be 300 to 100. Both ends become the present y, so a drag is pulled back to
    // where the content stood.
    if (MAX_Y < MIN_Y) MIN_Y = MAX_Y = y;
    DISTANCE = MAX_Y - MIN_Y;
}

double MyScroll::percentOf(double y) const {
    // Not clamped: content dragged past an end reads below 0 or above 1. The test avoids dividing
    // by a zero range.
    return DISTANCE == 0 ? 0 : (y - MIN_Y) / DISTANCE;
}

void MyScroll::OrderDepth(double percents) {
    if (!TargetContainer) return;
    // In a range from -500 to 100, 0.5 puts the content at -200. Inertia still running is left
    // alone and goes on from there.
    TargetContainer->setY(MIN_Y + DISTANCE * percents);
    if (depth_) depth_->synchroDepth(percents);
}

double MyScroll::getNowPercent() const {
    if (!TargetContainer) return 0;
    return std::clamp(percentOf(TargetContainer->y()), 0.0, 1.0);
}

bool MyScroll::isMoving() const {
    return std::abs(loopMovementY) > 5 || std::abs(movementY) > 5;
}

// ---------------------------------------------------------------------------------- per tick

void MyScroll::play_loop() {
    if (!startFlg || !TargetContainer) return;
    rt::Clip& t = *TargetContainer;
    // Starts the pull back from past an end, replacing the inertia left from the drag. zeroFlg
    // names the end: 1 for MIN_Y, 2 for MAX_Y. At 80 px past MAX_Y the pull is -10, and the decay
    // below makes the first step -9.2.
    if (mouseDownFlg == 0 && zeroFlg == 0) {
        if (t.y() < MIN_Y) {
            loopMovementY = (MIN_Y - t.y()) / 8;
            zeroFlg = 1;
        } else if (t.y() > MAX_Y) {
            loopMovementY = (MAX_Y - t.y()) / 8;
            zeroFlg = 2;
        }
    }
    if (mouseDownFlg == 0 && loopMovementY != 0) {
        loopMovementY *= 0.92;
        // When the last drag step was under 1 px, the flag is dropped at once, and the next tick
        // works out a new pull from the distance that remains.
        if (std::trunc(movementY) == 0) {
            movementY = 0;
            zeroFlg = 0;
        }
        // Multiplying by 0.92 would never reach 0 by itself. A speed of 20 falls under this limit
        // on the 56th tick.
        if (loopMovementY > -0.2 && loopMovementY < 0.2) {
            loopMovementY = 0;
            zeroFlg = 0;
        }
        t.setY(t.y() + loopMovementY);
        // A pull that reaches or crosses its end lands exactly on it. Plain inertia is not held
        // here: it may run past an end, and the next tick then starts the pull.
        if (zeroFlg == 2 && t.y() <= MAX_Y) {
            t.setY(MAX_Y);
            loopMovementY = 0;
            zeroFlg = 0;
        } else if (zeroFlg == 1 && t.y() >= MIN_Y) {
            t.setY(MIN_Y);
            loopMovementY = 0;
            zeroFlg = 0;
        }
    }
    _visibleCheck();
    // The bar is updated each running tick, during drags too, and gets the unclamped percent.
    if (depth_) depth_->synchroDepth(percentOf(t.y()));
}

void MyScroll::_visibleCheck() {
    rt::Clip& t = *TargetContainer;
    // Child visibility is worked out again only after the content has moved, and only when a mask
    // has given a window.
    if (t.y() == TargetMementoY || (!VIEW_AREA_MIN_Y && !VIEW_AREA_MAX_Y)) return;
    TargetMementoY = t.y();
    // The list is kept between moves and rebuilt when its size differs from the child count less
    // one. Its weak pointers let a child that has been destroyed be skipped.
    if (static_cast<int>(containsMcs.size()) != t.numChildren() - 1) {
        containsMcs.clear();
        for (const auto& c : t.children())
            if (auto clip = std::dynamic_pointer_cast<rt::Clip>(c)) containsMcs.push_back(clip);
    }
    const double top = VIEW_AREA_MIN_Y.value_or(0);
    const double bottom = VIEW_AREA_MAX_Y.value_or(0);
    for (const auto& w : containsMcs) {
        auto c = w.lock();
        if (!c) continue;
        // The content's y brings the child's position into the space the mask edges were measured
        // in.
        const double y = c->y() + t.y();
        const double h = c->height();
        // A margin of one child height is kept at both ends, since the origin may lie anywhere
        // within the child. For a window from 100 to 500 and a height of 50, children below 50 or
        // above 550 are hidden.
        c->setVisible(!(y + h < top || y - h > bottom));
    }
}

// ------------------------------------------------------------------------------- scroll bar

void MyScroll::toUseDepthMeter(std::shared_ptr<rt::Clip> sign,
                               std::shared_ptr<rt::Clip> depthEventArea,
                               std::shared_ptr<rt::Clip> depthUe,
                               std::shared_ptr<rt::Clip> depthShita) {
    if (!clicks_) throw std::logic_error("MyScroll: a scroll bar needs the click manager");
    // An earlier bar is taken down first, so at most one is attached.
    toEjectDepthMeter();
    depth_ =
        std::make_unique<DepthManager>(*this, std::move(sign), std::move(depthEventArea), clicks_);
    if (depthUe && depthShita) depth_->addUpDownBtn(std::move(depthUe), std::move(depthShita));
}

void MyScroll::toEjectDepthMeter() {
    if (!depth_) return;
    depth_->_remove();
    depth_.reset();
}

// ---------------------------------------------------------------------------------- teardown

void MyScroll::_remove() {
    if (tgHitArea) tgHitArea->_remove();
    tgHitArea.reset();
    mouseDownFlg = 0;
    movementY = loopMovementY = 0;
    zeroFlg = 0;
    TargetMementoY = 0;
    MIN_Y = MAX_Y = DISTANCE = 0;
    VIEW_AREA_MIN_Y.reset();
    VIEW_AREA_MAX_Y.reset();
    // The bar refers to this object, so it is taken down while the content is still set.
    toEjectDepthMeter();
    containsMcs.clear();
    // Unlistening needs the pointers, so it comes before they are released. Afterwards the null
    // content makes the other methods return early.
    if (TargetContainer) unlisten(*TargetContainer);
    if (auto st = stage_.lock()) unlisten(*st);
    if (auto s = screen_.lock()) unlisten(*s);
    for (const auto& h : handlers)
        if (auto o = h.lock()) unlisten(*o);
    handlers.clear();
    TargetContainer.reset();
    clicks_.reset();
    startFlg = false;
}

// -------------------------------------------------------------------------- pointer handlers

void MyScroll::_tapDown(const rt::PointerEvent& e) {
    // mouseDownFlg is 0 when up, 1 when pressed and 3 when dragging. One press can arrive through
    // several listened objects; the first one's point is kept.
    if (mouseDownFlg == 1) return;
    attachToScreen();
    // A press stops inertia and any pull, so the content halts under the finger.
    zeroFlg = 0;
    movementY = 0;
    loopMovementY = 0;
    click_Y = def_click_Y = e.stageY();
    mouseDownFlg = 1;
}

// The move that starts a drag catches up with the whole distance from the press point.
void MyScroll::_move(const rt::PointerEvent& e) {
    if (!TargetContainer) return;
    if (mouseDownFlg == 1) {
        // The distance is cut to whole pixels: 10.9 still counts as 10 and waits, 11 starts the
        // drag.
        if (std::abs(std::trunc(e.stageY() - click_Y)) <= 10) return;
        mouseDownFlg = 3;
    }
    if (mouseDownFlg != 3) return;
    // Positive when the finger moves up: from 300 to 280 it is 20, the content goes up by 20, and
    // -20 is kept as the speed that play_loop() uses after release.
    movementY = click_Y - e.stageY();
    TargetContainer->setY(TargetContainer->y() - movementY);
    click_Y = def_click_Y = e.stageY();
    if (zeroFlg == 0) loopMovementY = -movementY;
}

}  // namespace zemdo
