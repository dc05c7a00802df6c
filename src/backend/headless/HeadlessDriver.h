#pragma once
// Drives a host's loop on its virtual clock: each turn moves time by one tick interval
// (1000/fps ms; 1000/24 while the frame rate is 0), delivers between-tick work in one pass,
// then ticks, unless the delivery asked the loop to exit. The time of turn n is the time of the
// last rate change plus whole intervals.
// The trace of the run is kept as stable text lines "<turn> <event>".

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "backend/host/Host.h"

namespace rt::headless {

class HeadlessDriver {
public:
    explicit HeadlessDriver(host::Host& host);
    ~HeadlessDriver();
    HeadlessDriver(const HeadlessDriver&) = delete;
    HeadlessDriver& operator=(const HeadlessDriver&) = delete;

    // One turn; returns false once the loop has been asked to exit.
    bool step();
    std::uint64_t turn() const { return turn_; }
    host::Host& host() { return host_; }

    // Trace lines so far; each is also written to `out` when set.
    const std::vector<std::string>& traceLines() const { return lines_; }
    void setTraceStream(std::ostream* out) { out_ = out; }
    // Runs after every turn (snapshots at chosen ticks).
    void setAfterTurn(std::function<void()> fn) { afterTurn_ = std::move(fn); }

private:
    host::Host& host_;
    std::uint64_t turn_ = 0;
    std::uint64_t anchorTurn_ = 0;  // the turn before the rate last changed
    double anchorMs_ = 0;
    double anchorFps_ = 0;
    std::vector<std::string> lines_;
    std::ostream* out_ = nullptr;
    std::function<void()> afterTurn_;
};

}  // namespace rt::headless
