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

}  // namespace zemdo::test
