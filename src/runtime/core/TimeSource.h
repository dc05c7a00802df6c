#pragma once
// Where the event loop reads its time: milliseconds since start, virtual or from the wall.

#include <chrono>
#include <cmath>

namespace rt {

class TimeSource {
public:
    virtual ~TimeSource() = default;
    virtual double nowMs() const = 0;
    virtual bool isVirtual() const = 0;
};

// Headless time: moves only when the driver moves it, so a run is deterministic. It is kept in
// whole microseconds, so sums of times land on the same value however they are added up (a turn
// at 1000 ms and a timer set at 0 for 1000 ms read the same time).
class VirtualTime final : public TimeSource {
public:
    double nowMs() const override { return now_; }
    bool isVirtual() const override { return true; }
    // Never moves backwards.
    void set(double ms) {
        ms = snap(ms);
        if (ms > now_) now_ = ms;
    }
    // The nearest whole microsecond (infinity and NaN as they are).
    static double snap(double ms) { return std::round(ms * 1000.0) / 1000.0; }

private:
    double now_ = 0;
};

class SteadyTime final : public TimeSource {
public:
    double nowMs() const override {
        return std::chrono::duration<double, std::milli>(Clock::now() - start_).count();
    }
    bool isVirtual() const override { return false; }

private:
    using Clock = std::chrono::steady_clock;
    Clock::time_point start_ = Clock::now();
};

}  // namespace rt
