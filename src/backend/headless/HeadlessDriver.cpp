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
    double fps = loop.frameRate();
    double interval = fps > 0 ? 1000.0 / fps : 1000.0 / 24.0;
    loop.advanceTo(loop.now() + interval);
    loop.deliver();
    loop.tick();
    if (afterTurn_) afterTurn_();
    return !loop.exitRequested();
}

}  // namespace rt::headless
