#pragma once
// A headless run of the whole game on the test stage: the package is the source assets with
// stage 1 (new order) retagged "TEST" and given the blocks below, the opening replaced by a short
// one, the test art added and the test stage set and box registered. A seed run sets the play
// data first; then the real start-up runs, and the run changes to the play screen itself or
// plays a script from the title screen.

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "backend/render/PixelBuffer.h"
#include "game/Tables.h"

namespace rt::headless {
class HeadlessDriver;
}
namespace rt {
class Library;
}
namespace rt::host {
class Host;
}

namespace zemdo {
class GameScene;
class Main;
}  // namespace zemdo

namespace zemdo::test {

// The test stage's blocks, in the scenario file's order; extra blocks for the command tables
// can be added before the package is written.
// No blocks: the package keeps the shipped stages and opening (stage 1 its own tag).
struct PlayStage {
    std::vector<std::pair<std::string, std::vector<Tables::Line>>> blocks;
    std::vector<Tables::Line> opening;
    static PlayStage standard();
};

struct StagePlayed {
    std::string trace;
    std::map<std::string, rt::render::PixelBuffer> snapshots;
    std::string error;
};

class StagePlay {
public:
    explicit StagePlay(const PlayStage& stage = PlayStage::standard());
    ~StagePlay();
    StagePlay(const StagePlay&) = delete;
    StagePlay& operator=(const StagePlay&) = delete;

    // A store past the tutorial, sex man, stage 1 chosen; `extra` then sets more.
    void seedPlayed(const std::function<void(Main&)>& extra = {});
    // A fresh store (tutorial at its first step) with the sex answered, stage 1 chosen.
    void seedNewPlayer();

    // Starts the game, changes to the play screen and steps until its first tick; `body` then
    // drives the run. The trace has no HTTP lines.
    StagePlayed run(
        const std::function<void(rt::headless::HeadlessDriver&, Main&, GameScene&)>& body);
    // As run(), then plays tests/game/play/scripts/<script> on the play screen (snapshots on);
    // `inspect` runs at the end. The script's `set` lines are settings of the run's host.
    StagePlayed playScene(const std::string& script,
                          const std::function<void(Main&, GameScene&)>& inspect = {});

    std::filesystem::path root, packageDir, dataDir;
    // Runs at the end of each run, also when the play screen did not stay.
    std::function<void(rt::headless::HeadlessDriver&, Main&)> after;
    // Runs on each run's library after the test content is registered.
    std::function<void(rt::Library&)> prepare;
    // What run() chooses before it changes to the play screen.
    int selectNo = 1;
    int startState = Tables::JUDGE_NONE;

private:
    StagePlayed runWith(
        const std::vector<std::string>& settings,
        const std::function<void(rt::headless::HeadlessDriver&, Main&, GameScene&)>& body);
    void seed(const std::function<void(Main&)>& set);
};

// Plays `script` twice, each time in a fresh run on a store seeded by seedPlayed(); `after` and
// `inspect` see the first run, which is returned; the second run's trace must equal the first's
// (checked here, when the first run had no error).
StagePlayed playSceneTwice(
    const std::string& script,
    const std::function<void(rt::headless::HeadlessDriver&, Main&)>& after = {},
    const std::function<void(Main&, GameScene&)>& inspect = {});
// The play screen being shown, or null.
GameScene* currentGameScene(Main& app);
// Steps until a trace line containing `text` appears (at most `limit` turns); false if not.
bool stepUntilTrace(rt::headless::HeadlessDriver& driver, const std::string& text, int limit);
// Each snapshot equals tests/golden/play/<name>.png (ZEMDO_UPDATE_GOLDEN=1 writes them first).
void expectPlaySnapshots(const StagePlayed& played);

}  // namespace zemdo::test
