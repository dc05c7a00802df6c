/*
 * Runs an HTTP or HTTPS server inside the test process, records each GET and POST it handles, and
 * answers from a script. start() binds a port and runs the accept loop on its own thread; the
 * library's workers then pass requests to Impl::handle, which logs the request, picks a reply and
 * sends, delays, truncates or drops it. Test threads and workers share the routes, the misbehaving
 * replies and the log under one mutex. stop() has to wake delayed replies and shut open
 * connections before it joins, because the join waits for the workers.
 */
#include "support/FakeServer.h"

#include <arpa/inet.h>
#include <dirent.h>
#include <httplib.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <condition_variable>
#include <cstdlib>
#include <map>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace zemdo::test {
namespace {

// The four-iterator std::equal also compares lengths, so a prefix does not match. The casts matter
// because tolower is undefined for negative char values.
bool sameName(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) ==
               std::tolower(static_cast<unsigned char>(y));
    });
}

// The first match wins when a name is repeated, and the value is returned as a copy.
std::optional<std::string> find(const FieldList& list, std::string_view name, bool anyCase) {
    for (const auto& [k, v] : list)
        if (anyCase ? sameName(k, name) : k == name) return v;
    return std::nullopt;
}

// Form decoding by the server library, independent of the code under test.
FieldList parseFields(std::string_view text) {
    // Splits before decoding, so an escaped "&" or "=" stays inside its field. "a=1&&b" gives a
    // with "1" and b with an empty value; the empty segment is skipped.
    FieldList out;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = std::min(text.find('&', start), text.size());
        std::string_view seg = text.substr(start, end - start);
        if (!seg.empty()) {
            std::size_t eq = seg.find('=');
            std::string name(seg.substr(0, eq));
            std::string value(eq == std::string_view::npos ? std::string_view{}
                                                           : seg.substr(eq + 1));
            out.emplace_back(httplib::detail::decode_url(name, true),
                             httplib::detail::decode_url(value, true));
        }
        start = end + 1;
    }
    return out;
}

// Ports are stored in network byte order, hence ntohs. Other address families give -1, which
// equals no listening port.
int portOf(const sockaddr_storage& a) {
    if (a.ss_family == AF_INET) return ntohs(reinterpret_cast<const sockaddr_in&>(a).sin_port);
    if (a.ss_family == AF_INET6) return ntohs(reinterpret_cast<const sockaddr_in6&>(a).sin6_port);
    return -1;
}

// The server library does not hand out its sockets; find the server side of a connection
// (local port = server port, peer port = client port; -1: any client) among the process's
// descriptors and shut it down.
void dropConnection(int localPort, int remotePort) {
    DIR* dir = opendir("/proc/self/fd");
    if (!dir) return;
    while (dirent* entry = readdir(dir)) {
        int fd = std::atoi(entry->d_name);
        // "." and ".." become 0 through atoi and are skipped here along with the standard streams;
        // the descriptor of the directory being read is left alone too.
        if (fd <= 2 || fd == dirfd(dir)) continue;
        sockaddr_storage local{}, peer{};
        socklen_t len = sizeof local;
        if (getsockname(fd, reinterpret_cast<sockaddr*>(&local), &len) != 0) continue;
        len = sizeof peer;
        // A listening socket has no peer, so this call fails for it and the server goes on
        // accepting.
        if (getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &len) != 0) continue;
        // A client in this same process has the two ports the other way round, so only the
        // server's end matches. The socket is shut down, not closed: the library still owns the
        // descriptor and closes it itself.
        if (portOf(local) == localPort && (remotePort < 0 || portOf(peer) == remotePort))
            shutdown(fd, SHUT_RDWR);
    }
    closedir(dir);
}

// The server library's worker pool, counting the connections it is handed (one task each).
class CountingPool : public httplib::TaskQueue {
public:
    explicit CountingPool(std::atomic<std::size_t>& count)
        : count_(count), pool_(CPPHTTPLIB_THREAD_POOL_COUNT) {}
    void enqueue(std::function<void()> fn) override {
        ++count_;
        pool_.enqueue(std::move(fn));
    }
    void shutdown() override { pool_.shutdown(); }

private:
    // Refers to Impl::connections, which outlives the pool because stop() joins the workers before
    // Impl is destroyed.
    std::atomic<std::size_t>& count_;
    httplib::ThreadPool pool_;
};

}  // namespace

