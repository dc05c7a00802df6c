#pragma once
// A scripted play of the whole game, headless: a package folder (the source assets and the built
// master database), a data folder, optionally seeded by an earlier run that sets play data and
// flushes it, then the real start-up and a play script. Gives the trace (without the HTTP lines,
// whose requests go nowhere) and the snapshots the script took.

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "backend/render/PixelBuffer.h"
#include "support/PlayFolder.h"

namespace zemdo {
class Main;
}

namespace zemdo::test {

struct Played {
    std::string trace;
    std::map<std::string, rt::render::PixelBuffer> snapshots;
    std::string error;  // the script's failure, if any
    // Read at the end of the play, before the run is torn down.
    std::function<void(Main&)> inspect;
};

class ScreenPlay {
public:
    ScreenPlay();
    ~ScreenPlay();
    ScreenPlay(const ScreenPlay&) = delete;
    ScreenPlay& operator=(const ScreenPlay&) = delete;

    // A run that sets the store through the game's own play data once start-up has parsed the
    // tables, flushes and ends; the next play starts on what it left.
    void seed(const std::function<void(Main&)>& set);
    // Plays tests/game/screens/scripts/<script>, or the script at an absolute path; `inspect`
    // runs on the app at the end.
    Played play(const std::string& script, const std::function<void(Main&)>& inspect = {});

    // The settings' server hosts; empty plays offline.
    std::vector<std::string> hosts = PLAY_HOSTS;
    std::filesystem::path root;
    std::filesystem::path packageDir;
    std::filesystem::path dataDir;
};

// Each snapshot equals tests/golden/screens/<name>.png pixel by pixel (ZEMDO_UPDATE_GOLDEN=1
// writes them first).
void expectSnapshots(const Played& played);

}  // namespace zemdo::test
