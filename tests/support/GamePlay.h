#pragma once
// A scripted play of the game through its real start-up, as `zemdo --headless --script` runs
// it: the headless host on the build's package folder with the script's head settings, the
// seeds checked, the game started, then the script. For tests that link the game. Each snapshot
// is checked to show no symbol name of the art (symbolNamesShown).
//
//   GamePlay play(dataDir);
//   play.beforeStart = [](rt::host::Host& h) { /* extra art, classes */ };
//   play.afterStart = [](Main& app) { /* e.g. change to the screen under test */ };
//   play.run(ZEMDO_SOURCE_DIR "/tests/game/screens/scripts/example.play");
//   play.trace, play.snapshots["open"], play.error

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <variant>

#include "backend/headless/HeadlessDriver.h"
#include "backend/headless/PlayScript.h"
#include "backend/headless/ScriptRunner.h"
#include "backend/render/PixelBuffer.h"
#include "backend/render/SoftwareRenderer.h"
#include "game/GameEntry.h"
#include "game/Main.h"
#include "game/system/MySqlLite.h"
#include "support/HeadlessPlay.h"
#include "support/ShownCaptions.h"

namespace zemdo::test {

class GamePlay {
public:
    explicit GamePlay(std::filesystem::path dataDir) : dataDir_(std::move(dataDir)) {}
    ~GamePlay() {
        if (host) host->stage()->removeChildren();
        app.reset();
        MySqlLite::forgetAll();
    }
    GamePlay(const GamePlay&) = delete;
    GamePlay& operator=(const GamePlay&) = delete;

    std::function<void(rt::host::Host&)> beforeStart;
    std::function<void(Main&)> afterStart;

    // False with `error` set when the script, the host or a seed is refused, or a command
    // fails; the trace holds what ran until then.
    bool run(const std::filesystem::path& scriptFile) {
        auto parsed = rt::headless::PlayScript::parse(readText(scriptFile), scriptFile.string());
        if (auto* e = std::get_if<rt::headless::ScriptError>(&parsed)) {
            error = e->describe();
            return false;
        }
        const auto& script = std::get<rt::headless::PlayScript>(parsed);
        host = headlessHost(dataDir_, error, script.settings,
                            std::string(ZEMDO_BINARY_DIR) + "/package");
        if (!host) return false;
        if (error = checkSeeds(host->settings()); !error.empty()) return false;
        driver = std::make_unique<rt::headless::HeadlessDriver>(*host);
        if (beforeStart) beforeStart(*host);
        app = startGame(host->platform());
        if (afterStart) afterStart(*app);
        rt::headless::ScriptRunner runner(*driver, [this, &script](const std::string& name) {
            renderer_.render(*host->stage(), snapshots[name]);
            EXPECT_EQ(symbolNamesShown(renderer_, host->library()), std::vector<std::string>{})
                << "snapshot " << name << " of " << script.file;
        });
        auto failed = runner.run(script);
        for (const auto& l : driver->traceLines()) trace += l + "\n";
        if (failed) error = failed->describe();
        return !failed;
    }

    std::unique_ptr<rt::host::Host> host;
    std::unique_ptr<rt::headless::HeadlessDriver> driver;
    std::shared_ptr<Main> app;
    std::string trace;
    std::map<std::string, rt::render::PixelBuffer> snapshots;  // by the script's names
    std::string error;

private:
    std::filesystem::path dataDir_;
    rt::render::SoftwareRenderer renderer_;
};

}  // namespace zemdo::test
