#pragma once
// Posts an owner's events to the loop's I/O queue, so they arrive between ticks. Work still
// queued when the owner (and with it this object) is gone, or after cancelPending(), is skipped.

#include <functional>
#include <memory>

#include "runtime/core/EventLoop.h"

namespace rt {

class DeferredEvents {
public:
    explicit DeferredEvents(EventLoop& loop) : loop_(&loop) {}
    DeferredEvents(const DeferredEvents&) = delete;
    DeferredEvents& operator=(const DeferredEvents&) = delete;

    void post(std::function<void()> fn) {
        std::weak_ptr<int> alive = alive_;
        loop_->postIo([alive, fn = std::move(fn)] {
            if (alive.lock()) fn();
        });
    }
    void cancelPending() { alive_ = std::make_shared<int>(0); }
    EventLoop& loop() const { return *loop_; }

private:
    EventLoop* loop_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace rt
