#pragma once
// The one registry of touch handlers: one record per display object with five slots (press,
// release, drag, roll-out, roll-over), integer keys, a click switch and a press brightness.
//
// - Handlers run from a one-shot timer of 1 ms started at the pointer event, never inside the
//   event's dispatch; the drag handler is polled once per tick instead.
// - Handlers latch one code a tick, so calls for events a tick apart stay a tick apart: a call
//   whose event came after a tick, due while the call of an earlier event has run since the last
//   tick (on a real clock a press's call can come late, after its tick), waits with the calls
//   behind it for the next tick, then runs 1 ms after it.
// - A deferred handler never runs when its object was released, removed from the registry or
//   cleared by removeEventListenerAll before the timer fired.
// - A second registration for a filled slot is refused; the first handler stays.
// - A pressed object is darkened by its press brightness until release or roll-out; the
//   application object, screens and objects with a drag handler never are.
// - Teardown by subtree: removeEventListenerAll(target).
// The registry holds its objects weakly; records of discarded objects are dropped.
// Held by std::shared_ptr (the pointer paths reach it weakly).
//
// Sections: construction · registrations · keys and settings · queries · teardown ·
//           pointer paths · drag polling

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "game/system/MyClick.h"
#include "runtime/display/Geometry.h"
#include "runtime/input/PointerEvent.h"

namespace rt {
class DisplayObject;
class EventLoop;
class Stage;
}  // namespace rt

namespace zemdo {

class IFScene;

class MyClickManager : public std::enable_shared_from_this<MyClickManager> {
public:
    using Handler = MyClick::Handler;
    using Obj = std::shared_ptr<rt::DisplayObject>;

    // --- construction
    // `app` is the application object, never darkened; compared by identity only (it lives for
    // the whole run, and may be under construction here). Runs on rt::EventLoop::current().
    explicit MyClickManager(double commonDownMeido = 0, const rt::DisplayObject* app = nullptr);
    ~MyClickManager();
    MyClickManager(const MyClickManager&) = delete;
    MyClickManager& operator=(const MyClickManager&) = delete;

    // --- registrations (each finds or makes the object's record)
    // A click: release over the object after a press on it.
    void addEventListener(const Obj& obj, Handler func1);
    // As addEventListener, and the clip shows frame 2 while pressed, frame 1 otherwise.
    void addEventListener2(const Obj& obj, Handler func1);
    void addEventListenerDown(const Obj& obj, Handler func1);
    void addEventListenerDownUp(const Obj& obj, Handler func1, Handler func2);
    // Every release over the object, whether or not the press began on it.
    void addEventListenerUP(const Obj& obj, Handler func1);
    // Polled once per tick while pressed and off the press point.
    void addEventListenerMove(const Obj& obj, Handler func1);
    // A roll-out while pressed, on objects that also have a press or release flag.
    void addEventListenerOut(const Obj& obj, Handler func1);
    void addEventListenerOver(const Obj& obj, Handler func1);

    // --- keys and settings
    void setKey(const Obj& obj, int key);
    void setKeySUB(const Obj& obj, int key);
    // The key of the event's target (the innermost touchable object); 0 without a record.
    int getKey(const rt::PointerEvent& event) const;
    int getKeySUB(const rt::PointerEvent& event) const;
    void setDownMeido(const Obj& obj, double meido);
    // Applied at once.
    void setDefaultMeido(const Obj& obj, double meido);
    void setClickFlg(const Obj& obj, bool clickFlg);
    // Empty for an object without a record.
    std::optional<bool> getClickFlg(const Obj& obj) const;
    double commonDownMeido() const { return commonDownMeido_; }

    // --- queries
    // Pressed, and the pointer lies on the object's drawn shape.
    bool is_down(const Obj& obj) const;
    // The first pressed object the pointer no longer lies on; null when none.
    Obj searchUpErrorMC() const;
    // Ends a press without calling anything; false when it was not pressed.
    bool downCancel(const Obj& obj);
    bool hitCheck(const Obj& obj) const { return find(obj.get()) != nullptr; }
    void searchDownMC() const {}
    // The pointer's last stage position the registry saw.
    rt::Point pointer() const { return pointer_; }

    // --- teardown
    void removeEventListener(const Obj& obj);
    // Empties the target's own record (it keeps its key) and drops every record below it.
    void removeEventListenerAll(const rt::DisplayObject& target);
    void removeEventListenerAll(const Obj& target) {
        if (target) removeEventListenerAll(*target);
    }
    // Stops every drag poll; pressed marks stay.
    void moveTimerStopAll();

private:
    using Rec = std::shared_ptr<MyClick>;

    Rec find(const rt::DisplayObject* obj) const;
    Rec record(const Obj& obj);
    void prune();
    void requireHandler(const Handler& fn, const char* where) const;
    // Press path, click-release path and roll-out: attached by the press, click and drag
    // registrations.
    void attachPressPaths(const Rec& r, const Obj& obj);
    void attachPlainRelease(const Rec& r, const Obj& obj);
    void attachRollOut(const Rec& r, const Obj& obj);
    void attachRollOver(const Rec& r, const Obj& obj);
    void clear(MyClick& r);

    // --- pointer paths
    void onPress(const Rec& r, rt::PointerEvent& e);
    void onClickRelease(const Rec& r, rt::PointerEvent& e);
    void onPlainRelease(const Rec& r, rt::PointerEvent& e);
    void onRollOut(const Rec& r, rt::PointerEvent& e);
    void onRollOver(const Rec& r, rt::PointerEvent& e);
    void defer(const Rec& r, const Handler& fn, const rt::PointerEvent& e);
    struct Call {
        std::weak_ptr<MyClick> rec;
        Handler fn;
        rt::PointerEvent ev;
        std::uint64_t generation = 0;
        std::uint64_t eventTick = 0;  // the loop's tick count when the event came
    };
    void runDeferred(Call call);
    void showFrame(const MyClick& r, int frame) const;
    void track(const rt::DisplayObject& obj);

    // --- drag polling
    void startPolling(const Rec& r);
    void stopPolling(MyClick& r);
    void poll(const Rec& r);

    double commonDownMeido_;
    const rt::DisplayObject* app_;
    rt::EventLoop* loop_;
    std::vector<Rec> myClickArr;  // in registration order
    // The same records by their object's address; a record found there counts only while its
    // object lives (a discarded object's address may come back).
    std::unordered_map<const rt::DisplayObject*, Rec> byObject_;
    std::weak_ptr<rt::Stage> tracked_;
    rt::Point pointer_;
    std::vector<Call> held_;  // calls waiting for the next tick, in event order
    bool heldListening_ = false;
    std::uint64_t lastRunTick_ = 0;       // the tick count when a deferred call last ran
    std::uint64_t lastRunEventTick_ = 0;  // and the tick count of that call's event
    bool ranAny_ = false;
};

}  // namespace zemdo
