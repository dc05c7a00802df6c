#include "GameRun.h"

#include <stdexcept>

#include "game/GameEntry.h"
#include "game/Main.h"
#include "game/tamblet/utility/Device.h"
#include "runtime/core/Log.h"
#include "runtime/core/Random.h"
#include "runtime/display/ClipDef.h"

namespace zemdo::test {

namespace {
rt::Settings loadSettings(const std::vector<std::string>& overrides) {
    rt::Settings::Inputs in;
    in.overrides = overrides;
    in.environment = [](const std::string&) { return std::optional<std::string>{}; };
    std::string error;
    auto s = rt::Settings::load(in, error);
    if (!s) throw std::runtime_error("settings: " + error);
    return *s;
}
}  // namespace

GameRun::GameRun(rt::DeviceProfile profile, std::vector<std::string> overrides)
    : device(std::move(profile)), settings(loadSettings(overrides)) {
    rt::EventLoop::setCurrent(&loop);
    rt::HttpClient::setCurrent(http);
    rt::Random::seedShared(7);
    rt::setLogSink([this](rt::LogLevel, std::string_view t) { logs.emplace_back(t); });
    rt::setTraceSink([this](std::string_view t) {
        traces.push_back("tick " + std::to_string(loop.tickCount()) + ": " + std::string(t));
    });
    stage = std::make_shared<rt::Stage>(loop);
    auto report = library->loadFiles({std::string(ZEMDO_SOURCE_DIR) + "/assets/art/main.json"});
    if (!report.ok()) throw std::runtime_error("art: " + report.errors.front());
    rt::setSymbolResolver(library);
    std::string error;
    descriptor = rt::ApplicationDescriptor::parse(
        R"({"versionNumber": "1.0.0", "namespace": "urn:zemdo:runtime/1.0"})", error);
    platform.loop = &loop;
    platform.lifecycle = &lifecycle;
    platform.stage = stage.get();
    platform.library = library.get();
    platform.audio = &audio;
    platform.http = http.get();
    platform.device = &device;
    platform.descriptor = descriptor ? &*descriptor : nullptr;
    platform.settings = &settings;
    platform.browser = &browser;
    rt::Platform::publish(&platform);
    StandinStore::forgetAll();
    StandinDataIkouPop::close();
    Device::forget();
}

GameRun::~GameRun() {
    stage->removeChildren();
    app_.reset();
    StandinStore::forgetAll();
    Device::forget();
    rt::Platform::publish(nullptr);
    rt::setSymbolResolver(nullptr);
    rt::HttpClient::setCurrent(nullptr);
    rt::setLogSink({});
    rt::setTraceSink({});
}

Main& GameRun::start() {
    app_ = startGame(platform);
    return *app_;
}

void GameRun::tick(double ms) {
    loop.advanceTo(loop.now() + ms);
    loop.deliver();
    loop.tick();
}

void GameRun::away(double ms) {
    loop.advanceTo(loop.now() + ms);
    loop.deliver();
}

std::vector<std::string> GameRun::logsWith(const std::string& part) const {
    std::vector<std::string> out;
    for (const auto& l : logs)
        if (l.find(part) != std::string::npos) out.push_back(l);
    return out;
}

std::vector<std::string> GameRun::tracesWith(const std::string& part) const {
    std::vector<std::string> out;
    for (const auto& l : traces)
        if (l.find(part) != std::string::npos) out.push_back(l);
    return out;
}

}  // namespace zemdo::test
