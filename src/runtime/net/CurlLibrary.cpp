#include "runtime/net/CurlLibrary.h"

#include <dlfcn.h>

#include <string>
#include <type_traits>

#include "runtime/core/Log.h"

namespace rt {
namespace {

// The run-time name of the library the headers describe.
constexpr const char* kSoname = "libcurl.so.4";

const CurlLibrary* load() {
    static CurlLibrary lib;
    // Kept loaded to the end of the process: transfers and their resolver threads live in it.
    void* handle = dlopen(kSoname, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = dlerror();
        logLine(LogLevel::Error, std::string("[http] <ERROR> cannot load ") + kSoname + ": " +
                                     (why ? why : "unknown error") + "; no request can be sent");
        return nullptr;
    }
    bool complete = true;
    auto bind = [&](auto& fn, const char* name) {
        fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(dlsym(handle, name));
        if (!fn) {
            logLine(LogLevel::Error, std::string("[http] <ERROR> ") + kSoname + " lacks " + name +
                                         "; no request can be sent");
            complete = false;
        }
    };
    bind(lib.global_init, "curl_global_init");
    bind(lib.easy_init, "curl_easy_init");
    bind(lib.easy_setopt, "curl_easy_setopt");
    bind(lib.easy_getinfo, "curl_easy_getinfo");
    bind(lib.easy_cleanup, "curl_easy_cleanup");
    bind(lib.easy_strerror, "curl_easy_strerror");
    bind(lib.slist_append, "curl_slist_append");
    bind(lib.slist_free_all, "curl_slist_free_all");
    bind(lib.multi_init, "curl_multi_init");
    bind(lib.multi_cleanup, "curl_multi_cleanup");
    bind(lib.multi_add_handle, "curl_multi_add_handle");
    bind(lib.multi_remove_handle, "curl_multi_remove_handle");
    bind(lib.multi_perform, "curl_multi_perform");
    bind(lib.multi_poll, "curl_multi_poll");
    bind(lib.multi_info_read, "curl_multi_info_read");
    bind(lib.multi_strerror, "curl_multi_strerror");
    bind(lib.share_init, "curl_share_init");
    bind(lib.share_setopt, "curl_share_setopt");
    bind(lib.share_cleanup, "curl_share_cleanup");
    bind(lib.url, "curl_url");
    bind(lib.url_set, "curl_url_set");
    bind(lib.url_get, "curl_url_get");
    bind(lib.url_cleanup, "curl_url_cleanup");
    bind(lib.free, "curl_free");
    if (!complete) return nullptr;
    if (lib.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
        logLine(LogLevel::Error, "[http] <ERROR> curl_global_init failed; no request can be sent");
        return nullptr;
    }
    return &lib;
}

}  // namespace

const CurlLibrary* CurlLibrary::get() {
    static const CurlLibrary* lib = load();
    return lib;
}

}  // namespace rt
