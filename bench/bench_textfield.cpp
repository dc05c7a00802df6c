// Text fields and the font metrics under them: the caret stops of one run (cost per character at
// 16 and 256 characters, against measuring each prefix), and a field made with a text, measured
// once and dropped, as a screen of buttons does it.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "runtime/display/FontMetrics.h"
#include "runtime/display/TextField.h"
#include "runtime/display/TextUtf8.h"

namespace {

// Kana with combining sound marks (which the font joins), kanji, Latin and spaces.
std::u32string runOf(std::size_t length) {
    const std::u32string pattern = U"か\u3099たかなAVa 漢字、Wolf ぱ\u309Aス";
    std::u32string text;
    while (text.size() < length) text += pattern;
    text.resize(length);
    return text;
}

void perCharacter(benchmark::State& state, std::size_t chars) {
    state.counters["per_char"] = benchmark::Counter(
        static_cast<double>(chars),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_CaretStops(benchmark::State& state) {
    rt::FontMetrics& metrics = rt::FontMetrics::shared();
    const std::u32string text = runOf(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(metrics.caretStops(text, 24));
    perCharacter(state, text.size());
}
BENCHMARK(BM_CaretStops)->Arg(16)->Arg(256);

// The same stops measured prefix by prefix between ideographic spaces, for comparison: each
// width is remembered after the first round, so this is the least that way costs.
void BM_CaretStopsByPrefix(benchmark::State& state) {
    rt::FontMetrics& metrics = rt::FontMetrics::shared();
    const std::u32string text = runOf(static_cast<std::size_t>(state.range(0)));
    const std::string space = "\u3000";
    for (auto _ : state) {
        const double em = metrics.textWidth(space, 24);
        const std::string all = rt::u32ToUtf8(text);
        const double lead = metrics.textWidth(all, 24) - (metrics.textWidth(space + all, 24) - em);
        std::vector<double> stops{lead};
        std::string prefix;
        for (char32_t cp : text) {
            rt::appendUtf8(prefix, cp);
            stops.push_back(lead + metrics.textWidth(space + prefix + space, 24) - 2 * em);
        }
        benchmark::DoNotOptimize(stops);
    }
    perCharacter(state, text.size());
}
BENCHMARK(BM_CaretStopsByPrefix)->Arg(16)->Arg(256);

// A button's label: made with its text, its size asked (bounds, then the text's width), dropped.
void BM_LabelMadeMeasuredDropped(benchmark::State& state) {
    rt::TextFormat format;
    format.size = 20;
    format.bold = true;
    format.align = rt::TextAlign::Center;
    int n = 0;
    for (auto _ : state) {
        auto field = std::make_shared<rt::TextField>();
        field->setDefaultTextFormat(format);
        field->setWidth(120);
        field->setHeight(30);
        field->setText("ステージ " + std::to_string(++n % 43 + 1));
        benchmark::DoNotOptimize(field->contentBounds());
        benchmark::DoNotOptimize(field->textWidth());
    }
}
BENCHMARK(BM_LabelMadeMeasuredDropped);

// A wrapped paragraph of dialogue laid out and its lines read, as the talk window shows it.
void BM_WrappedParagraphLaidOut(benchmark::State& state) {
    const std::u32string chars = runOf(static_cast<std::size_t>(state.range(0)));
    const std::string text = rt::u32ToUtf8(chars);
    for (auto _ : state) {
        rt::TextField field;
        field.setWordWrap(true);
        field.setMultiline(true);
        field.setWidth(400);
        field.setText(text);
        benchmark::DoNotOptimize(field.numLines());
    }
    perCharacter(state, chars.size());
}
BENCHMARK(BM_WrappedParagraphLaidOut)->Arg(16)->Arg(256);

}  // namespace
