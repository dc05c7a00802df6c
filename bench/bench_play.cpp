// One tick of the play screen on the shipped stage 1 of the new order (WARIKAN), headless: the
// whole loop turn without drawing, in the talk step (the first block read in the talk window)
// and in the puzzle step with the box dialog open on the box (stage set and dialog ticked, the
// item slots polled). The text paths of the play screen per character and per block: the
// typewriter writing one block into the talk window, and the talk log taking one block more.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "game/GameScenarioPlayer.h"
#include "game/GameScene.h"
#include "game/Main.h"
#include "game/Tables.h"
#include "game/common/Pro.h"
#include "game/common/TextWrite.h"
#include "game/pop/HakoPop.h"
#include "game/pop/LogPop.h"
#include "game/system/SceneController.h"

#include "StartedGame.h"

namespace {

// The game past the tutorial, on the play screen of stage 1 at its first block.
class PlayScreen {
public:
    explicit PlayScreen(const std::string& name) : game_(name) {
        error = game_.error;
        if (!error.empty()) return;
        zemdo::Main& app = game_.app();
        if (app._tables->getStageTag(1) != "WARIKAN") {
            error = "stage 1 is not WARIKAN";
            return;
        }
        app.pro->tutorialEnd();  // past the opening and the tutorial panel
        app.pro->tutorialEnd();
        app.pro->setSexState(zemdo::Pro::SEX_MAN);
        app.pro->setSelectStageNo(1, zemdo::Tables::JUDGE_NONE);
        app.sceneController->toScene(zemdo::GameScene::cls());
        for (int i = 0; i < 400 && !scene; ++i) {
            game_.steps(1);
            scene = dynamic_cast<zemdo::GameScene*>(app.sceneController->getStartScene().get());
            if (scene && scene->getStageStat() != zemdo::GameScene::STEP_SCENARIO_1)
                scene = nullptr;
        }
        if (!scene)
            error = "no first block";
        else if (!game_.traced("GameScene stage 1 WARIKAN"))
            error = "not the shipped stage 1";
        if (!error.empty()) scene = nullptr;
    }

    void steps(int n) { game_.steps(n); }
    rt::headless::HeadlessDriver& driver() { return game_.driver(); }

    zemdo::GameScene* scene = nullptr;  // null with `error` set when the screen did not start
    std::string error;

private:
    StartedGame game_;
};

void BM_PlayTalkTick(benchmark::State& state) {
    PlayScreen play("talk");
    if (!play.scene) {
        state.SkipWithError(play.error.c_str());
        return;
    }
    play.steps(10);
    for (auto _ : state) play.driver().step();
    state.counters["step"] = play.scene->getStageStat();
}
BENCHMARK(BM_PlayTalkTick)->Unit(benchmark::kMicrosecond);

void BM_PlayPuzzleTick(benchmark::State& state) {
    PlayScreen play("puzzle");
    if (!play.scene) {
        state.SkipWithError(play.error.c_str());
        return;
    }
    // The first block ends at once; the cut-in leads into the puzzle step.
    play.scene->scenario().kaiwaEnd();
    for (int i = 0; i < 200 && play.scene->getStageStat() != zemdo::GameScene::STEP_NAZOTOKI; ++i)
        play.steps(1);
    if (play.scene->getStageStat() != zemdo::GameScene::STEP_NAZOTOKI) {
        state.SkipWithError("no puzzle step");
        return;
    }
    play.steps(40);
    play.scene->getHakoPop()->popOpen(false);
    play.steps(40);
    if (!play.scene->getHakoPop()->isOpen()) {
        state.SkipWithError("no box dialog");
        return;
    }
    for (auto _ : state) play.driver().step();
    state.counters["step"] = play.scene->getStageStat();
}
BENCHMARK(BM_PlayPuzzleTick)->Unit(benchmark::kMicrosecond);

// A talk line of the stages' kind: Japanese with a comma now and then.
std::string speech(int chars) {
    static const char* const kUnits[] = {"あ", "い", "う", "え", "お", "か", "き", "く", "、"};
    std::string s;
    for (int i = 0; i < chars; ++i) s += kUnits[i % 9];
    return s;
}

// One block written into the talk window from empty to its last character; the figure is the
// time per character.
void BM_TypewriterBlock(benchmark::State& state) {
    PlayScreen play("typewriter");
    if (!play.scene) {
        state.SkipWithError(play.error.c_str());
        return;
    }
    zemdo::TextWrite& tw = *play.scene->scenario().getTextWrite();
    const int chars = static_cast<int>(state.range(0));
    const std::string block = speech(chars);
    tw.setWriteSpeed(1);
    for (auto _ : state) {
        tw.clearText();
        tw.addText(block, false);
        tw.writeStart();
        while (tw.writeLoop() == zemdo::TextWrite::PROCESS_OUTPUTTING) {
        }
    }
    state.counters["per_char"] = benchmark::Counter(
        static_cast<double>(chars),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_TypewriterBlock)->Arg(16)->Arg(256)->Unit(benchmark::kMicrosecond);

// The talk log holding n - 1 blocks takes the n-th and shows it in the next tick.
void BM_LogBlock(benchmark::State& state) {
    PlayScreen play("log");
    if (!play.scene) {
        state.SkipWithError(play.error.c_str());
        return;
    }
    const int blocks = static_cast<int>(state.range(0));
    const std::string block = "\n[ホスト]\n" + speech(60) + "\n";
    for (auto _ : state) {
        state.PauseTiming();
        auto log = std::make_shared<zemdo::LogPop>();
        for (int i = 1; i < blocks; ++i) {
            log->pushLogTxt(block);
            log->play_loop();
        }
        state.ResumeTiming();
        log->pushLogTxt(block);
        log->play_loop();
        benchmark::DoNotOptimize(log->barShown());
        state.PauseTiming();
        log->_remove();
        log.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LogBlock)->Arg(1)->Arg(40)->Unit(benchmark::kMicrosecond);

}  // namespace
