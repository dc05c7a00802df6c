#include "runtime/net/HttpClient.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <stdexcept>
#include <utility>

#include "runtime/core/Log.h"
#include "runtime/net/CurlLibrary.h"
#include "runtime/net/UrlCodec.h"

namespace rt {
namespace {

std::weak_ptr<HttpClient>& currentClient() {
    static std::weak_ptr<HttpClient> client;
    return client;
}

CURLM* asMulti(void* p) {
    return static_cast<CURLM*>(p);
}

bool headerSafe(const std::string& s) {
    return s.find_first_of(std::string_view("\r\n\0", 3)) == std::string::npos;
}

// TLS failures: the peer could not be verified or the handshake failed.
struct BodySink {
    std::string body;
    std::size_t max = HttpClient::kMaxBodyBytes;
};

bool isSecurityFailure(CURLcode code) {
    switch (code) {
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_SSL_CERTPROBLEM:
        case CURLE_SSL_CIPHER:
        case CURLE_SSL_CACERT_BADFILE:
        case CURLE_SSL_ISSUER_ERROR:
        case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
        case CURLE_SSL_INVALIDCERTSTATUS:
        case CURLE_SSL_ENGINE_INITFAILED:
        case CURLE_USE_SSL_FAILED:
            return true;
        default:
            return false;
    }
}

// Refusing bytes past the limit makes curl end the transfer with a write error.
std::size_t appendBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto* sink = static_cast<BodySink*>(user);
    const std::size_t n = size * count;
    if (n > sink->max - sink->body.size()) return 0;
    sink->body.append(data, n);
    return n;
}

bool sameName(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) ==
               std::tolower(static_cast<unsigned char>(y));
    });
}

const char* methodName(HttpMethod m) {
    return m == HttpMethod::Post ? "POST" : "GET";
}

// "scheme://[user@]host[:port]..." with a host that is not empty. curl itself is lenient:
// it reads "http:///app/x" as the host "app".
bool hasHost(std::string_view url) {
    auto sep = url.find("://");
    if (sep == std::string_view::npos || sep == 0) return false;
    auto rest = url.substr(sep + 3);
    auto authority = rest.substr(0, rest.find_first_of("/?#"));
    if (auto at = authority.rfind('@'); at != std::string_view::npos)
        authority = authority.substr(at + 1);
    if (!authority.empty() && authority.front() == '[') return authority.size() > 2;
    return !authority.substr(0, authority.find(':')).empty();
}

double msSince(std::chrono::steady_clock::time_point t) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t).count();
}

// The connection went away before a whole reply arrived.
bool connectionLost(CURLcode code) {
    switch (code) {
        case CURLE_GOT_NOTHING:
        case CURLE_PARTIAL_FILE:
        case CURLE_RECV_ERROR:
        case CURLE_SEND_ERROR:
            return true;
        default:
            return false;
    }
}

// What the send hook needs of its transfer.
struct Sends {
    bool post = false;
    const std::string* what = nullptr;  // "GET <url>" for the log
    int count = 0;                      // times the request went out, over every connection
    bool refused = false;               // a form curl wanted to send again
};

// Called each time the request is about to go out on a connection. A second call means curl
// found its kept-alive connection closed with no reply and sends again on a new one: harmless
// for a GET, but a form may have reached the server already, so it is not sent twice.
int beforeSend(void* user, char*, char*, int, int) {
    auto& s = *static_cast<Sends*>(user);
    if (++s.count == 1) return CURL_PREREQFUNC_OK;
    if (s.post) {
        s.refused = true;
        return CURL_PREREQFUNC_ABORT;
    }
    logLine(LogLevel::Warning, "[http] <WARNING> poll() @ " + *s.what +
                                   ": the server closed the kept-alive connection without a "
                                   "reply; sent again on a new connection");
    return CURL_PREREQFUNC_OK;
}

std::string outcomeWord(const HttpClient::Result& r) {
    switch (r.outcome) {
        case HttpClient::Outcome::Complete:
            return std::to_string(r.status);
        case HttpClient::Outcome::IoError:
            return "io-error";
        case HttpClient::Outcome::SecurityError:
            return "security-error";
    }
    return "?";
}

}  // namespace

struct HttpClient::Transfer {
    TransferId id = 0;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    std::string method;
    std::string logUrl;
    BodySink sink;
    bool ownLimit = false;  // the request set the limit; its refusal is the caller's to report
    std::string what;       // method and logUrl, for the send hook's log line
    Sends sends;
    bool resent = false;  // sent once more by resend()
    char error[CURL_ERROR_SIZE] = {};
    std::function<void(Result)> done;
    std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
    bool late = false;  // past the lockstep bound
    int code = 0;       // curl's result, once finished

