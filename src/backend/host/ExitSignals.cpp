#include "backend/host/ExitSignals.h"

#include <string>

#include "runtime/core/Log.h"

namespace rt::host {
namespace {

volatile std::sig_atomic_t g_signal = 0;

extern "C" void noteSignal(int signo) {
    g_signal = signo;
}

}  // namespace

ExitSignals::ExitSignals(EventLoop& loop, Lifecycle& lifecycle)
    : loop_(loop), lifecycle_(lifecycle) {
    g_signal = 0;
    struct sigaction action {};
    action.sa_handler = &noteSignal;
    sigemptyset(&action.sa_mask);
    // The default action comes back with the first signal: a second one ends the process.
    action.sa_flags = SA_RESETHAND;
    sigaction(SIGTERM, &action, &oldTerm_);
    sigaction(SIGINT, &action, &oldInt_);
    loop_.addIoSource(this);
}

ExitSignals::~ExitSignals() {
    loop_.removeIoSource(this);
    sigaction(SIGTERM, &oldTerm_, nullptr);
    sigaction(SIGINT, &oldInt_, nullptr);
}

void ExitSignals::poll() {
    if (handled_ != 0 || g_signal == 0) return;
    handled_ = g_signal;
    trace("signal " + std::to_string(handled_));
    lifecycle_.postExiting();
    // Queued after the exiting event, so its handlers have run when the loop is asked to stop.
    const int code = 128 + handled_;
    EventLoop* loop = &loop_;
    loop_.postInput([loop, code] { loop->requestExit(code); });
}

}  // namespace rt::host
