// One full tick without drawing: 1,000 playing clips advance, 100 per-tick listeners run, and
// the frame scripts of the entered frames run.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "runtime/core/EventLoop.h"
#include "runtime/display/Clip.h"
#include "runtime/display/Stage.h"

namespace {

rt::ClipDef timeline() {
    rt::ClipDef def;
    def.name = "bench.Timeline";
    def.frames = 24;
    def.labels = {{1, "start"}, {12, "middle"}};
    return def;
}

void BM_Tick(benchmark::State& state) {
    rt::EventLoop loop;
    auto stage = std::make_shared<rt::Stage>(loop);
    const rt::ClipDef def = timeline();
    long scripts = 0;
    // 10 groups of 1 + 99 clips.
    for (int g = 0; g < 10; ++g) {
        // The group is itself one of the 1,000 clips but carries no frame scripts.
        auto group = stage->addChild(std::make_shared<rt::Clip>(def));
        for (int i = 0; i < 99; ++i) {
            auto clip = group->addChild(std::make_shared<rt::Clip>(def));
            // Frames 1, 5, 9, 13, 17 and 21 get a script, six of 24. If the 990 inner clips each
            // move one frame a tick, that averages 990 * 6 / 24 = 247.5 scripts a tick.
            for (int f = 1; f <= def.frames; f += 4)
                clip->addFrameScript(f, [&scripts] { ++scripts; });
        }
    }
    // Holds the owner object of each listener for the whole run.
    std::vector<std::shared_ptr<int>> owners;
    long ticks = 0;
    for (int i = 0; i < 100; ++i) {
        owners.push_back(std::make_shared<int>(i));
        loop.addTickListener(owners.back(), [&ticks] { ++ticks; });
    }
    for (auto _ : state) loop.tick();
    benchmark::DoNotOptimize(scripts);
    benchmark::DoNotOptimize(ticks);
    // kAvgIterations divides the total by the number of ticks run.
    state.counters["scripts/tick"] =
        benchmark::Counter(static_cast<double>(scripts), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_Tick);

}  // namespace
