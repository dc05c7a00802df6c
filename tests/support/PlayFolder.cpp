/*
 * Builds the disk and host side of a scripted play, runs the script and compares its pictures with
 * stored ones. A play gets its folder first, then a host on it, and may be preceded by a seed run
 * that leaves a store behind in the data folder. Set-up failures throw std::runtime_error, script
 * failures come back as text, and snapshot differences become gtest failures. The game keeps
 * static state outside the host, so one run has to be closed with endPlayRun() before the next
 * starts in the same process.
 */
#include "support/PlayFolder.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <variant>
#include <vector>

#include "backend/headless/HeadlessDriver.h"
#include "backend/headless/PlayScript.h"
#include "backend/headless/ScriptRunner.h"
#include "backend/host/Host.h"
#include "backend/render/PngFile.h"
#include "backend/render/SoftwareRenderer.h"
#include "game/GameEntry.h"
#include "game/Main.h"
#include "game/Tables.h"
#include "game/common/Pro.h"
#include "game/system/DataIkouPop.h"
#include "game/system/MySqlLite.h"
#include "game/tamblet/utility/Device.h"
#include "runtime/display/Stage.h"
#include "support/HeadlessPlay.h"
#include "support/ShownCaptions.h"

namespace zemdo::test {

namespace fs = std::filesystem;

void makePlayFolder(const std::string& prefix, fs::path& root, fs::path& packageDir,
                    fs::path& dataDir) {
    std::string pattern = (fs::temp_directory_path() / (prefix + "-XXXXXX")).string();
    // mkdtemp replaces the X characters in place, so it needs a writable, null-terminated buffer.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (!::mkdtemp(name.data())) throw std::runtime_error("cannot make a temporary folder");
    root = name.data();
    packageDir = root / "package";
    dataDir = root / "data";
    fs::create_directories(dataDir);
    // The recursive copy creates packageDir itself. The database follows because it goes into that
    // folder, and copy_file throws if the assets already hold a file of that name.
    fs::copy(fs::path(ZEMDO_SOURCE_DIR) / "assets", packageDir, fs::copy_options::recursive);
    fs::copy_file(fs::path(ZEMDO_BINARY_DIR) / "package" / "zemdoDB_Master.db",
                  packageDir / "zemdoDB_Master.db");
}

void removePlayFolder(const fs::path& root) {
    std::error_code ec;
    fs::remove_all(root, ec);
}

std::unique_ptr<rt::host::Host> playHost(const fs::path& packageDir, const fs::path& dataDir,
                                         const std::vector<std::string>& hosts) {
    std::string error;
    auto host = headlessHost(dataDir, error, hosts, packageDir.string());
    if (!host) throw std::runtime_error("host: " + error);
    return host;
}

// The app pointer comes by reference so that reset() drops the caller's own share. The store is
// forgotten after that, once this share of the app is gone.
void endPlayRun(rt::host::Host& host, std::shared_ptr<Main>& app) {
    if (auto pop = DataIkouPop::instance()) pop->dispose();
    host.stage()->removeChildren();
    app.reset();
    MySqlLite::forgetAll();
    Device::forget();
}

// The host is owned here and destroyed on return, after the driver and app that use it.
void seedRun(std::unique_ptr<rt::host::Host> host, const std::function<void(Main&)>& set) {
    rt::headless::HeadlessDriver driver(*host);
    auto app = startGame(host->platform());
    // The title screen parses the tables (which fills the per-stage play data) at its start.
    for (int i = 0; i < 40 && !app->_tables->isStageDataLoaded(); ++i) driver.step();
    if (!app->_tables->isStageDataLoaded()) throw std::runtime_error("seed: no tables");
    set(*app);
    // No driver step follows set(), so the play data's loop and the flush are called by hand.
    app->pro->_loop();
    app->so->flush();
    endPlayRun(*host, app);
}

std::string traceWithoutHttp(const rt::headless::HeadlessDriver& driver) {
    std::string out;
    for (const auto& l : driver.traceLines())
        if (l.find(" http ") == std::string::npos) out += l + "\n";
    return out;
}

std::string runPlayScript(rt::headless::HeadlessDriver& driver, const std::string& file,
                          Snapshots& shots) {
    rt::render::SoftwareRenderer renderer;
    rt::headless::ScriptRunner runner(driver, [&](const std::string& name) {
        // Rendering comes first because the caption check reads what the last render drew. A
        // repeated snapshot name overwrites the earlier picture.
        renderer.render(*driver.host().stage(), shots[name]);
        EXPECT_EQ(symbolNamesShown(renderer, driver.host().library()), std::vector<std::string>{})
            << "snapshot " << name << " of " << file;
    });
    auto parsed =
        rt::headless::PlayScript::parse(readText(fs::path(ZEMDO_SOURCE_DIR) / file), file);
    if (auto* e = std::get_if<rt::headless::ScriptError>(&parsed)) return e->describe();
    if (auto err = runner.run(std::get<rt::headless::PlayScript>(parsed))) return err->describe();
    return {};
}

bool writeScriptUpTo(const std::string& file, const std::string& until, const std::string& then,
                     const fs::path& out) {
    std::istringstream in(readText(fs::path(ZEMDO_SOURCE_DIR) / file));
    std::string text, line;
    while (std::getline(in, line)) {
        text += line + "\n";
        // The matching line is already in the text at this point. If no line matches, the output
        // file is never opened.
        if (line.find(until) == std::string::npos) continue;
        std::ofstream(out, std::ios::binary) << text << then;
        return true;
    }
    return false;
}

void expectSnapshotsIn(const std::string& goldenDir, const Snapshots& shots) {
    const auto dir = fs::path(ZEMDO_SOURCE_DIR) / goldenDir;
    const char* u = std::getenv("ZEMDO_UPDATE_GOLDEN");
    const bool update = u && std::string(u) == "1";
    // None to compare is a play that lost its snapshot lines or never reached them.
    ASSERT_FALSE(shots.empty()) << "the play took no snapshot to compare with " << goldenDir;
    if (update) fs::create_directories(dir);
    for (const auto& [name, pixels] : shots) {
        const auto file = dir / (name + ".png");
        if (update) {
            ASSERT_TRUE(rt::render::writePng(file, pixels)) << file;
        }
        // In update mode the file just written is read back, so the comparison also covers the PNG
        // round trip.
        const auto golden = rt::render::readPng(file);
        // A size mismatch ends the whole comparison, while differing pixels let the remaining
        // snapshots be checked.
        ASSERT_EQ(golden.width, pixels.width) << name;
        ASSERT_EQ(golden.height, pixels.height) << name;
        EXPECT_TRUE(golden == pixels) << name << " differs from " << file
                                      << "; rerun with ZEMDO_UPDATE_GOLDEN=1 and look at it";
    }
}

}  // namespace zemdo::test
