#pragma once
// One headless run of the game for tests: a virtual-clock loop, a stage, the art of
// assets/art, a device profile, settings, the application descriptor and an HTTP client,
// published as the platform. Captures log and trace lines (trace lines carry the tick number).

#include <memory>
#include <string>
#include <vector>

#include "runtime/audio/NullAudio.h"
#include "runtime/core/EventLoop.h"
#include "runtime/core/Lifecycle.h"
#include "runtime/device/ApplicationDescriptor.h"
#include "runtime/device/Browser.h"
#include "runtime/device/Device.h"
#include "runtime/device/Settings.h"
#include "runtime/display/Stage.h"
#include "runtime/library/Library.h"
#include "runtime/net/HttpClient.h"
#include "runtime/platform/Platform.h"

namespace zemdo {
class Main;
}

namespace zemdo::test {

class GameRun {
public:
    // profile: a runtime device profile; overrides: "key=value" settings.
    explicit GameRun(rt::DeviceProfile profile = *rt::DeviceProfile::named("desktop"),
                     std::vector<std::string> overrides = {"api_host=127.0.0.1:9",
                                                           "push_host=127.0.0.1:9"});
    ~GameRun();
    GameRun(const GameRun&) = delete;
    GameRun& operator=(const GameRun&) = delete;

    // Builds the application object (start-up runs in its constructor).
    Main& start();
    // One tick of 1000/24 ms: time moves, between-tick work is delivered, the tick runs.
    void tick() { tick(1000.0 / 24); }
    // A tick that comes `ms` after the one before (a slow device).
    void tick(double ms);
    void ticks(int n) {
        for (int i = 0; i < n; ++i) tick();
    }
    // Moves the clock without ticks (the app is away) and delivers what fell due.
    void away(double ms);

    Main& app() { return *app_; }
    // Lines whose text contains `part`.
    std::vector<std::string> logsWith(const std::string& part) const;
    std::vector<std::string> tracesWith(const std::string& part) const;

    rt::EventLoop loop;
    rt::Lifecycle lifecycle{loop};
    std::shared_ptr<rt::Stage> stage;
    std::shared_ptr<rt::Library> library = std::make_shared<rt::Library>();
    std::shared_ptr<rt::HttpClient> http = std::make_shared<rt::HttpClient>(loop);
    rt::NullAudio audio{loop};
    rt::Device device;
    rt::Settings settings;
    std::optional<rt::ApplicationDescriptor> descriptor;
    rt::Browser browser;
    rt::Platform platform;

    std::vector<std::string> logs;
    std::vector<std::string> traces;  // "tick N: line"

private:
    std::shared_ptr<Main> app_;
};

}  // namespace zemdo::test
