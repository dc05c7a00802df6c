#pragma once
// What one HTTP load sends.

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "runtime/net/UrlCodec.h"

namespace rt {

enum class HttpMethod { Get, Post };

struct HttpRequest {
    std::string url{};
    HttpMethod method = HttpMethod::Get;
    // GET: appended to the URL's query. POST: the body, as application/x-www-form-urlencoded
    // (the URL is sent as given).
    Variables fields{};
    // Extra request headers; a name or value holding CR, LF or NUL is a programming error.
    std::vector<std::pair<std::string, std::string>> headers{};
    // The transfer's own limit; past it the load fails with an I/O error. 0: no limit.
    long timeoutMs = 0;
    // The longest body this request's reply may have: past it the transfer stops at once and
    // the load fails with an I/O error ("response larger than N bytes"), which the caller
    // reports (not logged by the client). 0: the client's own cap, past which it logs.
    std::size_t maxBodyBytes = 0;
};

}  // namespace rt
