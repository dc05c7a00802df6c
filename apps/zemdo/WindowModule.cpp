#include "WindowModule.h"

#include <dlfcn.h>

#include <filesystem>
#include <system_error>

namespace zemdo::app {
namespace {

constexpr const char* kModuleFile = "zemdo_window.so";

std::filesystem::path moduleFile() {
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path(kModuleFile) : exe.parent_path() / kModuleFile;
}

}  // namespace

const WindowModule* loadWindowModule(std::string& error) {
    static const WindowModule* loaded = nullptr;
    if (loaded) return loaded;
    const auto file = moduleFile();
    // Kept loaded to the end of the process: SDL's threads and handlers live in it.
    void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = dlerror();
        error = "cannot load " + file.string() + ": " + (why ? why : "unknown error");
        return nullptr;
    }
    using Entry = const WindowModule* (*)();
    auto entry = reinterpret_cast<Entry>(dlsym(handle, "zemdo_window_module"));
    if (!entry || !entry()) {
        error = file.string() + " has no window entry point";
        return nullptr;
    }
    loaded = entry();
    return loaded;
}

}  // namespace zemdo::app