std::optional<std::string> RecordedRequest::header(std::string_view name) const {
    return find(headers, name, true);
}
// Unlike header(), query and form names must match in case: "ID" does not find "id".
std::optional<std::string> RecordedRequest::queryField(std::string_view name) const {
    return find(query, name, false);
}
std::optional<std::string> RecordedRequest::formField(std::string_view name) const {
    return find(form, name, false);
}

struct FakeServer::Impl {
    bool tls = false;
    std::string certPath;
    std::string keyPath;

    std::unique_ptr<httplib::Server> server;
    std::thread thread;
    std::atomic<bool> listenEnded = false;
    std::atomic<std::size_t> connections = 0;
    int port = -1;

    // Guards stopping, routes, broken, nextBroken and log. The server, thread and port have no
    // lock, so start(), stop() and the calls that read them belong on one thread.
    mutable std::mutex mutex;
    std::condition_variable released;
    bool stopping = false;
    std::map<std::string, Responder> routes;
    std::vector<FakeReply> broken;
    std::size_t nextBroken = 0;
    std::vector<RecordedRequest> log;

    // body: the request body (read by the caller: the library's own form reading caps bodies
    // at a few KiB, far below a database upload).
    void handle(const httplib::Request& req, httplib::Response& res, std::string body) {
        RecordedRequest rec;
        rec.method = req.method;
        rec.path = req.path;
        rec.target = req.target;
        std::size_t q = req.target.find('?');
        if (q != std::string::npos)
            rec.query = parseFields(std::string_view(req.target).substr(q + 1));
        for (const auto& [k, v] : req.headers) rec.headers.emplace_back(k, v);
        rec.body = std::move(body);
        // Needs rec.headers filled first. The prefix test lets a trailing "; charset=..." through.
        auto type = rec.header("Content-Type");
        if (type && type->starts_with("application/x-www-form-urlencoded"))
            rec.form = parseFields(rec.body);

        Responder responder;
        std::optional<FakeReply> misbehaving;
        {
            // The lock covers only logging and choosing. The responder is copied out and called
            // unlocked, since it may call reply() or respond(), which take this same mutex.
            std::lock_guard lock(mutex);
            log.push_back(rec);
            if (!broken.empty()) {
                // With three replies, successive requests get 0, 1, 2, 0 and so on.
                misbehaving = broken[nextBroken++ % broken.size()];
            } else if (auto it = routes.find(req.path); it != routes.end()) {
                responder = it->second;
            }
        }
        FakeReply reply = misbehaving ? *misbehaving
                          : responder ? responder(rec)
                                      : FakeReply{404, "not found"};
        if (reply.delay.count() > 0) {
            std::unique_lock lock(mutex);
            // The predicate is tested before sleeping, so a request that comes in while the server
            // is stopping does not wait at all.
            released.wait_for(lock, reply.delay, [this] { return stopping; });
        }
        if (reply.drop) {
            dropConnection(req.local_port, req.remote_port);
            return;
        }
        res.status = reply.status;
        if (reply.cut) {
            // A provider that fails after half the body makes the library close the connection.
            auto whole = std::make_shared<std::string>(reply.body);
            res.set_content_provider(
                whole->size(), reply.contentType.c_str(),
                [whole](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                    // For a 10-byte body the first call sends 5 bytes; the second comes with
                    // offset 5 and returns false. The shared pointer keeps the text alive, as the
                    // provider runs after handle() has returned.
                    if (offset == 0) sink.write(whole->data(), whole->size() / 2);
                    return offset == 0;
                });
            return;
        }
        res.set_content(reply.body, reply.contentType.c_str());
    }
};

FakeServer::FakeServer() : impl_(std::make_unique<Impl>()) {}

FakeServer::FakeServer(std::string certPath, std::string keyPath) : FakeServer() {
    impl_->tls = true;
    impl_->certPath = std::move(certPath);
    impl_->keyPath = std::move(keyPath);
}

FakeServer::~FakeServer() {
    stop();
}

void FakeServer::reply(const std::string& path, FakeReply reply) {
    respond(path, [reply = std::move(reply)](const RecordedRequest&) { return reply; });
}

// Replaces any earlier script for the path; a request already being answered keeps the responder
// it copied.
void FakeServer::respond(const std::string& path, Responder responder) {
    std::lock_guard lock(impl_->mutex);
    impl_->routes[path] = std::move(responder);
}

void FakeServer::misbehave(std::vector<FakeReply> replies) {
    std::lock_guard lock(impl_->mutex);
    impl_->broken = std::move(replies);
    impl_->nextBroken = 0;
}

