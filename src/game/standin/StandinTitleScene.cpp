/*
 * Fills the application's stage and scenario tables from its text files, trying at the start and
 * on every play_loop pass until both tables report loaded.
 */
#include "game/standin/StandinTitleScene.h"

#include "game/Main.h"
#include "game/tamblet/core/Log.h"

namespace zemdo {

const SceneClass& StandinTitleScene::cls() {
    static const SceneClass c = SceneClass::of<StandinTitleScene>("TitleScene");
    return c;
}

void StandinTitleScene::_start() {
    StandinScene::_start();
    parseTables();
}

void StandinTitleScene::play_loop() {
    StandinScene::play_loop();
    parseTables();
}

void StandinTitleScene::parseTables() {
    Main* app = Main::getInstance();
    if (!app || !app->textManager || !app->_tables) return;
    auto& tables = *app->_tables;
    // With only one table loaded this falls through, and both loads run again.
    if (tables.isStageDataLoaded() && tables.isScenarioDataLoaded()) return;
    const auto& text = *app->textManager;
    if (text.isAllLoaded()) {
        tables.loadStageData();
        tables.loadScenarioData();
    } else if (text.isAnyFailed() && !failureLogged) {
        // A failed file never arrives: the tables stay empty for the run.
        failureLogged = true;
        // play_loop comes back here every tick, so the flag keeps this to one line per scene
        // object.
        Log::logError("TitleScene", "_start() @ テキストファイルを読めません。表は空のままです。");
    }
}

}  // namespace zemdo
