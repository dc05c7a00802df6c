// The stage select screen headless, on the built package past the tutorial with the first 20
// stages cleared (their sets animate) and the rest locked. A visit: toScene(SelectScene) from
// the select screen itself up to its first idle tick (old screen torn down, new one built and
// started, the loading cover lifted). An idle tick of the screen: the whole loop turn without
// drawing. The build of the 11 pages alone, as the screen's start makes them, and the teardown
// that goes with it, for the share of a visit that is page building.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backend/headless/HeadlessDriver.h"
#include "backend/host/Host.h"
#include "game/GameEntry.h"
#include "game/Main.h"
#include "game/SelectScene.h"
#include "game/Tables.h"
#include "game/common/Pro.h"
#include "game/mc/SelectPageMC.h"
#include "game/system/DataIkouPop.h"
#include "game/system/MyClickManager.h"
#include "game/system/MySqlLite.h"
#include "game/system/SceneController.h"
#include "game/tamblet/utility/Device.h"
#include "runtime/display/Stage.h"
#include "runtime/platform/Platform.h"

namespace {

namespace fs = std::filesystem;
using zemdo::SelectScene;
using zemdo::Tables;

constexpr int kCleared = 20;
constexpr int kPages = 11;

class SelectVisit {
public:
    explicit SelectVisit(const std::string& name)
        : data_(fs::temp_directory_path() / ("zemdo-bench-" + name)) {
        fs::remove_all(data_);
        fs::create_directories(data_);
        rt::Settings::Inputs in;
        in.overrides = {std::string("package_dir=") + ZEMDO_BINARY_DIR + "/package",
                        "data_dir=" + data_.string(), "site_host=example.invalid",
                        "api_host=127.0.0.1:9", "push_host=127.0.0.1:9"};
        in.environment = [](const std::string&) { return std::optional<std::string>(); };
        auto settings = rt::Settings::load(in, error);
        if (!settings) return;
        host_ = rt::host::Host::create(*settings, rt::host::HostOptions{}, error);
        if (!host_) return;
        driver_ = std::make_unique<rt::headless::HeadlessDriver>(*host_);
        app_ = zemdo::startGame(host_->platform());
        for (int i = 0; i < 200 && !app_->_tables->isStageDataLoaded(); ++i) driver_->step();
        app_->pro->tutorialEnd();
        app_->pro->tutorialEnd();
        app_->pro->setSexState(zemdo::Pro::SEX_MAN);
        for (int s = 1; s <= kCleared; ++s) app_->pro->changeStageStat(s, Tables::STEP_CLEAR);
        app_->pro->changeStageStat(kCleared + 1, Tables::STEP_TAIKI);
        app_->pro->setSelectStageNo(kCleared, Tables::JUDGE_NONE);
        if (visit() < 0) error = "the select screen did not reach its idle step";
    }
    ~SelectVisit() {
        if (auto pop = zemdo::DataIkouPop::instance()) pop->dispose();
        if (host_) host_->stage()->removeChildren();
        app_.reset();
        driver_.reset();
        zemdo::MySqlLite::forgetAll();
        zemdo::Device::forget();
        host_.reset();
        fs::remove_all(data_);
    }
    SelectVisit(const SelectVisit&) = delete;
    SelectVisit& operator=(const SelectVisit&) = delete;

    // Changes to a new select screen and steps to its first idle tick; the ticks taken, or -1.
    int visit() {
        auto& sc = *app_->sceneController;
        const auto before = sc.getStartScene();
        sc.toScene(SelectScene::cls());
        for (int i = 1; i <= 400; ++i) {
            driver_->step();
            auto now = std::dynamic_pointer_cast<SelectScene>(sc.getStartScene());
            if (now && now != before && !sc.changing() &&
                now->getSceneStat() == SelectScene::STEP_TAIKI)
                return i;
        }
        return -1;
    }
    void step() { driver_->step(); }

    std::string error;

private:
    fs::path data_;
    std::unique_ptr<rt::host::Host> host_;
    std::unique_ptr<rt::headless::HeadlessDriver> driver_;
    std::shared_ptr<zemdo::Main> app_;
};

void BM_SelectVisit(benchmark::State& state) {
    SelectVisit v("select-visit");
    if (!v.error.empty()) {
        state.SkipWithError(v.error.c_str());
        return;
    }
    double ticks = 0;
    for (auto _ : state) {
        const int n = v.visit();
        if (n < 0) {
            state.SkipWithError("no idle tick");
            return;
        }
        ticks += n;
    }
    state.counters["ticks"] = ticks / static_cast<double>(state.iterations());
}
BENCHMARK(BM_SelectVisit)->Unit(benchmark::kMillisecond);

void BM_SelectIdleTick(benchmark::State& state) {
    SelectVisit v("select-tick");
    if (!v.error.empty()) {
        state.SkipWithError(v.error.c_str());
        return;
    }
    for (auto _ : state) v.step();
}
BENCHMARK(BM_SelectIdleTick)->Unit(benchmark::kMicrosecond);

void BM_SelectPagesBuild(benchmark::State& state) {
    SelectVisit v("select-pages");
    if (!v.error.empty()) {
        state.SkipWithError(v.error.c_str());
        return;
    }
    for (auto _ : state) {
        std::vector<std::shared_ptr<zemdo::SelectPageMC>> pages;
        for (int n = 1; n <= kPages; ++n) {
            auto p = std::make_shared<zemdo::SelectPageMC>([](rt::PointerEvent&) {});
            p->setPage(n);
            pages.push_back(std::move(p));
        }
        for (auto& p : pages) p->_remove();
    }
}
BENCHMARK(BM_SelectPagesBuild)->Unit(benchmark::kMillisecond);

}  // namespace
