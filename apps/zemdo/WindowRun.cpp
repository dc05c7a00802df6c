// The window module: the desktop window, loaded by the executable only when a window opens.

#include <fstream>
#include <iostream>
#include <string>

#include "WindowModule.h"
#include "backend/host/Host.h"
#include "backend/sdl/DesktopBackend.h"
#include "runtime/core/EventLoop.h"
#include "runtime/core/Log.h"

namespace zemdo::app {
namespace {

void complain(const std::string& text) {
    std::fprintf(stderr, "zemdo: %s\n", text.c_str());
}

bool displayAvailable(std::string* why) {
    return rt::sdl::DesktopBackend::displayAvailable(why);
}

// --ticks stops the run after that many ticks (one tick a turn at most, so it stops exactly
// there), --trace writes "<tick> <event>" lines, each flushed at once.
int runWindow(const Options& o, rt::host::Host& host, void (*start)(rt::host::Host&)) {
    // The trace file is opened before the window, so a bad path ends the run without a window
    // appearing.
    rt::sdl::DesktopOptions desktop;
    if (o.snapshotDir) desktop.screenshotDir = *o.snapshotDir;
    desktop.webViews = host.native().webViews.get();
    desktop.symbolNames = host.settings().flag("symbol_names");
    if (o.ticks) desktop.maxCatchUpTicks = 1;
    std::ofstream traceFile;
    // Stays null without --trace, and then no sink is installed.
    std::ostream* traceOut = nullptr;
    if (o.trace) {
        if (*o.trace == "-") {
            traceOut = &std::cout;
        } else {
            traceFile.open(*o.trace, std::ios::binary | std::ios::trunc);
            if (!traceFile) {
                complain("cannot write the trace file " + *o.trace);
                return 1;
            }
            traceOut = &traceFile;
        }
    }
    rt::sdl::DesktopBackend window(host.loop(), host.stage(), host.lifecycle(), &host.pointer(),
                                   desktop);
    std::string error;
    if (!window.open(error)) {
        complain("cannot open the window: " + error);
        return 1;
    }
    rt::EventLoop& loop = host.loop();
    // The sink keeps a pointer to the stream, which may be the local `traceFile`, and a reference
    // to the loop. It is set before start() so that events from the start are traced too.
    if (traceOut)
        rt::setTraceSink([traceOut, &loop](std::string_view event) {
            *traceOut << loop.tickCount() << ' ' << event << '\n';
            traceOut->flush();
        });
    start(host);
    int code = 0;
    if (o.ticks) {
        // Counted from the tick reached after the start: if that is 3, --ticks 10 stops at 13.
        // With --ticks 0 no turn is made.
        const auto stopAt = loop.tickCount() + static_cast<std::uint64_t>(*o.ticks);
        while (!loop.exitRequested() && loop.tickCount() < stopAt) window.turn();
        // Reaching the tick limit is a success with code 0; an exit the application asked for
        // keeps its own code.
        code = loop.exitRequested() ? loop.exitCode() : 0;
    } else {
        code = window.run();
    }
    // Must come before the return: the sink would otherwise outlive `traceFile` and write through
    // a dangling pointer.
    rt::setTraceSink({});
    return code;
}

// Has static storage, so the pointer handed to the executable stays valid as long as the module is
// loaded.
const WindowModule kModule{&displayAvailable, &runWindow};

}  // namespace
}  // namespace zemdo::app

// C linkage keeps the name unmangled, so dlsym finds it by the string loadWindowModule passes; the
// two must stay equal. Default visibility exports it even in a build that hides symbols.
extern "C" __attribute__((visibility("default"))) const zemdo::app::WindowModule*
zemdo_window_module() {
    return &zemdo::app::kModule;
}
