#pragma once
// The desktop window as a module loaded at run time (zemdo_window.so next to the executable), so
// a headless run never maps SDL's libraries. The module takes the runtime's code from the
// executable, which exports its symbols for it. The audio device is a module of its own
// (AudioModule.h), loaded at the first sound.

#include <string>

#include "AppRun.h"

namespace rt::host {
class Host;
}

namespace zemdo::app {

struct WindowModule {
    // False, with the reason in `why`, when there is no display to open a window on.
    bool (*displayAvailable)(std::string* why);
    // Runs the game in a window until it closes or its ticks are done; the exit code. `start`
    // starts the application once the window is open.
    int (*run)(const Options& options, rt::host::Host& host, void (*start)(rt::host::Host&));
};

// Loads the module once (later calls answer the same); null, with dlopen's reason in `error`,
// when it cannot be loaded.
const WindowModule* loadWindowModule(std::string& error);

}  // namespace zemdo::app

// The module's one entry point.
extern "C" const zemdo::app::WindowModule* zemdo_window_module();
