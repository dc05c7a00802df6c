#include "AppRun.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <variant>

#include "backend/headless/HeadlessDriver.h"
#include "backend/headless/PlayScript.h"
#include "backend/headless/ScriptRunner.h"
#include "backend/host/Host.h"
#include "runtime/core/Log.h"
#include "runtime/display/Container.h"
#include "runtime/display/Stage.h"

namespace zemdo::app {
namespace {

constexpr long long kDefaultHeadlessTicks = 240;

void complain(const std::string& text) {
    std::fprintf(stderr, "zemdo: %s\n", text.c_str());
}

bool readFile(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    return true;
}

// Until the application object exists the stage holds an empty root.
void startApplication(rt::host::Host& host) {
    auto root = std::make_shared<rt::Container>();
    root->setName("root");
    host.stage()->addChild(root);
}

int runHeadless(const Options& o, rt::host::Host& host) {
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

    std::optional<rt::headless::PlayScript> script;
    if (o.script) {
        std::string text;
        if (!readFile(*o.script, text)) {
            complain("cannot read the script " + *o.script);
            return 1;
        }
        auto parsed = rt::headless::PlayScript::parse(text, *o.script);
        if (auto* e = std::get_if<rt::headless::ScriptError>(&parsed)) {
            complain(e->describe());
            return 1;
        }
        script = std::get<rt::headless::PlayScript>(std::move(parsed));
    }

    startApplication(host);

    if (script) {
        rt::headless::ScriptRunner runner(driver);
        if (auto err = runner.run(*script)) {
            complain(err->describe());
            return 1;
        }
    }
    long long limit = o.ticks ? *o.ticks : (script ? 0 : kDefaultHeadlessTicks);
    while (static_cast<long long>(driver.turn()) < limit && driver.step()) {
    }
    if (o.trace && *o.trace == "-") std::cout.flush();
    return host.loop().exitCode();
}

}  // namespace

int run(const Options& o) {
    rt::Settings::Inputs inputs;
    if (o.settingsFile) {
        inputs.file = *o.settingsFile;
        inputs.fileRequired = true;
    }
    inputs.overrides = o.overrides;
    std::string error;
    auto settings = rt::Settings::load(inputs, error);
    if (!settings) {
        complain(error);
        return 2;
    }
    if (o.log || settings->flag("log")) rt::setLogSink(rt::stderrLogSink());

    bool headless = true;
    if (!o.headless) {
        if (o.window) {
            complain("no window backend in this build; running headless");
        }
    }

    rt::host::HostOptions hostOptions;
    hostOptions.headless = headless;
    hostOptions.wantAudioDevice = !headless;
#ifdef ZEMDO_PACKAGE_DIR
    hostOptions.fallbackPackageDir = ZEMDO_PACKAGE_DIR;
#endif
    auto host = rt::host::Host::create(*settings, hostOptions, error);
    if (!host) {
        complain(error);
        return 1;
    }
    return runHeadless(o, *host);
}

}  // namespace zemdo::app
