#pragma once
// A pointer event of the primary touch, dispatched to display objects.
//
// Press, release, click and move bubble from the target up to the stage; roll-over, roll-out
// and "left the stage" go to one object only. localX/localY are in the space of the
// currentTarget (the object whose listeners run now); stageX/stageY in stage space.

#include <memory>

namespace rt {

class DisplayObject;

enum class PointerEventType { Press, Release, Click, Move, RollOver, RollOut, LeaveStage };

const char* pointerEventTypeName(PointerEventType type);

class PointerEvent {
public:
    PointerEvent(PointerEventType type, bool bubbles, double stageX, double stageY)
        : type_(type), bubbles_(bubbles), stageX_(stageX), stageY_(stageY) {}

    PointerEventType type() const { return type_; }
    bool bubbles() const { return bubbles_; }

    // Weak: an event kept by a handler never keeps its objects alive.
    std::shared_ptr<DisplayObject> target() const { return target_.lock(); }
    std::shared_ptr<DisplayObject> currentTarget() const { return currentTarget_.lock(); }

    double stageX() const { return stageX_; }
    double stageY() const { return stageY_; }
    double localX() const { return localX_; }
    double localY() const { return localY_; }
    // Moves the event's point: stageX/stageY follow from the currentTarget's space.
    void setLocalX(double x);
    void setLocalY(double y);

    // Listeners of the current object still run; no object further up is reached.
    void stopPropagation() { stopped_ = true; }
    bool propagationStopped() const { return stopped_; }

    // --- used by the dispatcher
    void setTarget(const std::shared_ptr<DisplayObject>& t) { target_ = t; }
    // Sets the currentTarget and recomputes localX/localY in its space.
    void setCurrentTarget(const std::shared_ptr<DisplayObject>& t);

private:
    void updateStage();

    PointerEventType type_;
    bool bubbles_;
    double stageX_;
    double stageY_;
    double localX_ = 0;
    double localY_ = 0;
    bool stopped_ = false;
    std::weak_ptr<DisplayObject> target_;
    std::weak_ptr<DisplayObject> currentTarget_;
};

}  // namespace rt
