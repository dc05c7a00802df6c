/*
 * Opens a library and looks up its functions, keeping the first failure as text instead of
 * throwing.
 */
#include "runtime/core/LoadedLibrary.h"

#include <dlfcn.h>

namespace rt {

LoadedLibrary::LoadedLibrary(const char* soname) : soname_(soname) {
    handle_ = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    if (!handle_) {
        const char* why = dlerror();
        fault_ = "cannot load " + soname_ + ": " + (why ? why : "unknown error");
    }
}

void* LoadedLibrary::symbol(const char* name) {
    if (!handle_) return nullptr;
    void* fn = dlsym(handle_, name);
    // Later misses leave the first fault in place.
    if (!fn && fault_.empty()) fault_ = soname_ + " lacks " + name;
    return fn;
}

}  // namespace rt
