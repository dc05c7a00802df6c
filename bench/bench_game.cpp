// The whole game headless: a fresh install played from the title through all 43 stages in
// order by the stage player (verdicts alternating, each stage left to the select), the fake
// API server on 127.0.0.1 answering. One iteration is one whole run; the counters give the
// ticks played, their length in real time (ticks / 24 s) and how many times faster the run was.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "game/Tables.h"
#include "game/common/Pro.h"
#include "game/stages/StageRun.h"
#include "support/HeadlessPlay.h"

namespace {

namespace fs = std::filesystem;
using zemdo::Tables;

constexpr int kStages = 43;
constexpr double kFps = 24;

void BM_WholeGame(benchmark::State& state) {
    const fs::path root =
        fs::temp_directory_path() / ("zemdo-bench-game-" + std::to_string(::getpid()));
    double ticks = 0, seconds = 0;
    for (auto _ : state) {
        fs::remove_all(root);
        fs::create_directories(root);
        std::string error;
        const auto start = std::chrono::steady_clock::now();
        {
            zemdo::test::StageRun run(root / "data");
            error = run.error;
            auto& p = *run.player;
            if (error.empty()) error = p.startFromTitle(zemdo::Pro::SEX_MAN);
            for (int no = 1; no <= kStages && error.empty(); ++no) {
                if (no > 1) error = p.startFromSelect(no);
                if (error.empty())
                    error =
                        p.playStage({no, no % 2 == 1 ? Tables::JUDGE_YURUSU : Tables::JUDGE_BATSU});
            }
            if (run.driver) ticks += static_cast<double>(run.driver->turn());
            run.end();
        }
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        fs::remove_all(root);
        if (!error.empty()) {
            state.SkipWithError(error.c_str());
            return;
        }
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["ticks"] = ticks / runs;
    state.counters["game_s"] = ticks / runs / kFps;
    state.counters["run_s"] = seconds / runs;
    state.counters["faster"] = ticks / kFps / seconds;
}
BENCHMARK(BM_WholeGame)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
