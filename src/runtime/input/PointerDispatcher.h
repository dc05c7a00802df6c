#pragma once
// Turns the primary touch into pointer events on the display tree.
//
// A backend feeds press / move / release / leave at stage coordinates; they are dispatched
// between ticks, in feed order. Handlers latch one code a tick, so a press and its release never
// fall between the same two ticks: a release fed in the turn of its press (a quick click) waits,
// with everything fed after it, for the first turn after a tick (at frame rate 0, for the next
// turn).
//
// Targeting: the innermost touchable object under the point, searched front to back.
//  - invisible objects and points a mask hides are not hit; alpha 0 still hits;
//  - a hit area replaces an object's own content and children as its touch area;
//  - mouseEnabled off: the object is not a target, but its area still counts for the nearest
//    enabled ancestor;
//  - mouseChildren off: hits on the children make the container itself the target;
//  - both off: the subtree is transparent, the point goes on to what lies below;
//  - nothing touchable: the stage is the target.
// Press, release, click and move bubble from the target up to the stage over the path taken
// when the event starts; an object released meanwhile is skipped. A click follows a release
// on the object that got the press.
// Roll-over / roll-out: the pointer is "over" the target and all its ancestors below the
// stage. When the target changes, each object left gets a roll-out (innermost first), then
// each object entered gets a roll-over (outermost first); they do not bubble. They are sent
// before the press, move or release that moved the pointer. The pointer stays over its last
// objects after a release, until it moves or leaves; leave rolls out of everything and sends
// "left the stage" to the stage.

#include <memory>

#include "runtime/core/EventLoop.h"
#include "runtime/display/DisplayObject.h"

namespace rt {

class Stage;

class PointerDispatcher {
public:
    PointerDispatcher(EventLoop& loop, const std::shared_ptr<Stage>& stage);
    ~PointerDispatcher();
    PointerDispatcher(const PointerDispatcher&) = delete;
    PointerDispatcher& operator=(const PointerDispatcher&) = delete;

    // --- backend feed (queued); a press while down and a release while up are ignored
    void press(double x, double y);
    void move(double x, double y);
    void release(double x, double y);
    void leave();

    bool isDown() const;

    // The target at a stage point by the rules above.
    static std::shared_ptr<DisplayObject> findTarget(Stage& stage, Point p);

private:
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace rt
