/*
 * Turns an event loop from test code under a real-time limit, with walk() calling runUntil() after
 * each clock step.
 */
#include "support/LoopDriver.h"

#include <thread>

namespace zemdo::test {

bool runUntil(rt::EventLoop& loop, const std::function<bool()>& done,
              std::chrono::milliseconds bound) {
    using Clock = std::chrono::steady_clock;
    const auto end = Clock::now() + bound;
    for (;;) {
        loop.deliver();
        if (done()) return true;
        loop.tick();
        if (done()) return true;
        // Checked after a full turn, so even a zero bound gives done() two chances.
        if (Clock::now() >= end) return false;
        if (loop.ioBusy())
            loop.waitIo(20);
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

void walk(rt::EventLoop& loop, double ms, double step, const std::function<bool()>& settled,
          std::chrono::milliseconds bound) {
    for (double passed = 0; passed < ms; passed += step) {
        loop.advanceTo(loop.now() + step);
        loop.deliver();
        // The answer is dropped: an unsettled step does not stop the walk.
        runUntil(loop, settled, bound);
    }
}

}  // namespace zemdo::test
