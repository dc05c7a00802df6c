// Paths that must grow linearly (or close) with their input, each over a range of sizes with
// the fitted complexity: the self-containment check of a chain of symbols, the HTML reader on
// '<' after '<' with no '>', and a frame change that moves half of a clip's placed children.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "runtime/display/Clip.h"
#include "runtime/display/HtmlText.h"
#include "runtime/library/Library.h"

namespace {

// "chain.0" holds "chain.1" holds ... holds "chain.<n-1>".
std::string chainManifest(int n) {
    std::string m = "{\"symbols\": [";
    for (int i = 0; i < n; ++i) {
        if (i) m += ",";
        m += "{\"name\": \"chain." + std::to_string(i) + "\"";
        if (i + 1 < n)
            m += ", \"children\": [{\"symbol\": \"chain." + std::to_string(i + 1) + "\"}]";
        m += "}";
    }
    return m + "]}";
}

void BM_SelfContainmentChain(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const std::vector<std::pair<std::string, std::string>> texts{{"chain.json", chainManifest(n)}};
    for (auto _ : state) {
        rt::Library lib;
        auto report = lib.loadTexts(texts);
        if (!report.ok()) state.SkipWithError("the chain did not load");
        benchmark::DoNotOptimize(lib.size());
    }
    state.SetComplexityN(n);
}
BENCHMARK(BM_SelfContainmentChain)->RangeMultiplier(2)->Range(250, 4000)->Complexity();

void BM_HtmlUnclosedTags(benchmark::State& state) {
    std::string html;
    while (html.size() < static_cast<std::size_t>(state.range(0))) html += "<a x='";
    const rt::TextFormat base;
    for (auto _ : state) benchmark::DoNotOptimize(rt::HtmlText::parse(html, base).length());
    state.SetComplexityN(state.range(0));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_HtmlUnclosedTags)->RangeMultiplier(2)->Range(10 << 10, 160 << 10)->Complexity();

// A clip of two frames whose placed children live on alternate frames.
void BM_FrameSpanChange(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    std::string m =
        "{\"symbols\": [{\"name\": \"bench.Dot\"}, {\"name\": \"bench.Scene\", "
        "\"frames\": 2, \"children\": [";
    for (int i = 0; i < n; ++i) {
        if (i) m += ",";
        const int f = 1 + i % 2;
        m += "{\"symbol\": \"bench.Dot\", \"frames\": [" + std::to_string(f) + ", " +
             std::to_string(f) + "]}";
    }
    m += "]}]}";
    auto lib = std::make_shared<rt::Library>();
    if (!lib->loadTexts({{"scene.json", m}}).ok()) {
        state.SkipWithError("the scene did not load");
        return;
    }
    rt::setSymbolResolver(lib);
    {
        auto clip = std::make_shared<rt::Clip>("bench.Scene");
        int frame = 1;
        for (auto _ : state) {
            frame = 3 - frame;
            clip->gotoAndStop(frame);
        }
        benchmark::DoNotOptimize(clip->numChildren());
    }
    rt::setSymbolResolver(nullptr);
    state.SetComplexityN(n);
}
BENCHMARK(BM_FrameSpanChange)->RangeMultiplier(2)->Range(125, 2000)->Complexity();

}  // namespace
