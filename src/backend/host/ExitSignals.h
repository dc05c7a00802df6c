#pragma once
// SIGTERM and SIGINT end a run as a window's close does: at the loop's next delivery the
// lifecycle's exiting is posted, and once its handlers have run the loop exits with 128 plus the
// signal's number. The handler only notes the signal; everything else runs on the loop's thread.
// A second signal while that is under way ends the process at once (the default action is back).
// One watcher at a time; it restores the previous handlers when it goes.

#include <csignal>

#include "runtime/core/EventLoop.h"
#include "runtime/core/Lifecycle.h"

namespace rt::host {

class ExitSignals : public IoSource {
public:
    ExitSignals(EventLoop& loop, Lifecycle& lifecycle);
    ~ExitSignals() override;
    ExitSignals(const ExitSignals&) = delete;
    ExitSignals& operator=(const ExitSignals&) = delete;

    void poll() override;
    bool busy() const override { return false; }

    // The signal taken over, or 0.
    int caught() const { return handled_; }

private:
    EventLoop& loop_;
    Lifecycle& lifecycle_;
    struct sigaction oldTerm_ {};
    struct sigaction oldInt_ {};
    int handled_ = 0;
};

}  // namespace rt::host