    // easy and headers are only ever set once libcurl is loaded.
    ~Transfer() {
        if (easy) CurlLibrary::get()->easy_cleanup(easy);
        if (headers) CurlLibrary::get()->slist_free_all(headers);
    }
};

namespace {

// True when the library's built-in authority bundle is a readable file; only called once
// libcurl is loaded.
bool defaultBundleOnly() {
    static const bool usable = [] {
        const CurlLibrary& curl = *CurlLibrary::get();
        CURL* probe = curl.easy_init();
        if (!probe) return false;
        char* bundle = nullptr;
        const bool got =
            curl.easy_getinfo(probe, CURLINFO_CAINFO, &bundle) == CURLE_OK && bundle && *bundle;
        std::error_code ec;
        const bool file = got && std::filesystem::is_regular_file(bundle, ec);
        curl.easy_cleanup(probe);
        return file;
    }();
    return usable;
}

}  // namespace

// libcurl and the multi handle come with the first transfer.
HttpClient::HttpClient(EventLoop& loop) : loop_(&loop) {
    loop_->addIoSource(this);
}

HttpClient::~HttpClient() {
    loop_->removeIoSource(this);
    if (!multi_) return;
    const CurlLibrary& curl = *CurlLibrary::get();
    for (auto& [id, t] : transfers_) curl.multi_remove_handle(asMulti(multi_), t->easy);
    transfers_.clear();
    // The kept connections close with the multi handle; the share goes once no transfer
    // refers to it.
    curl.multi_cleanup(asMulti(multi_));
    if (share_) curl.share_cleanup(static_cast<CURLSH*>(share_));
}

std::shared_ptr<HttpClient> HttpClient::current() {
    return currentClient().lock();
}
void HttpClient::setCurrent(const std::shared_ptr<HttpClient>& client) {
    currentClient() = client;
}