// The garbage body is built with an explicit length because it contains a zero byte, where a plain
// C string would end.
std::vector<FakeReply> FakeServer::brokenReplies() {
    FakeReply error{500, "<html><body>Internal Server Error</body></html>", "text/html"};
    // Bytes no form decoder takes: a bad escape, a line break, invalid UTF-8, a terminal code.
    FakeReply garbage{200, std::string("%zz=&=\n\xff\xfe\x1b[2J\0&&1_1_3=%", 23)};
    FakeReply held{503, "busy"};
    held.delay = std::chrono::hours(1);
    FakeReply dropped;
    dropped.drop = true;
    return {error, garbage, held, dropped};
}

std::vector<RecordedRequest> FakeServer::requests() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->log;
}

std::size_t FakeServer::requestCount() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->log.size();
}

void FakeServer::clearRequests() {
    std::lock_guard lock(impl_->mutex);
    impl_->log.clear();
}

// Does nothing when already running. Routes, misbehaving replies and the log survive a stop and
// restart; the connection count starts again from zero.
void FakeServer::start() {
    if (running()) return;
    // A peer that goes away mid-write must not end the test process.
    signal(SIGPIPE, SIG_IGN);
    Impl& d = *impl_;
    if (d.tls)
        d.server = std::make_unique<httplib::SSLServer>(d.certPath.c_str(), d.keyPath.c_str());
    else
        d.server = std::make_unique<httplib::Server>();
    if (!d.server->is_valid()) throw std::runtime_error("FakeServer: bad certificate or key");
    // A reply goes out in several writes; with Nagle's rule the later ones wait for the
    // client's delayed acknowledgement on a kept-alive connection (some 40 ms a request).
    d.server->set_tcp_nodelay(true);
    d.connections = 0;
    // The library takes ownership of the returned pool.
    d.server->new_task_queue = [&d] { return new CountingPool(d.connections); };
    d.server->Get(".*", [&d](const httplib::Request& req, httplib::Response& res) {
        d.handle(req, res, req.body);
    });
    d.server->Post(".*", [&d](const httplib::Request& req, httplib::Response& res,
                              const httplib::ContentReader& read) {
        std::string body;
        read([&body](const char* data, std::size_t size) {
            body.append(data, size);
            return true;
        });
        d.handle(req, res, std::move(body));
    });
    {
        std::lock_guard lock(d.mutex);
        // Without this reset, delayed replies would be sent at once after a restart.
        d.stopping = false;
    }
    d.port = d.server->bind_to_any_port("127.0.0.1");
    if (d.port <= 0) throw std::runtime_error("FakeServer: cannot listen on 127.0.0.1");
    // The socket listens already; connections made before the thread runs wait in the backlog.
    d.listenEnded = false;
    d.thread = std::thread([&d] {
        d.server->listen_after_bind();
        d.listenEnded = true;
    });
    // stop() only ends a loop that has begun.
    while (!d.server->is_running() && !d.listenEnded)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // The accept loop ended before it was seen running; stop() joins the thread and clears the
    // server before the throw.
    if (d.listenEnded) {
        stop();
        throw std::runtime_error("FakeServer: the accept loop did not start");
    }
}

// Must not be called from a responder: the join would wait for the very worker it runs on.
void FakeServer::stop() {
    Impl& d = *impl_;
    if (!d.server) return;
    {
        std::lock_guard lock(d.mutex);
        // Set under the mutex so that a handler between testing the predicate and going to sleep
        // cannot miss the notification.
        d.stopping = true;
    }
    d.released.notify_all();
    d.server->stop();
    // Connections kept alive by clients would hold the worker threads until they time out.
    dropConnection(d.port, -1);
    if (d.thread.joinable()) d.thread.join();
    // Only after the join, since the thread and the handlers use the server until then.
    d.server.reset();
    d.port = -1;
}

std::size_t FakeServer::connectionCount() const {
    return impl_->connections;
}

void FakeServer::dropConnections() {
    if (running()) dropConnection(impl_->port, -1);
}

bool FakeServer::running() const {
    return impl_->server != nullptr;
}

int FakeServer::port() const {
    return impl_->port;
}

std::string FakeServer::url(std::string_view path) const {
    return std::string(impl_->tls ? "https" : "http") +
           "://127.0.0.1:" + std::to_string(impl_->port) + std::string(path);
}

}  // namespace zemdo::test
