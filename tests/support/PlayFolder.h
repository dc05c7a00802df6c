#pragma once
// What the scripted-play harnesses of the screens and of the play screen share: a temporary
// folder holding a package (the source assets and the built master database) and a data folder,
// a headless host on them whose servers go nowhere, a seed run, the end of a run, the trace
// without its HTTP lines, a play script run with its snapshots, and the comparison of the
// snapshots with a golden folder. Compiled into the tests that use it (it needs the game).

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "backend/render/PixelBuffer.h"

namespace rt::headless {
class HeadlessDriver;
}
namespace rt::host {
class Host;
}

namespace zemdo {
class Main;
}

namespace zemdo::test {

using Snapshots = std::map<std::string, rt::render::PixelBuffer>;

// Makes root (a new folder in the temporary folder, named after `prefix`), root/package with a
// copy of the source assets and the built master database, and an empty root/data.
void makePlayFolder(const std::string& prefix, std::filesystem::path& root,
                    std::filesystem::path& packageDir, std::filesystem::path& dataDir);
// Removes the folder and all below it; quiet when it is gone.
void removePlayFolder(const std::filesystem::path& root);

// A headless host on the folders with the given server hosts (by default they lead nowhere).
// Throws when the settings or the host cannot start.
// The hosts of a play: the servers at a closed port of 127.0.0.1, so every request fails at once.
inline const std::vector<std::string> PLAY_HOSTS = {
    "site_host=example.invalid", "api_host=127.0.0.1:9", "push_host=127.0.0.1:9"};

std::unique_ptr<rt::host::Host> playHost(const std::filesystem::path& packageDir,
                                         const std::filesystem::path& dataDir,
                                         const std::vector<std::string>& hosts = PLAY_HOSTS);
// Ends a run: the app and its store go before the host.
void endPlayRun(rt::host::Host& host, std::shared_ptr<Main>& app);
// A run on `host` that sets the store through the game's own play data once start-up has parsed
// the tables, flushes and ends; the next run starts on what it left.
void seedRun(std::unique_ptr<rt::host::Host> host, const std::function<void(Main&)>& set);

// The trace lines of the run so far, without the HTTP lines (their requests go nowhere).
std::string traceWithoutHttp(const rt::headless::HeadlessDriver& driver);
// Plays the script at `file` (relative to the source folder), snapshots of the host's stage into
// `shots`, each checked to show no symbol name of the art; the script's failure, or empty.
std::string runPlayScript(rt::headless::HeadlessDriver& driver, const std::string& file,
                          Snapshots& shots);
// Writes to `out` the script at `file` (relative to the source folder) up to and including its
// first line that contains `until`, followed by the lines `then`; false when no line has it.
bool writeScriptUpTo(const std::string& file, const std::string& until, const std::string& then,
                     const std::filesystem::path& out);
// Each snapshot equals <goldenDir>/<name>.png pixel by pixel, goldenDir relative to the source
// folder (ZEMDO_UPDATE_GOLDEN=1 writes them first); a play without snapshots fails.
void expectSnapshotsIn(const std::string& goldenDir, const Snapshots& shots);

}  // namespace zemdo::test
