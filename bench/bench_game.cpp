// The whole game headless: a fresh install played from the title through all 43 stages in
// order by the stage player (verdicts alternating, each stage left to the select). The fake
// API servers on 127.0.0.1 answer plain HTTP and HTTPS on one port, as the real host does, so
// TLS connections are made, kept alive and resumed as they would be. One iteration is one
// whole run; the counters give the ticks played, their length in real time (ticks / 24 s),
// how many times faster the run was, and the HTTPS requests and connections.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "game/Tables.h"
#include "game/common/Pro.h"
#include "game/stages/StageRun.h"
#include "support/HeadlessPlay.h"
#include "support/TestCertificates.h"

namespace {

namespace fs = std::filesystem;
using zemdo::Tables;

constexpr int kStages = 43;
constexpr double kFps = 24;

void BM_WholeGame(benchmark::State& state) {
    const fs::path root =
        fs::temp_directory_path() / ("zemdo-bench-game-" + std::to_string(::getpid()));
    // Made before the clock starts: the certificates of the HTTPS fake.
    zemdo::test::TestCertificates::shared();
    double ticks = 0, seconds = 0, httpsRequests = 0, httpsConnections = 0;
    for (auto _ : state) {
        fs::remove_all(root);
        fs::create_directories(root);
        std::string error;
        const auto start = std::chrono::steady_clock::now();
        {
            zemdo::test::StageRun run(root / "data", {},
                                      zemdo::test::StageRun::Network::BothSchemes);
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
            httpsRequests += static_cast<double>(run.tlsServer->requestCount());
            httpsConnections += static_cast<double>(run.tlsServer->connectionCount());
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
    state.counters["https_requests"] = httpsRequests / runs;
    state.counters["https_connections"] = httpsConnections / runs;
}
BENCHMARK(BM_WholeGame)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