HttpClient::TransferId HttpClient::start(const HttpRequest& request,
                                         std::function<void(Result)> done) {
    for (const auto& [name, value] : request.headers) {
        if (!headerSafe(name) || !headerSafe(value) || name.empty() ||
            name.find(':') != std::string::npos)
            throw std::invalid_argument("HttpClient::start: bad header name or value");
    }
    auto t = std::make_unique<Transfer>();
    t->method = methodName(request.method);
    t->done = std::move(done);

    auto fail = [&](const std::string& why) {
        logLine(LogLevel::Warning,
                "[http] <WARNING> start() @ " + t->method + " " + t->logUrl + ": " + why);
        Result r;
        r.outcome = Outcome::IoError;
        r.error = why;
        loop_->postIo([fn = std::move(t->done), r = std::move(r)] {
            if (fn) fn(r);
        });
        return TransferId{0};
    };

    // Nothing is sent to an empty host; the caller sees an unreachable server.
    if (!hasHost(request.url)) {
        Result r;
        r.outcome = Outcome::IoError;
        r.error = "no host in the URL";
        loop_->postIo([fn = std::move(t->done), r = std::move(r)] {
            if (fn) fn(r);
        });
        return TransferId{0};
    }

    const CurlLibrary* lib = CurlLibrary::get();
    if (!lib) return fail("libcurl cannot be loaded");
    const CurlLibrary& curl = *lib;
    t->logUrl = UrlCodec::forLog(request.url);
    if (!multi_) multi_ = curl.multi_init();
    if (!multi_) return fail("cannot create the transfer queue");
    if (!share_) {
        // One thread only: the share needs no lock functions.
        CURLSH* share = curl.share_init();
        if (share &&
            curl.share_setopt(share, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION) != CURLSHE_OK) {
            curl.share_cleanup(share);
            share = nullptr;
        }
        share_ = share;  // without one, each transfer has its own sessions
    }
    t->easy = curl.easy_init();
    if (!t->easy) return fail("cannot create a transfer");
    CURL* e = t->easy;

    std::string url = request.method == HttpMethod::Get
                          ? UrlCodec::withQuery(request.url, request.fields)
                          : request.url;
    bool ok = curl.easy_setopt(e, CURLOPT_URL, url.c_str()) == CURLE_OK;
    // Only web transfers, whatever the URL says.
    ok = ok && curl.easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https") == CURLE_OK;
    ok = ok && curl.easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https") == CURLE_OK;
    if (!ok) return fail("unsupported URL");

    curl.easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    // Cancelling a transfer whose host name is still being resolved must not wait for the
    // resolver thread: it is left to end on its own and clean up after itself.
    curl.easy_setopt(e, CURLOPT_QUICK_EXIT, 1L);
    curl.easy_setopt(e, CURLOPT_ERRORBUFFER, t->error);
    curl.easy_setopt(e, CURLOPT_WRITEFUNCTION, &appendBody);
    if (request.maxBodyBytes > 0 && request.maxBodyBytes < kMaxBodyBytes) {
        t->sink.max = request.maxBodyBytes;
        t->ownLimit = true;
    }
    curl.easy_setopt(e, CURLOPT_WRITEDATA, &t->sink);
    curl.easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(t->sink.max));
    if (share_) curl.easy_setopt(e, CURLOPT_SHARE, static_cast<CURLSH*>(share_));
    t->what = t->method + " " + t->logUrl;
    t->sends.post = request.method == HttpMethod::Post;
    t->sends.what = &t->what;
    curl.easy_setopt(e, CURLOPT_PREREQFUNCTION, &beforeSend);
    curl.easy_setopt(e, CURLOPT_PREREQDATA, &t->sends);
    curl.easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl.easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!caBundle_.empty()) {
        curl.easy_setopt(e, CURLOPT_CAINFO, caBundle_.c_str());
        curl.easy_setopt(e, CURLOPT_CAPATH, nullptr);  // only the given authorities
    } else if (defaultBundleOnly()) {
        // The system bundle holds the same authorities as the folder; with the bundle alone
        // the verified store is kept across connections instead of read again for each one.
        curl.easy_setopt(e, CURLOPT_CAPATH, nullptr);
    }
    // The store read from one file is kept by the multi handle for every later connection
    // that names the same file (curl's default keeps it a day; a run is shorter).
    if (request.timeoutMs > 0) curl.easy_setopt(e, CURLOPT_TIMEOUT_MS, request.timeoutMs);

    if (request.method == HttpMethod::Post) {
        std::string body = UrlCodec::encodeVariables(request.fields);
        curl.easy_setopt(e, CURLOPT_POST, 1L);
        curl.easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
        curl.easy_setopt(e, CURLOPT_COPYPOSTFIELDS, body.c_str());
        bool ownType = std::any_of(request.headers.begin(), request.headers.end(),
                                   [](const auto& h) { return sameName(h.first, "Content-Type"); });
        if (!ownType)
            t->headers =
                curl.slist_append(t->headers, "Content-Type: application/x-www-form-urlencoded");
        t->headers = curl.slist_append(t->headers, "Expect:");  // send large bodies at once
    }
    for (const auto& [name, value] : request.headers) {
        std::string line = name + ": " + value;
        t->headers = curl.slist_append(t->headers, line.c_str());
    }
    if (t->headers) curl.easy_setopt(e, CURLOPT_HTTPHEADER, t->headers);

    if (curl.multi_add_handle(asMulti(multi_), e) != CURLM_OK)
        return fail("cannot queue the transfer");

    t->id = nextId_++;
    trace("http " + t->method + " " + t->logUrl);
    TransferId id = t->id;
    transfers_.emplace(id, std::move(t));
    return id;
}

void HttpClient::cancel(TransferId id) {
    auto it = transfers_.find(id);
    if (it == transfers_.end()) return;
    const CurlLibrary& curl = *CurlLibrary::get();
    curl.multi_remove_handle(asMulti(multi_), it->second->easy);
    transfers_.erase(it);
}

void HttpClient::poll() {
    if (transfers_.empty()) return;
    const CurlLibrary& curl = *CurlLibrary::get();
    std::vector<std::unique_ptr<Transfer>> done;
    for (;;) {
        int running = 0;
        CURLMcode mc = curl.multi_perform(asMulti(multi_), &running);
        if (mc != CURLM_OK) {
            logLine(LogLevel::Error,
                    std::string("[http] <ERROR> poll() @ ") + curl.multi_strerror(mc));
            break;
        }
        collectFinished(done);
        double waitMs = lockstepWaitMs();
        if (waitMs <= 0) break;
        int numfds = 0;
        curl.multi_poll(asMulti(multi_), nullptr, 0, static_cast<int>(std::ceil(waitMs)), &numfds);
    }
    // In start order, so the order of replies does not hang on the servers' timing.
    std::sort(done.begin(), done.end(), [](const auto& a, const auto& b) { return a->id < b->id; });
    for (auto& t : done) finish(*t);
}

