#pragma once
// Loads one HTTP request at a time and reports how it ended.
//
// Events arrive on the loop's I/O queue, between ticks, never from inside load():
//   onStatus(code)       the response status, when one arrived (before the events below)
//   onComplete(body)     the whole body arrived, whatever the status (4xx and 5xx included)
//   onIoError(text)      no complete response: refused, dropped, DNS failure, time-out
//   onSecurityError(text) TLS failure: untrusted certificate, host name mismatch
// A load ends with exactly one of the last three. close() and destroying the loader cancel
// the load in flight: no event of it arrives afterwards. A new load() replaces the one in
// flight. Handlers may call load(), close() or destroy the loader.

#include <functional>
#include <memory>
#include <string>

#include "runtime/net/HttpClient.h"
#include "runtime/net/HttpRequest.h"

namespace rt {

class HttpLoader {
public:
    // Uses HttpClient::current(); having none is a programming error.
    HttpLoader();
    explicit HttpLoader(std::shared_ptr<HttpClient> client);
    ~HttpLoader();
    HttpLoader(const HttpLoader&) = delete;
    HttpLoader& operator=(const HttpLoader&) = delete;

    std::function<void(int)> onStatus;
    std::function<void(const std::string&)> onComplete;
    std::function<void(const std::string&)> onIoError;
    std::function<void(const std::string&)> onSecurityError;

    void load(const HttpRequest& request);
    // Closing when nothing is in flight does nothing.
    void close();
    bool loading() const { return transfer_ != 0 || pendingSetup_; }
    // The last load that ended failed because its body passed the request's maxBodyBytes.
    bool tooLarge() const { return tooLarge_; }

private:
    // Lives exactly as long as the loader; posted events hold it weakly.
    struct Core {
        HttpLoader* loader;
        std::uint64_t generation = 0;
    };
    void deliver(std::uint64_t generation, HttpClient::Result result);

    std::shared_ptr<HttpClient> client_;
    std::shared_ptr<Core> core_;
    HttpClient::TransferId transfer_ = 0;
    bool pendingSetup_ = false;  // a setup failure is posted but not yet delivered
    bool tooLarge_ = false;
};

}  // namespace rt
