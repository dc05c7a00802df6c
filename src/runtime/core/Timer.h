#pragma once
// A one-shot timer on the event loop: start, stop, reset, running, a delay that can change.
// Destroying the timer cancels it; the handler runs between ticks.

#include <functional>

#include "runtime/core/EventLoop.h"

namespace rt {

class Timer {
public:
    Timer(EventLoop& loop, double delayMs) : loop_(&loop), delay_(delayMs) {}
    ~Timer() { stop(); }
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    std::function<void()> onTimer;

    // Starting a running timer does nothing.
    void start();
    void stop();
    // Stops and forgets that the timer fired (ready to start again).
    void reset() {
        stop();
        fired_ = false;
    }
    bool running() const { return id_ != 0; }
    bool fired() const { return fired_; }
    double delay() const { return delay_; }
    // A running timer restarts with the new delay, counted from now.
    void setDelay(double ms);

private:
    EventLoop* loop_;
    double delay_;
    EventLoop::TimerId id_ = 0;
    bool fired_ = false;
};

}  // namespace rt
