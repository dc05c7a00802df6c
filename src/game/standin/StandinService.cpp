/*
 * Completes the opt-in on the first call and delivers the id through a timer; later calls only
 * raise the counter.
 */
#include "game/standin/StandinService.h"

#include "game/tamblet/utility/Device.h"
#include "runtime/core/EventLoop.h"

namespace zemdo {

void StandinService::call() {
    ++calls;
    if (optInCompleted) return;
    optInCompleted = true;
    auto* loop = rt::EventLoop::current();
    if (!loop || !idCallback) return;
    // Held as a member so that the timer outlives this call.
    idTimer = std::make_unique<rt::Timer>(*loop, 1000);
    idTimer->onTimer = [this] {
        if (idCallback) idCallback(Device::isWindows() ? "Dummy_IDFA" : "");
    };
    idTimer->start();
}

}  // namespace zemdo
