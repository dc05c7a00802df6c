/*
 * Fills one static table with libcurl's entry points, looked up by name at run time, and
 * initialises the library before handing the table out. The first get() runs load(), and the
 * outcome is kept for the process. Callers must test the pointer for null before calling through
 * it.
 */
#include "runtime/net/CurlLibrary.h"

#include <string>

#include "runtime/core/LoadedLibrary.h"
#include "runtime/core/Log.h"

namespace rt {
namespace {

// The run-time name of the library the headers describe.
constexpr const char* kSoname = "libcurl.so.4";

const CurlLibrary* load() {
    // Static because its address is handed out and must stay valid after load() returns.
    static CurlLibrary lib;
    // Kept loaded to the end of the process: transfers and their resolver threads live in it.
    static LoadedLibrary so(kSoname);
    so.bind(lib.global_init, "curl_global_init");
    so.bind(lib.easy_init, "curl_easy_init");
    so.bind(lib.easy_setopt, "curl_easy_setopt");
    so.bind(lib.easy_getinfo, "curl_easy_getinfo");
    so.bind(lib.easy_cleanup, "curl_easy_cleanup");
    so.bind(lib.easy_strerror, "curl_easy_strerror");
    so.bind(lib.slist_append, "curl_slist_append");
    so.bind(lib.slist_free_all, "curl_slist_free_all");
    so.bind(lib.multi_init, "curl_multi_init");
    so.bind(lib.multi_cleanup, "curl_multi_cleanup");
    so.bind(lib.multi_add_handle, "curl_multi_add_handle");
    so.bind(lib.multi_remove_handle, "curl_multi_remove_handle");
    so.bind(lib.multi_perform, "curl_multi_perform");
    so.bind(lib.multi_poll, "curl_multi_poll");
    so.bind(lib.multi_info_read, "curl_multi_info_read");
    so.bind(lib.multi_strerror, "curl_multi_strerror");
    so.bind(lib.share_init, "curl_share_init");
    so.bind(lib.share_setopt, "curl_share_setopt");
    so.bind(lib.share_cleanup, "curl_share_cleanup");
    so.bind(lib.url, "curl_url");
    so.bind(lib.url_set, "curl_url_set");
    so.bind(lib.url_get, "curl_url_get");
    so.bind(lib.url_cleanup, "curl_url_cleanup");
    so.bind(lib.free, "curl_free");
    // Tested before the first call through the table, since global_init itself is one of the bound
    // pointers.
    if (!so.ok()) {
        logLine(LogLevel::Error, "[http] <ERROR> " + so.fault() + "; no request can be sent");
        return nullptr;
    }
    // The table is returned only once this has succeeded, so callers need no global initialisation
    // of their own.
    if (lib.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
        logLine(LogLevel::Error, "[http] <ERROR> curl_global_init failed; no request can be sent");
        return nullptr;
    }
    return &lib;
}

}  // namespace

const CurlLibrary* CurlLibrary::get() {
    // The language runs this initialiser once, even when several threads arrive together. A null
    // result is kept too, so a failed load is not retried.
    static const CurlLibrary* lib = load();
    return lib;
}

}  // namespace rt
