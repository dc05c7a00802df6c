/*
 * Plays the whole game headless over folders that live as long as one ScreenPlay. Seeding and
 * playing each build their own host on the same data folder, so a play starts from what the
 * seeding run flushed. Script and golden paths are relative to the working directory.
 */
#include "ScreenPlay.h"

#include "backend/headless/HeadlessDriver.h"
#include "backend/host/Host.h"
#include "game/GameEntry.h"
#include "game/Main.h"
#include "game/system/MySqlLite.h"
#include "game/tamblet/utility/Device.h"
#include "support/PlayFolder.h"

namespace zemdo::test {

ScreenPlay::ScreenPlay() {
    makePlayFolder("zemdo-screens", root, packageDir, dataDir);
    MySqlLite::forgetAll();
    Device::forget();
}

ScreenPlay::~ScreenPlay() {
    removePlayFolder(root);
}

void ScreenPlay::seed(const std::function<void(Main&)>& set) {
    seedRun(playHost(packageDir, dataDir, hosts), set);
}

Played ScreenPlay::play(const std::string& script, const std::function<void(Main&)>& inspect) {
    Played out;
    auto host = playHost(packageDir, dataDir, hosts);
    rt::headless::HeadlessDriver driver(*host);
    auto app = startGame(host->platform());
    const bool own = std::filesystem::path(script).is_absolute();
    out.error =
        runPlayScript(driver, own ? script : "tests/game/screens/scripts/" + script, out.snapshots);
    // Taken before inspect and the shutdown, so nothing they trace reaches the golden comparison.
    out.trace = traceWithoutHttp(driver);
    if (inspect) inspect(*app);
    endPlayRun(*host, app);
    return out;
}

void expectSnapshots(const Played& played) {
    expectSnapshotsIn("tests/golden/screens", played.snapshots);
}

}  // namespace zemdo::test
