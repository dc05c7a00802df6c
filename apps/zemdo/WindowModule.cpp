/*
 * Keeps the window module's table in a function static after the first successful load; a failed
 * load is not remembered, so a later call tries again.
 */
#include "WindowModule.h"

#include "LoadModule.h"

namespace zemdo::app {

const WindowModule* loadWindowModule(std::string& error) {
    static const WindowModule* loaded = nullptr;
    if (!loaded)
        loaded = static_cast<const WindowModule*>(
            loadModule("zemdo_window.so", "zemdo_window_module", error));
    return loaded;
}

}  // namespace zemdo::app
