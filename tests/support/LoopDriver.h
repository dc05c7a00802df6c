#pragma once
// Drives an event loop in tests that wait on real I/O.

#include <chrono>
#include <functional>

#include "runtime/core/EventLoop.h"

namespace zemdo::test {

// Turns the loop (deliver, then a tick) until done() holds, waiting on its I/O sources between
// turns. Gives up after `bound` of real time; answers whether done() held.
bool runUntil(rt::EventLoop& loop, const std::function<bool()>& done,
              std::chrono::milliseconds bound = std::chrono::seconds(20));

// Moves the loop's clock `ms` forward in steps of `step` (no ticks), delivering what falls due
// and then turning the loop until settled() holds (at most `bound` of real time per step), so
// that each request sent on the way is answered before the clock moves on.
void walk(rt::EventLoop& loop, double ms, double step, const std::function<bool()>& settled,
          std::chrono::milliseconds bound = std::chrono::seconds(2));

}  // namespace zemdo::test
