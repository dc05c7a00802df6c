// Drawing one 640 x 1270 frame: 200 placeholder clips and 20 Japanese text fields, upright or
// turned (the general sampling path). BM_TurnedOverUpright draws the two in turns, ten frames
// each, and gives the ratio of their median CPU times: on a busy machine the separate runs
// above drift by more than the difference they measure. BM_LongTextRun: one field of one line
// holding a run of state.range(0) characters, scrolled so its middle shows; the counter
// cache_KiB is what the run cache holds afterwards.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "backend/render/PixelBuffer.h"
#include "backend/render/SoftwareRenderer.h"
#include "runtime/core/EventLoop.h"
#include "runtime/display/Clip.h"
#include "runtime/display/ClipDef.h"
#include "runtime/display/Stage.h"
#include "runtime/display/TextField.h"

namespace {

// The constructor body runs after the default initializers at the bottom of the struct, so the
// stage already exists when it is filled. Both angles get the same content, which leaves the
// rotation as the only difference between two scenes.
struct Scene {
    explicit Scene(double degrees) {
        stage->setDisplaySize(640, 1270);
        for (int i = 0; i < 200; ++i) {
            rt::ClipDef def;
            def.name = "bench.Box" + std::to_string(i);
            def.width = 60;
            def.height = 40;
            def.frames = 2;
            // The step gives each clip its own fill and stays within 24 bits: the last one, i =
            // 199, gets 0xE8D0B5.
            def.look.fill = 0x204060u + static_cast<std::uint32_t>(i) * 0x010203u;
            def.look.border = 0xFFFFFF;
            auto clip = stage->addChild(std::make_shared<rt::Clip>(def));
            // Ten columns 64 apart and twenty rows 56 apart, the first at y -60: clip 199 lands at
            // x 576, y 1004.
            clip->setX((i % 10) * 64.0);
            clip->setY((i / 10) * 56.0 - 60);
            clip->setRotation(degrees);
        }
        for (int i = 0; i < 20; ++i) {
            auto field = stage->addChild(std::make_shared<rt::TextField>());
            rt::TextFormat f;
            f.size = 24;
            f.color = 0xFFFFFF;
            field->setDefaultTextFormat(f);
            field->setWidth(300);
            field->setHeight(32);
            // The number makes each field's string different, so no two fields hold the same text.
            field->setText("テキスト " + std::to_string(i) + " けってい");
            field->setX((i % 2) * 320.0);
            field->setY((i / 2) * 110.0);
            field->setRotation(degrees);
        }
    }
    // Must stay declared before the stage, which is built on it: members are built in this order
    // and destroyed in reverse.
    rt::EventLoop loop;
    std::shared_ptr<rt::Stage> stage = std::make_shared<rt::Stage>(loop);
};

// Renderer and buffer outlive the iterations, so what the renderer caches in one frame is there
// for the next.
void renderFrame(benchmark::State& state, double degrees) {
    Scene scene(degrees);
    rt::render::SoftwareRenderer renderer;
    rt::render::PixelBuffer frame;
    for (auto _ : state) {
        renderer.render(*scene.stage, frame);
        benchmark::DoNotOptimize(frame.rgba.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_RenderFrameUpright(benchmark::State& state) {
    renderFrame(state, 0);
}
void BM_RenderFrameTurned(benchmark::State& state) {
    renderFrame(state, 30);
}

// CPU time of the calling thread only: time spent waiting for a core is left out, and so is work
// done on other threads.
double threadMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

void BM_TurnedOverUpright(benchmark::State& state) {
    constexpr int kFrames = 10;
    // Each side owns its scene, renderer and buffer, so neither draws with a cache the other has
    // filled.
    struct Side {
        explicit Side(double degrees) : scene(degrees) {}
        Scene scene;
        rt::render::SoftwareRenderer renderer;
        rt::render::PixelBuffer frame;
        std::vector<double> ms;

        void draw() {
            const double start = threadMs();
            for (int i = 0; i < kFrames; ++i) {
                renderer.render(*scene.stage, frame);
                benchmark::DoNotOptimize(frame.rgba.data());
                benchmark::ClobberMemory();
            }
            // One sample is the mean of ten frames, in milliseconds per frame.
            ms.push_back((threadMs() - start) / kFrames);
        }
        // Sorts the samples in place and needs at least one. With 200 samples it takes index 100,
        // the upper of the two middle values.
        double median() {
            std::sort(ms.begin(), ms.end());
            return ms[ms.size() / 2];
        }
    };
    Side upright(0), turned(30);
    for (auto _ : state) {
        upright.draw();
        turned.draw();
    }
    const double u = upright.median(), t = turned.median();
    state.counters["upright_ms"] = u;
    state.counters["turned_ms"] = t;
    // Above 1 when turned frames cost more: 6 ms against 4 ms gives 1.5.
    state.counters["ratio"] = t / u;
}

}  // namespace

void BM_LongTextRun(benchmark::State& state) {
    rt::EventLoop loop;
    auto stage = std::make_shared<rt::Stage>(loop);
    stage->setStageSize(640, 100);
    stage->setDisplaySize(640, 100);
    auto field = stage->addChild(std::make_shared<rt::TextField>());
    rt::TextFormat f;
    f.size = 24;
    field->setDefaultTextFormat(f);
    field->setWordWrap(false);
    std::string text;
    for (long i = 0; i < state.range(0); ++i) text += "あ";
    field->setText(text);
    // Allows 24 units, the font size, per character plus a margin: 24100 for 1000 characters.
    field->setWidth(static_cast<double>(state.range(0)) * 24 + 100);
    field->setHeight(100);
    // Moves the field left by half of that text width, 12000 for 1000 characters, so both ends of
    // the run lie far outside the 640 wide stage.
    field->setX(-static_cast<double>(state.range(0)) * 12);
    rt::render::SoftwareRenderer renderer;
    rt::render::PixelBuffer out;
    for (auto _ : state) {
        renderer.render(*stage, out);
        benchmark::DoNotOptimize(out.rgba.data());
    }
    // Read after the loop, from the one renderer that drew all the frames.
    state.counters["cache_KiB"] = static_cast<double>(renderer.runCacheBytes()) / 1024;
}

BENCHMARK(BM_RenderFrameUpright)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LongTextRun)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderFrameTurned)->Unit(benchmark::kMillisecond);
// The fixed count gives each median 200 samples. The time reported per iteration covers twenty
// frames, ten of each side.
BENCHMARK(BM_TurnedOverUpright)->Iterations(200)->Unit(benchmark::kMillisecond);
