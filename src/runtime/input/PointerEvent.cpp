/*
 * Names the pointer event types and keeps an event's local and stage coordinates in step. Changing
 * the current target derives local from stage; changing a local coordinate derives stage from
 * local.
 */
#include "runtime/input/PointerEvent.h"

#include "runtime/display/DisplayObject.h"

namespace rt {

const char* pointerEventTypeName(PointerEventType type) {
    switch (type) {
        case PointerEventType::Press:
            return "press";
        case PointerEventType::Release:
            return "release";
        case PointerEventType::Click:
            return "click";
        case PointerEventType::Move:
            return "move";
        case PointerEventType::RollOver:
            return "rollOver";
        case PointerEventType::RollOut:
            return "rollOut";
        case PointerEventType::LeaveStage:
            return "leaveStage";
    }
    // Reached only by a value outside the enumerators.
    return "?";
}

void PointerEvent::setLocalX(double x) {
    localX_ = x;
    updateStage();
}

void PointerEvent::setLocalY(double y) {
    localY_ = y;
    updateStage();
}

void PointerEvent::updateStage() {
    auto ct = currentTarget_.lock();
    // Without a live current target, local and stage space count as the same.
    Point g = ct ? ct->localToGlobal({localX_, localY_}) : Point{localX_, localY_};
    stageX_ = g.x;
    stageY_ = g.y;
}

void PointerEvent::setCurrentTarget(const std::shared_ptr<DisplayObject>& t) {
    currentTarget_ = t;
    // The stage point stays fixed while the event climbs; only its local form changes.
    Point l = t ? t->globalToLocal({stageX_, stageY_}) : Point{stageX_, stageY_};
    localX_ = l.x;
    localY_ = l.y;
}

}  // namespace rt
