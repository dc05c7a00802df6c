/*
 * Turns the parsed options into one run and its exit code. run() merges the settings, chooses
 * between window and headless, creates the host, checks the seeds and the install, then hands over
 * to the window module or to runHeadless. Both paths start the application with startApplication,
 * which the window module receives as a function pointer. The order matters: a script's settings
 * must be known before the settings load, and the display choice must be made before the host is
 * created, because the host options depend on it.
 */
#include "AppRun.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <variant>
#include <vector>

#include "AudioModule.h"
#include "WindowModule.h"
#include "backend/headless/HeadlessDriver.h"
#include "backend/headless/PlayScript.h"
#include "backend/headless/ScriptRunner.h"
#include "backend/host/ExitSignals.h"
#include "backend/host/Host.h"
#include "backend/render/PngFile.h"
#include "backend/render/SoftwareRenderer.h"
#include "game/AdShowcase.h"
#include "game/GameEntry.h"
#include "game/HelperShowcase.h"
#include "runtime/core/EventLoop.h"
#include "runtime/core/Log.h"
#include "runtime/display/Container.h"
#include "runtime/display/Stage.h"
#include "runtime/library/Library.h"
#include "runtime/platform/Platform.h"

namespace zemdo::app {
namespace {

constexpr long long kDefaultHeadlessTicks = 240;

void complain(const std::string& text) {
    std::fprintf(stderr, "zemdo: %s\n", text.c_str());
}

// Reads the bytes unchanged, without newline translation. `out` is replaced only when the file
// opens; otherwise it keeps its old content.
bool readFile(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream ss;
    // For an empty file this inserts nothing and sets failbit on `ss`; str() still gives an empty
    // string, so an empty file counts as read.
    ss << in.rdbuf();
    out = ss.str();
    return true;
}

// Checked before the window module is loaded: without either there is no display to ask.
bool hasDisplayVariable() {
    // A variable that is set but empty counts as absent, so DISPLAY="" alone gives false.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"})
        if (const char* v = std::getenv(name); v && *v) return true;
    return false;
}

// The game, or with the setting showcase=helpers the helper showcase; showcase=ads starts the
// game on its ad showcase screen.
void startApplication(rt::host::Host& host) {
    // This branch returns before startGame, so it has to register the game's classes itself.
    if (host.settings().get("showcase") == "helpers") {
        zemdo::registerGameClasses(host.platform().library->classes());
        zemdo::HelperShowcase::start(host.platform());
        return;
    }
    auto app = zemdo::startGame(host.platform());
    if (host.settings().get("showcase") == "ads") zemdo::AdShowcase::start(*app);
}

// Writes PNGs of the stage through the software renderer, the one the window uses.
class Snapshots {
public:
    Snapshots(std::filesystem::path dir, const rt::WebViewService* webViews, bool symbolNames)
        : dir_(std::move(dir)) {
        renderer_.setWebViews(webViews);
        renderer_.setSymbolNames(symbolNames);
    }
    void write(const rt::Stage& stage, const std::string& name) {
        std::error_code ec;
        // The error code is not looked at: if the folder is still missing afterwards, the PNG
        // cannot be written and the complaint below reports it.
        std::filesystem::create_directories(dir_, ec);
        auto file = dir_ / (name + ".png");
        renderer_.render(stage, frame_);
        if (rt::render::writePng(file, frame_)) {
            rt::trace("snapshot " + file.filename().string());
        } else {
            complain("cannot write the snapshot " + file.string());
            failed_ = true;
        }
    }
    // A snapshot asked for and not written: the run plays on, and ends with a failure.
    bool failed() const { return failed_; }

private:
    std::filesystem::path dir_;
    bool failed_ = false;
    rt::render::SoftwareRenderer renderer_;
    // Kept between calls, so each snapshot renders into the same buffer object.
    rt::render::PixelBuffer frame_;
};

// Null after a complaint.
std::optional<rt::headless::PlayScript> readScript(const std::string& file) {
    std::string text;
    if (!readFile(file, text)) {
        complain("cannot read the script " + file);
        return std::nullopt;
    }
    // The result holds either the script or a ScriptError. The file name goes in along with the
    // text.
    auto parsed = rt::headless::PlayScript::parse(text, file);
    if (auto* e = std::get_if<rt::headless::ScriptError>(&parsed)) {
        complain(e->describe());
        return std::nullopt;
    }
    return std::get<rt::headless::PlayScript>(std::move(parsed));
}

// Plays the script if there is one, then steps on to the tick limit. Returns 1 when the trace file
// cannot be opened or the script fails, otherwise the loop's exit code, adjusted for failed
// snapshots.
int runHeadless(const Options& o, rt::host::Host& host,
                const std::optional<rt::headless::PlayScript>& script) {
    rt::headless::HeadlessDriver driver(host);
    std::ofstream traceFile;
    if (o.trace) {
        if (*o.trace == "-") {
            driver.setTraceStream(&std::cout);
        } else {
            traceFile.open(*o.trace, std::ios::binary | std::ios::trunc);
            if (!traceFile) {
                complain("cannot write the trace file " + *o.trace);
                return 1;
            }
            driver.setTraceStream(&traceFile);
        }
    }

    std::optional<Snapshots> snapshots;
    // Snapshots exist only when a folder or ticks were asked for; without them a script's own
    // snapshot requests are passed over. With --snapshot-at 5 and no folder, the picture goes to
    // snapshots/tick-5.png.
    if (o.snapshotDir || !o.snapshotAt.empty())
        snapshots.emplace(o.snapshotDir ? *o.snapshotDir : std::string("snapshots"),
                          host.native().webViews.get(), host.settings().flag("symbol_names"));

    // Comes after the trace stream is set, so that events traced while the application starts can
    // reach it.
    startApplication(host);

    // Snapshots at chosen ticks are taken right after those ticks, script or not.
    auto afterTurn = [&] {
        if (snapshots && o.snapshotAt.contains(driver.turn()))
            snapshots->write(*host.stage(), "tick-" + std::to_string(driver.turn()));
    };
    // The lambda holds references to locals of this function, so the driver must not step once the
    // function has returned.
    driver.setAfterTurn(afterTurn);

    if (script) {
        rt::headless::ScriptRunner runner(driver, [&](const std::string& name) {
            if (snapshots) snapshots->write(*host.stage(), name);
        });
        // A script error returns at once with 1: the remaining ticks are not run and the loop's
        // exit code is not consulted.
        if (auto err = runner.run(*script)) {
            complain(err->describe());
            return 1;
        }
    }
    // The limit is a total turn count, not a number of extra turns. With --ticks 100 and a script
    // that ended at turn 60, 40 more turns are run; had it ended at turn 120, none would be. A
    // script without --ticks gets limit 0, so the run ends with the script. step() returning false
    // also ends the loop.
    long long limit = o.ticks ? *o.ticks : (script ? 0 : kDefaultHeadlessTicks);
    while (static_cast<long long>(driver.turn()) < limit && driver.step()) {
    }
    if (o.trace && *o.trace == "-") std::cout.flush();
    if (!o.ticks && !script)
        std::fprintf(stderr, "zemdo: ran %llu ticks headless (--help lists the options)\n",
                     static_cast<unsigned long long>(driver.turn()));
    const int code = host.loop().exitCode();
    // A failed snapshot only turns a 0 into a 1; a nonzero code from the application is passed on
    // unchanged.
    return code == 0 && snapshots && snapshots->failed() ? 1 : code;
}

}  // namespace

// Returns 2 when the settings or seeds are rejected and 1 when the script, window, host or install
// fails; otherwise the code comes from the run itself.
int run(const Options& o) {
    rt::Settings::Inputs inputs;
    if (o.settingsFile) {
        inputs.file = *o.settingsFile;
        inputs.fileRequired = true;
    }
    // A script is read first: its head settings go under the command line's.
    std::optional<rt::headless::PlayScript> script;
    if (o.script) {
        script = readScript(*o.script);
        if (!script) return 1;
        inputs.overrides = script->settings;
    }
    // Appended behind the script's entries, so that the later ones win: with device_profile=ipad
    // in the script and --profile android, both are in the list and android comes last.
    inputs.overrides.insert(inputs.overrides.end(), o.overrides.begin(), o.overrides.end());
    std::string error;
    auto settings = rt::Settings::load(inputs, error);
    if (!settings) {
        complain(error);
        return 2;
    }
    // Can only happen after the load, since the `log` setting may be what turns it on.
    if (o.log || settings->flag("log")) rt::setLogSink(rt::stderrLogSink());

    // A script and snapshots at chosen ticks count headless turns: they run headless.
    bool headless = o.headless || (!o.window && (o.script || !o.snapshotAt.empty()));
    const WindowModule* window = nullptr;
    if (!headless) {
        std::string why;
        if (!hasDisplayVariable()) {
            why = "no DISPLAY or WAYLAND_DISPLAY is set";
        } else if (window = loadWindowModule(why); window && !window->displayAvailable(&why)) {
            // A module that loaded but found no display is treated like one that did not load, so
            // the single null test below covers both, with the reason in `why`.
            window = nullptr;
        }
        // Only an explicit --window makes this an error. Otherwise the run goes on, and `headless`
        // has to be set here because the host options and the final dispatch read it.
        if (!window) {
            if (o.window) {
                complain("no display for a window: " + why);
                return 1;
            }
            complain("no display (" + why + "): running headless");
            headless = true;
        }
    }

    rt::host::HostOptions hostOptions;
    hostOptions.headless = headless;
    // The audio module loads at the first sound the window run plays.
    if (window) hostOptions.audioDevice = &openAudioModule;
#ifdef ZEMDO_PACKAGE_DIR
    // Compiled in only when the build defines the folder; otherwise the option keeps its default.
    hostOptions.fallbackPackageDir = ZEMDO_PACKAGE_DIR;
#endif
    auto host = rt::host::Host::create(*settings, hostOptions, error);
    if (!host) {
        complain(error);
        return 1;
    }
    // The helper showcase does not start the game, so neither the seeds nor the install is checked
    // for it.
    if (host->settings().get("showcase") != "helpers") {
        if (std::string bad = zemdo::checkSeeds(host->settings()); !bad.empty()) {
            complain(bad);
            return 2;
        }
        if (std::string broken = zemdo::checkInstall(host->platform()); !broken.empty()) {
            complain("the install is broken: " + broken);
            return 1;
        }
    }
    // SIGTERM and SIGINT end the run through the application's exit, which saves its store.
    rt::host::ExitSignals signals(host->loop(), host->lifecycle());
    // `signals` stays alive until either path returns and, being declared after `host`, is
    // destroyed before the loop and lifecycle it was given.
    if (headless) return runHeadless(o, *host, script);
    // `window` cannot be null here: each way of leaving it null has also set `headless`.
    return window->run(o, *host, &startApplication);
}

}  // namespace zemdo::app
