/*
 * Loads a shared library from the running executable's folder and calls its named entry function
 * for an untyped table, which the caller casts to the module's type.
 */
#include "LoadModule.h"

#include <dlfcn.h>

#include <filesystem>
#include <system_error>

namespace zemdo::app {
namespace {

std::filesystem::path besideExecutable(const char* file) {
    std::error_code ec;
    // The link names the executable wherever the process was started. If it cannot be read, the
    // bare file name is left, which dlopen looks up on its library search path.
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path(file) : exe.parent_path() / file;
}

}  // namespace

const void* loadModule(const char* file, const char* entry, std::string& error) {
    const auto path = besideExecutable(file);
    // RTLD_NOW resolves every symbol at once, so an undefined function fails here rather than at
    // its first call.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = dlerror();
        error = "cannot load " + path.string() + ": " + (why ? why : "unknown error");
        return nullptr;
    }
    using Entry = const void* (*)();
    auto call = reinterpret_cast<Entry>(dlsym(handle, entry));
    const void* table = call ? call() : nullptr;
    // A missing entry and an entry that returns null are treated alike. `error` is built before
    // dlclose, and only this failure path unloads the library.
    if (!table) {
        error = path.string() + " has no entry point " + entry;
        dlclose(handle);
        return nullptr;
    }
    return table;
}

}  // namespace zemdo::app
