#pragma once
// An HTTP or HTTPS server on 127.0.0.1 for tests, running on its own threads.
//
// Sections: replies / request log / control.
//
// Replies are scripted per path (the path without its query, e.g. "/api/get.php"): a fixed
// reply, or a function of the request. A path with no script answers 404 "not found". While a
// list of replies is set with misbehave(), every request, scripted or not, gets the next of them
// in turn instead. Every request is logged before it is answered, including those that are
// delayed or dropped.

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zemdo::test {

using FieldList = std::vector<std::pair<std::string, std::string>>;

struct FakeReply {
    int status = 200;
    std::string body{};
    std::string contentType = "text/plain; charset=utf-8";
    // Waits this long before answering; stop() cuts the wait short.
    std::chrono::milliseconds delay{0};
    // Closes the connection without sending anything.
    bool drop = false;
    // Sends the status, the headers (the whole body's length) and half the body, then closes.
    bool cut = false;
};

struct RecordedRequest {
    std::string method;
    std::string path;    // decoded, without the query
    std::string target;  // as sent: path and query
    FieldList query;     // fields of the query, in order ("+" and %XX decoded)
    FieldList form;      // fields of an application/x-www-form-urlencoded body, in order
    FieldList headers;
    std::string body{};

    // Case-insensitive; nullopt when absent.
    std::optional<std::string> header(std::string_view name) const;
    std::optional<std::string> queryField(std::string_view name) const;
    std::optional<std::string> formField(std::string_view name) const;
};

class FakeServer {
public:
    using Responder = std::function<FakeReply(const RecordedRequest&)>;

    // Plain HTTP.
    FakeServer();
    // HTTPS with this certificate and key (PEM files).
    FakeServer(std::string certPath, std::string keyPath);
    ~FakeServer();
    FakeServer(const FakeServer&) = delete;
    FakeServer& operator=(const FakeServer&) = delete;

    // --- replies (may be changed while running)
    void reply(const std::string& path, FakeReply reply);
    // Runs on a server thread; it may call reply() and respond().
    void respond(const std::string& path, Responder responder);
    // Every request gets the next of `replies`, round and round; an empty list ends it.
    void misbehave(std::vector<FakeReply> replies);
    // A broken server's answers: an error page, garbage bytes with a success status, a reply
    // held until stop() (past any client's time-out) and a connection closed unanswered.
    static std::vector<FakeReply> brokenReplies();

    // --- request log
    std::vector<RecordedRequest> requests() const;
    std::size_t requestCount() const;
    void clearRequests();
    // Connections accepted since start(), kept-alive ones counted once.
    std::size_t connectionCount() const;

    // --- control
    // Listens on a free port of 127.0.0.1; throws std::runtime_error when it cannot.
    void start();
    // Releases delayed replies, stops listening and joins the threads. Idempotent.
    void stop();
    bool running() const;
    // Shuts every open connection down at once, as a server ending idle kept-alive connections
    // does; the server goes on listening.
    void dropConnections();
    int port() const;
    // "http://127.0.0.1:<port>" (or https) followed by path.
    std::string url(std::string_view path = "/") const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace zemdo::test
