// One tick of the play screen in the puzzle phase, headless: the stage set and the box dialog
// open on the box, both ticked, the item slots polled; the whole loop turn without drawing.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "backend/headless/HeadlessDriver.h"
#include "backend/host/Host.h"
#include "game/GameEntry.h"
#include "game/GameScenarioPlayer.h"
#include "game/GameScene.h"
#include "game/Main.h"
#include "game/common/Pro.h"
#include "game/pop/HakoPop.h"
#include "game/system/DataIkouPop.h"
#include "game/system/MySqlLite.h"
#include "game/system/SceneController.h"
#include "game/tamblet/utility/Device.h"
#include "runtime/display/Stage.h"
#include "runtime/platform/Platform.h"
#include "support/TestStageContent.h"

namespace {

namespace fs = std::filesystem;

void BM_PlaySceneTick(benchmark::State& state) {
    const fs::path data = fs::temp_directory_path() / "zemdo-bench-play";
    fs::remove_all(data);
    fs::create_directories(data);
    rt::Settings::Inputs in;
    in.overrides = {std::string("package_dir=") + ZEMDO_BINARY_DIR + "/package",
                    "data_dir=" + data.string(), "site_host=example.invalid",
                    "api_host=127.0.0.1:9", "push_host=127.0.0.1:9"};
    in.environment = [](const std::string&) { return std::optional<std::string>(); };
    std::string error;
    auto settings = rt::Settings::load(in, error);
    auto host =
        settings ? rt::host::Host::create(*settings, rt::host::HostOptions{}, error) : nullptr;
    if (!host) {
        state.SkipWithError(error.c_str());
        return;
    }
    {
        rt::headless::HeadlessDriver driver(*host);
        auto app = zemdo::startGame(host->platform());
        for (int i = 0; i < 200 && !app->_tables->isStageDataLoaded(); ++i) driver.step();
        // Stage 1 of the new order, on the test stage set and box.
        zemdo::test::useTestStageContent(*host->platform().library, app->_tables->getStageTag(1));
        app->pro->tutorialEnd();  // past the opening and the tutorial panel
        app->pro->tutorialEnd();
        app->pro->setSelectStageNo(1, 0);
        app->sceneController->toScene(zemdo::GameScene::cls());
        zemdo::GameScene* scene = nullptr;
        for (int i = 0; i < 400 && !scene; ++i) {
            driver.step();
            scene = dynamic_cast<zemdo::GameScene*>(app->sceneController->getStartScene().get());
            if (scene && scene->getStageStat() != zemdo::GameScene::STEP_SCENARIO_1)
                scene = nullptr;
        }
        if (!scene) {
            state.SkipWithError("no first block");
            return;
        }
        // The first block ends at once; the cut-in leads into the puzzle phase.
        scene->scenario().kaiwaEnd();
        for (int i = 0; i < 80; ++i) driver.step();
        if (scene->getStageStat() != zemdo::GameScene::STEP_NAZOTOKI) {
            state.SkipWithError("no puzzle phase");
            return;
        }
        scene->getHakoPop()->popOpen(false);
        for (int i = 0; i < 40; ++i) driver.step();
        for (auto _ : state) driver.step();
        state.counters["step"] = scene->getStageStat();
        if (auto pop = zemdo::DataIkouPop::instance()) pop->dispose();
        host->stage()->removeChildren();
        app.reset();
    }
    zemdo::MySqlLite::forgetAll();
    zemdo::Device::forget();
    host.reset();
    fs::remove_all(data);
}
BENCHMARK(BM_PlaySceneTick)->Unit(benchmark::kMicrosecond);

}  // namespace
