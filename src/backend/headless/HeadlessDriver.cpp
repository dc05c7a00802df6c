#include "backend/headless/HeadlessDriver.h"

#include "runtime/core/Log.h"

namespace rt::headless {

HeadlessDriver::HeadlessDriver(host::Host& host) : host_(host) {
    setTraceSink([this](std::string_view event) {
        std::string line = std::to_string(turn_) + " " + std::string(event);
        if (out_) *out_ << line << '\n';
        lines_.push_back(std::move(line));
    });
}

HeadlessDriver::~HeadlessDriver() {
    setTraceSink({});
}

bool HeadlessDriver::step() {
    EventLoop& loop = host_.loop();
    if (loop.exitRequested()) return false;
    ++turn_;
    // The time is derived from the turn count since the rate last changed, so no rounding
    // error builds up from turn to turn (24 turns at 24 fps read exactly 1000 ms).
    double fps = loop.frameRate() > 0 ? loop.frameRate() : 24.0;
    if (fps != anchorFps_) {
        anchorFps_ = fps;
        anchorTurn_ = turn_ - 1;
        anchorMs_ = loop.now();
    }
    loop.deliverAt(anchorMs_ + static_cast<double>(turn_ - anchorTurn_) * 1000.0 / fps);
    // An application that ended itself in the delivery (its exiting handlers) ticks no more.
    if (!loop.exitRequested()) loop.tick();
    if (afterTurn_) afterTurn_();
    return !loop.exitRequested();
}

}  // namespace rt::headless
