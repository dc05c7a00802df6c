#pragma once
// The shared HTTP context of a run: one libcurl multi handle polled by the event loop.
//
// Sections: settings / transfers (used by HttpLoader) / IoSource.
//
// The client finishes transfers in poll() and posts their results to the loop's I/O queue, so
// loaders' handlers run between ticks, never inside poll() or load(). TLS peer and host name
// verification are always on. The loop must outlive the client; loaders keep the client alive.
// A URL with no host ("http:///x") is refused without any network access.
//
// Connections are kept alive between requests, and TLS sessions and the authorities' store are
// kept for the run. A kept-alive connection the server closed before replying (or mid-reply)
// costs a GET one more try on a new connection; a POST is not sent twice, it fails as an I/O
// error.
//
// Trace: "http GET <url>" when a transfer starts, "http <status> GET <url>" (or "http io-error",
// "http security-error") when its result is delivered.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "runtime/core/EventLoop.h"
#include "runtime/net/HttpRequest.h"

namespace rt {

class HttpClient final : public IoSource {
public:
    explicit HttpClient(EventLoop& loop);
    ~HttpClient() override;
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // The client of the run (held weakly; the backend or a test fixture owns it).
    static std::shared_ptr<HttpClient> current();
    static void setCurrent(const std::shared_ptr<HttpClient>& client);

    EventLoop& loop() const { return *loop_; }

    // --- settings
    // PEM file of the certificate authorities to trust, for transfers started from now on.
    // Empty (the default): the system's store.
    void setCaBundle(std::string path) { caBundle_ = std::move(path); }
    const std::string& caBundle() const { return caBundle_; }
    // Lockstep, for headless runs: poll() waits for every transfer in flight until it ends or
    // has run boundMs of real time, then delivers the finished ones in the order they were
    // started. So a reply lands on the first turn after its request however loaded the machine
    // is. A transfer past its bound no longer holds the loop (logged once) and is delivered
    // whenever it ends. 0 (the default) turns lockstep off.
    void setLockstep(double boundMs) { lockstepMs_ = boundMs > 0 ? boundMs : 0; }
    double lockstep() const { return lockstepMs_; }

    // --- transfers
    enum class Outcome { Complete, IoError, SecurityError };
    struct Result {
        Outcome outcome = Outcome::Complete;
        int status = 0;         // 0 when no response status arrived
        std::string body;       // the bytes received
        std::string error;      // text of a failure
        bool tooLarge = false;  // the body passed its limit (an I/O error)
    };
    // A response body past this many bytes ends the transfer as an I/O error.
    static constexpr std::size_t kMaxBodyBytes = 32u << 20;
    using TransferId = std::uint64_t;
    // Starts a transfer. `done` is posted to the loop once it ends, unless it is cancelled
    // first. Returns 0, and posts an I/O error, when the request cannot be set up.
    TransferId start(const HttpRequest& request, std::function<void(Result)> done);
    // Stops a transfer at once; its `done` never runs. Unknown ids are ignored.
    void cancel(TransferId id);
    std::size_t activeTransfers() const { return transfers_.size(); }

    // --- IoSource
    void poll() override;
    bool busy() const override { return !transfers_.empty(); }
    // Blocks on the sockets up to maxMs or until activity.
    void wait(double maxMs) override;

private:
    struct Transfer;
    void collectFinished(std::vector<std::unique_ptr<Transfer>>& done);
    // The longest a lockstep poll still waits (real ms); 0 when nothing holds it.
    double lockstepWaitMs();
    // Sends a GET that lost its kept-alive connection once more, on a new connection.
    bool resend(Transfer& t);
    void finish(Transfer& t);

    EventLoop* loop_;
    // CURLM and CURLSH, kept opaque so curl stays out of this header. The multi handle keeps
    // finished transfers' connections open for the next request to the same host; the share
    // handle holds the TLS sessions, so a new connection to a host resumes its last session.
    void* multi_ = nullptr;
    void* share_ = nullptr;
    std::string caBundle_;
    double lockstepMs_ = 0;
    TransferId nextId_ = 1;
    std::map<TransferId, std::unique_ptr<Transfer>> transfers_;
};

}  // namespace rt
