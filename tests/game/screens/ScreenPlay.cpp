#include "ScreenPlay.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <variant>
#include <vector>

#include "backend/headless/HeadlessDriver.h"
#include "backend/headless/PlayScript.h"
#include "backend/headless/ScriptRunner.h"
#include "backend/host/Host.h"
#include "backend/render/PngFile.h"
#include "backend/render/SoftwareRenderer.h"
#include "game/GameEntry.h"
#include "game/Main.h"
#include "game/system/DataIkouPop.h"
#include "game/system/MySqlLite.h"
#include "game/tamblet/utility/Device.h"
#include "runtime/display/Stage.h"
#include "support/HeadlessPlay.h"

namespace zemdo::test {

namespace fs = std::filesystem;

namespace {

std::unique_ptr<rt::host::Host> makeHost(const ScreenPlay& p) {
    rt::Settings::Inputs in;
    in.overrides = {"package_dir=" + p.packageDir.string(), "data_dir=" + p.dataDir.string(),
                    "site_host=example.invalid", "api_host=127.0.0.1:9", "push_host=127.0.0.1:9"};
    in.environment = [](const std::string&) { return std::optional<std::string>(); };
    std::string error;
    auto settings = rt::Settings::load(in, error);
    if (!settings) throw std::runtime_error("settings: " + error);
    auto host = rt::host::Host::create(*settings, rt::host::HostOptions{}, error);
    if (!host) throw std::runtime_error("host: " + error);
    return host;
}

// Ends a run: the app and its store go before the host.
void endRun(rt::host::Host& host, std::shared_ptr<Main>& app) {
    if (auto pop = DataIkouPop::instance()) pop->dispose();
    host.stage()->removeChildren();
    app.reset();
    MySqlLite::forgetAll();
    Device::forget();
}

}  // namespace

ScreenPlay::ScreenPlay() {
    std::string pattern = (fs::temp_directory_path() / "zemdo-screens-XXXXXX").string();
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (!::mkdtemp(name.data())) throw std::runtime_error("cannot make a temporary folder");
    root = name.data();
    packageDir = root / "package";
    dataDir = root / "data";
    fs::create_directories(dataDir);
    fs::copy(fs::path(ZEMDO_SOURCE_DIR) / "assets", packageDir, fs::copy_options::recursive);
    fs::copy_file(fs::path(ZEMDO_BINARY_DIR) / "package" / "zemdoDB_Master.db",
                  packageDir / "zemdoDB_Master.db");
    MySqlLite::forgetAll();
    Device::forget();
}

ScreenPlay::~ScreenPlay() {
    std::error_code ec;
    fs::remove_all(root, ec);
}

void ScreenPlay::seed(const std::function<void(Main&)>& set) {
    auto host = makeHost(*this);
    rt::headless::HeadlessDriver driver(*host);
    auto app = startGame(host->platform());
    // The title screen parses the tables (which fills the per-stage play data) at its start.
    for (int i = 0; i < 40 && !app->_tables->isStageDataLoaded(); ++i) driver.step();
    if (!app->_tables->isStageDataLoaded()) throw std::runtime_error("seed: no tables");
    set(*app);
    app->pro->_loop();
    app->so->flush();
    endRun(*host, app);
}

Played ScreenPlay::play(const std::string& script, const std::function<void(Main&)>& inspect) {
    Played out;
    auto host = makeHost(*this);
    rt::headless::HeadlessDriver driver(*host);
    auto app = startGame(host->platform());
    rt::render::SoftwareRenderer renderer;
    rt::headless::ScriptRunner runner(driver, [&](const std::string& name) {
        renderer.render(*host->stage(), out.snapshots[name]);
    });
    const std::string file = "tests/game/screens/scripts/" + script;
    auto parsed =
        rt::headless::PlayScript::parse(readText(fs::path(ZEMDO_SOURCE_DIR) / file), file);
    if (auto* e = std::get_if<rt::headless::ScriptError>(&parsed)) {
        out.error = e->describe();
    } else if (auto err = runner.run(std::get<rt::headless::PlayScript>(parsed))) {
        out.error = err->describe();
    }
    for (const auto& l : driver.traceLines())
        if (l.find(" http ") == std::string::npos) out.trace += l + "\n";
    if (inspect) inspect(*app);
    endRun(*host, app);
    return out;
}

void expectSnapshots(const Played& played) {
    const auto dir = fs::path(ZEMDO_SOURCE_DIR) / "tests/golden/screens";
    const char* u = std::getenv("ZEMDO_UPDATE_GOLDEN");
    const bool update = u && std::string(u) == "1";
    for (const auto& [name, pixels] : played.snapshots) {
        const auto file = dir / (name + ".png");
        if (update) {
            ASSERT_TRUE(rt::render::writePng(file, pixels)) << file;
        }
        const auto golden = rt::render::readPng(file);
        ASSERT_EQ(golden.width, pixels.width) << name;
        ASSERT_EQ(golden.height, pixels.height) << name;
        EXPECT_TRUE(golden == pixels) << name << " differs from " << file
                                      << "; rerun with ZEMDO_UPDATE_GOLDEN=1 and look at it";
    }
}

}  // namespace zemdo::test
