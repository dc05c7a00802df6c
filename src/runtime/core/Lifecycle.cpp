/*
 * Queues each platform event as an input task that traces a line and emits the matching signal,
 * updating active_ first for activation changes.
 */
#include "runtime/core/Lifecycle.h"

#include "runtime/core/Log.h"

namespace rt {

void Lifecycle::post(void (*fn)(Lifecycle&)) {
    // The weak pointer lets the task detect a destroyed lifecycle before it touches this.
    loop_->postInput([this, alive = std::weak_ptr<int>(alive_), fn] {
        if (alive.lock()) fn(*this);
    });
}

void Lifecycle::postActivate() {
    post([](Lifecycle& l) {
        l.active_ = true;
        trace("lifecycle activate");
        l.activated.emit();
    });
}

void Lifecycle::postDeactivate() {
    post([](Lifecycle& l) {
        l.active_ = false;
        trace("lifecycle deactivate");
        l.deactivated.emit();
    });
}

void Lifecycle::postExiting() {
    post([](Lifecycle& l) {
        trace("lifecycle exiting");
        l.exiting.emit();
    });
}

}  // namespace rt
