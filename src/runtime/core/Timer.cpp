#include "runtime/core/Timer.h"

namespace rt {

void Timer::start() {
    if (id_ != 0) return;
    id_ = loop_->schedule(delay_, [this] {
        id_ = 0;
        fired_ = true;
        if (onTimer) {
            auto fn = onTimer;  // the handler may destroy or restart this timer
            fn();
        }
    });
}

void Timer::stop() {
    if (id_ != 0) loop_->cancel(id_);
    id_ = 0;
}

void Timer::setDelay(double ms) {
    delay_ = ms;
    if (running()) {
        stop();
        start();
    }
}

}  // namespace rt
