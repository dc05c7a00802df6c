// One tick of the play screen on the shipped stage 1 of the new order (WARIKAN), headless: the
// whole loop turn without drawing, in the talk step (the first block read in the talk window)
// and in the puzzle step with the box dialog open on the box (stage set and dialog ticked, the
// item slots polled). The text paths of the play screen per character and per block: the
// typewriter writing one block into the talk window, and the talk log taking one block more.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "backend/headless/HeadlessDriver.h"
#include "backend/host/Host.h"
#include "game/GameEntry.h"
#include "game/GameScenarioPlayer.h"
#include "game/GameScene.h"
#include "game/Main.h"
#include "game/Tables.h"
#include "game/common/Pro.h"
#include "game/common/TextWrite.h"
#include "game/pop/HakoPop.h"
#include "game/pop/LogPop.h"
#include "game/system/DataIkouPop.h"
#include "game/system/MySqlLite.h"
#include "game/system/SceneController.h"
#include "game/tamblet/utility/Device.h"
#include "runtime/display/Stage.h"
#include "runtime/platform/Platform.h"

namespace {

namespace fs = std::filesystem;

// The game started on the built package in a fresh data folder, past the tutorial, on the
// play screen of stage 1 at its first block.
class PlayScreen {
public:
    explicit PlayScreen(const std::string& name)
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
        if (app_->_tables->getStageTag(1) != "WARIKAN") {
            error = "stage 1 is not WARIKAN";
            return;
        }
        app_->pro->tutorialEnd();  // past the opening and the tutorial panel
        app_->pro->tutorialEnd();
        app_->pro->setSexState(zemdo::Pro::SEX_MAN);
        app_->pro->setSelectStageNo(1, zemdo::Tables::JUDGE_NONE);
        app_->sceneController->toScene(zemdo::GameScene::cls());
        for (int i = 0; i < 400 && !scene; ++i) {
            driver_->step();
            scene = dynamic_cast<zemdo::GameScene*>(app_->sceneController->getStartScene().get());
            if (scene && scene->getStageStat() != zemdo::GameScene::STEP_SCENARIO_1)
                scene = nullptr;
        }
        if (!scene)
            error = "no first block";
        else if (!traced("GameScene stage 1 WARIKAN"))
            error = "not the shipped stage 1";
        if (!error.empty()) scene = nullptr;
    }
    ~PlayScreen() {
        if (auto pop = zemdo::DataIkouPop::instance()) pop->dispose();
        if (host_) host_->stage()->removeChildren();
        app_.reset();
        driver_.reset();
        zemdo::MySqlLite::forgetAll();
        zemdo::Device::forget();
        host_.reset();
        fs::remove_all(data_);
    }
    PlayScreen(const PlayScreen&) = delete;
    PlayScreen& operator=(const PlayScreen&) = delete;

    void steps(int n) {
        for (int i = 0; i < n; ++i) driver_->step();
    }
    rt::headless::HeadlessDriver& driver() { return *driver_; }
    bool traced(const std::string& text) const {
        for (const auto& l : driver_->traceLines())
            if (l.find(text) != std::string::npos) return true;
        return false;
    }

    zemdo::GameScene* scene = nullptr;  // null with `error` set when the screen did not start
    std::string error;

private:
    fs::path data_;
    std::unique_ptr<rt::host::Host> host_;
    std::unique_ptr<rt::headless::HeadlessDriver> driver_;
    std::shared_ptr<zemdo::Main> app_;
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
