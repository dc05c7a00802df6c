// Building and tearing down trees of timeline clips from the asset library, the way a screen
// builds its pages: a page of 4 buttons, each button a clip of 12 placed children (clips with
// frame spans and labels, pictures), one button class registered as code with a frame script.
// One iteration builds a page, steps it one tick on a stage, and drops it. A second bench steps
// a clip whose placed children enter and leave with its frame, for the cost of a span change. A
// third loads the game's own art and drops it.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "runtime/core/EventLoop.h"
#include "runtime/display/Clip.h"
#include "runtime/display/Stage.h"
#include "runtime/library/Library.h"

namespace {

std::string manifest() {
    std::string m = R"({"symbols": [
      {"name": "b.Pic", "kind": "picture", "width": 20, "height": 20},
      {"name": "b.Part", "width": 20, "height": 20, "frames": 3, "look": {"fill": "#00ff00"},
       "labels": {"1": "off", "2": "on"}},
      {"name": "b.Button", "width": 140, "height": 160, "frames": 24,
       "labels": {"1": "idle", "8": "press", "16": "open"},
       "scripts": {"24": ["stop"]}, "children": [)";
    for (int i = 0; i < 12; ++i) {
        const std::string n = std::to_string(i);
        if (i > 0) m += ',';
        if (i % 3 == 2) {
            m += R"({"name": "_pic)";
            m += n;
            m += R"(", "symbol": "b.Pic", "x": )";
            m += n;
        } else {
            m += R"({"name": "_part)";
            m += n;
            m += R"(", "symbol": "b.Part", "z": )";
            m += std::to_string(12 - i);
            if (i % 4 == 1) m += R"(, "frames": [8, 16])";
        }
        m += '}';
    }
    m += R"(]},
      {"name": "b.Page", "width": 640, "height": 800, "children": [
        {"name": "_btn1", "symbol": "b.Button"}, {"name": "_btn2", "symbol": "b.Button"},
        {"name": "_btn3", "symbol": "b.Button"}, {"name": "_btn4", "symbol": "b.Button"}]},
      {"name": "b.Strip", "width": 640, "height": 80, "frames": 24, "children": [)";
    for (int f = 1; f <= 24; ++f) {
        const std::string n = std::to_string(f);
        if (f > 1) m += ',';
        m += R"({"name": "_no)";
        m += n;
        m += R"(", "symbol": "b.Pic", "frames": [)";
        m += n;
        m += ',';
        m += n;
        m += "]}";
    }
    m += "]}]}";
    return m;
}

class ButtonClass : public rt::Clip {
public:
    ButtonClass() : rt::Clip("b.Button") {}
};

struct Loaded {
    Loaded() {
        auto r = lib->loadTexts({{"bench.json", manifest()}});
        if (!r.ok()) error = r.errors.front();
        lib->classes().registerClass<ButtonClass>("b.Button");
        lib->classes().registerFrameScript("b.Button", 16, [](rt::Clip& c) { c.stop(); });
        rt::setSymbolResolver(lib);
    }
    ~Loaded() { rt::setSymbolResolver(nullptr); }
    std::shared_ptr<rt::Library> lib = std::make_shared<rt::Library>();
    std::string error;
};

void BM_BuildPage(benchmark::State& state) {
    Loaded art;
    if (!art.error.empty()) {
        state.SkipWithError(art.error.c_str());
        return;
    }
    rt::EventLoop loop;
    auto stage = std::make_shared<rt::Stage>(loop);
    for (auto _ : state) {
        auto page = art.lib->instantiate("b.Page");
        stage->addChild(page);
        loop.tick();
        stage->removeChild(page);
        benchmark::DoNotOptimize(page);
    }
    // 1 page + 4 buttons + 32 parts + 16 pictures
    state.counters["objects/page"] = 53;
}
BENCHMARK(BM_BuildPage);

void BM_SpanChange(benchmark::State& state) {
    Loaded art;
    if (!art.error.empty()) {
        state.SkipWithError(art.error.c_str());
        return;
    }
    rt::EventLoop loop;
    auto stage = std::make_shared<rt::Stage>(loop);
    stage->addChild(art.lib->instantiate("b.Strip"));
    for (auto _ : state) loop.tick();
}
BENCHMARK(BM_SpanChange);

// The game's art loaded into an empty library and dropped, as a start and its exit do: from the
// package's compact files (checked together when packed), and from the JSON alone (parsed and
// checked).
void BM_LoadShippedArt(benchmark::State& state) {
    const bool compact = state.range(0) == 1;
    const std::filesystem::path dir = compact
                                          ? std::filesystem::path(ZEMDO_BINARY_DIR) / "package/art"
                                          : std::filesystem::path(ZEMDO_SOURCE_DIR) / "assets/art";
    std::size_t symbols = 0;
    for (auto _ : state) {
        rt::Library lib;
        const auto r = lib.loadFolder(dir);
        if (!r.ok() || (r.compactFiles > 0) != compact) {
            state.SkipWithError(r.ok() ? "the package's compact files were not read"
                                       : r.errors.front().c_str());
            return;
        }
        symbols = lib.size();
    }
    state.counters["symbols"] = static_cast<double>(symbols);
}
BENCHMARK(BM_LoadShippedArt)->ArgName("compact")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace
