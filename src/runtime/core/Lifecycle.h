#pragma once
// The application's lifecycle as the platform reports it: activate (focus gained, resumed),
// deactivate (focus lost, suspended) and exiting. Backends raise the events through the loop's
// input queue, so handlers run between ticks.

#include <memory>

#include "runtime/core/EventLoop.h"
#include "runtime/core/Signal.h"

namespace rt {

class Lifecycle {
public:
    explicit Lifecycle(EventLoop& loop) : loop_(&loop) {}

    Signal<> activated;
    Signal<> deactivated;
    Signal<> exiting;

    // Queue an event for the next turn (backends and play scripts call these).
    void postActivate();
    void postDeactivate();
    void postExiting();

    // Ends the application: the loop stops after the current turn.
    void exit(int code = 0) { loop_->requestExit(code); }

    bool active() const { return active_; }

private:
    // Queues fn on the input queue; it is dropped if this lifecycle is gone by then.
    void post(void (*fn)(Lifecycle&));

    EventLoop* loop_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
    bool active_ = true;
};

}  // namespace rt