void HttpClient::collectFinished(std::vector<std::unique_ptr<Transfer>>& done) {
    const CurlLibrary& curl = *CurlLibrary::get();
    int left = 0;
    while (CURLMsg* msg = curl.multi_info_read(asMulti(multi_), &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        auto it = std::find_if(transfers_.begin(), transfers_.end(),
                               [&](const auto& kv) { return kv.second->easy == msg->easy_handle; });
        if (it == transfers_.end()) continue;
        it->second->code = static_cast<int>(msg->data.result);
        if (resend(*it->second)) continue;
        std::unique_ptr<Transfer> t = std::move(it->second);
        transfers_.erase(it);
        curl.multi_remove_handle(asMulti(multi_), t->easy);
        done.push_back(std::move(t));
    }
}

// Only a GET, only once, and only when the connection that failed was a kept-alive one: a new
// connection that fails is the server's answer. The transfer keeps its place in start order.
bool HttpClient::resend(Transfer& t) {
    const auto code = static_cast<CURLcode>(t.code);
    if (t.resent || t.sends.post || !connectionLost(code)) return false;
    const CurlLibrary& curl = *CurlLibrary::get();
    long connects = 0;
    if (curl.easy_getinfo(t.easy, CURLINFO_NUM_CONNECTS, &connects) != CURLE_OK || connects != 0)
        return false;
    curl.multi_remove_handle(asMulti(multi_), t.easy);
    t.resent = true;
    t.sink.body.clear();
    t.error[0] = '\0';
    t.sends.count = 0;
    curl.easy_setopt(t.easy, CURLOPT_FRESH_CONNECT, 1L);
    if (curl.multi_add_handle(asMulti(multi_), t.easy) != CURLM_OK) return false;
    logLine(LogLevel::Warning, "[http] <WARNING> poll() @ " + t.what +
                                   ": the server closed the kept-alive connection before the "
                                   "whole reply (" +
                                   curl.easy_strerror(code) + "); sent again on a new connection");
    return true;
}

double HttpClient::lockstepWaitMs() {
    if (lockstepMs_ <= 0) return 0;
    double wait = 0;
    for (auto& [id, t] : transfers_) {
        if (t->late) continue;
        double left = lockstepMs_ - msSince(t->started);
        if (left > 0) {
            wait = std::max(wait, left);
            continue;
        }
        t->late = true;
        logLine(LogLevel::Warning, "[http] <WARNING> poll() @ " + t->method + " " + t->logUrl +
                                       ": no reply within " +
                                       std::to_string(static_cast<long>(lockstepMs_)) +
                                       " ms; the headless clock goes on without it");
    }
    // Short slices, so each transfer's own bound is seen in time.
    return std::min(wait, 50.0);
}

void HttpClient::finish(Transfer& t) {
    const CurlLibrary& curl = *CurlLibrary::get();
    auto result = static_cast<CURLcode>(t.code);
    Result r;
    long status = 0;
    if (curl.easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status) == CURLE_OK)
        r.status = static_cast<int>(status);
    if (result == CURLE_OK) {
        r.outcome = Outcome::Complete;
        r.body = std::move(t.sink.body);
    } else {
        r.outcome = isSecurityFailure(result) ? Outcome::SecurityError : Outcome::IoError;
        if (t.sends.refused) {
            r.error =
                "the server closed the kept-alive connection without a reply; the form is not "
                "sent again";
        } else {
            r.tooLarge = result == CURLE_WRITE_ERROR || result == CURLE_FILESIZE_EXCEEDED;
            if (r.tooLarge)
                r.error = "response larger than " + std::to_string(t.sink.max) + " bytes; ";
            r.error += curl.easy_strerror(result);
            if (t.error[0] != '\0') r.error += std::string(": ") + t.error;
        }
        if (!(r.tooLarge && t.ownLimit))
            logLine(LogLevel::Warning,
                    "[http] <WARNING> poll() @ " + t.method + " " + t.logUrl + ": " + r.error);
    }
    std::string line = "http " + outcomeWord(r) + " " + t.method + " " + t.logUrl;
    loop_->postIo([fn = std::move(t.done), r = std::move(r), line = std::move(line)] {
        trace(line);
        if (fn) fn(r);
    });
}

void HttpClient::wait(double maxMs) {
    if (transfers_.empty()) return;
    const CurlLibrary& curl = *CurlLibrary::get();
    double clamped = std::clamp(std::isnan(maxMs) ? 0.0 : maxMs, 0.0, 60000.0);
    int numfds = 0;
    curl.multi_poll(asMulti(multi_), nullptr, 0, static_cast<int>(clamped), &numfds);
}

}  // namespace rt
