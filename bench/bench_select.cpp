// The stage select screen headless, on the built package past the tutorial with the first 20
// stages cleared (their sets animate) and the rest locked. A visit: toScene(SelectScene) from
// the select screen itself up to its first idle tick (old screen torn down, new one built and
// started, the loading cover lifted). An idle tick of the screen: the whole loop turn without
// drawing. The build of the 11 pages alone, as the screen's start makes them, and the teardown
// that goes with it, for the share of a visit that is page building.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "game/Main.h"
#include "game/SelectScene.h"
#include "game/Tables.h"
#include "game/common/Pro.h"
#include "game/mc/SelectPageMC.h"
#include "game/system/MyClickManager.h"
#include "game/system/SceneController.h"

#include "StartedGame.h"

namespace {

using zemdo::SelectScene;
using zemdo::Tables;

constexpr int kCleared = 20;
constexpr int kPages = 11;

class SelectVisit {
public:
    explicit SelectVisit(const std::string& name) : game_(name) {
        error = game_.error;
        if (!error.empty()) return;
        zemdo::Pro& pro = *game_.app().pro;
        pro.tutorialEnd();
        pro.tutorialEnd();
        pro.setSexState(zemdo::Pro::SEX_MAN);
        for (int s = 1; s <= kCleared; ++s) pro.changeStageStat(s, Tables::STEP_CLEAR);
        pro.changeStageStat(kCleared + 1, Tables::STEP_TAIKI);
        pro.setSelectStageNo(kCleared, Tables::JUDGE_NONE);
        if (visit() < 0) error = "the select screen did not reach its idle step";
    }

    // Changes to a new select screen and steps to its first idle tick; the ticks taken, or -1.
    int visit() {
        auto& sc = *game_.app().sceneController;
        const auto before = sc.getStartScene();
        sc.toScene(SelectScene::cls());
        for (int i = 1; i <= 400; ++i) {
            game_.steps(1);
            auto now = std::dynamic_pointer_cast<SelectScene>(sc.getStartScene());
            if (now && now != before && !sc.changing() &&
                now->getSceneStat() == SelectScene::STEP_TAIKI)
                return i;
        }
        return -1;
    }
    void step() { game_.steps(1); }

    std::string error;

private:
    StartedGame game_;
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
