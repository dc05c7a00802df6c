/*
 * Runs one HTTP request at a time and hands its outcome to a callback as a map. _request_get and
 * _request build the request, start wires up the loader and the time-out, and every outcome goes
 * through end, which decodes the body and adds as_stat and http_stat. The flag setuzokuchu is 1
 * from start until end; it turns away a second request and makes only the first outcome count.
 */
#include "game/system/MyHTTP.h"

#include <cmath>

#include "game/tamblet/core/Log.h"
#include "game/tamblet/utility/Random.h"
#include "game/tamblet/utility/Str.h"

namespace zemdo {

namespace {
// The fraction is dropped, so 1700.9 gives "1700".
std::string wallMsText() {
    auto ms = static_cast<long long>(std::floor(rt::EventLoop::current()->wallMs()));
    return std::to_string(ms);
}
}  // namespace

// url_header is built from the member domain, because the parameter has already been moved from;
// domain must therefore be declared before url_header.
MyHTTP::MyHTTP(std::string domain_)
    : domain(std::move(domain_)),
      url_header("http://" + domain + "/"),
      timeout_timer(*rt::EventLoop::current(), TIMEOUT_MS) {
    timeout_timer.onTimer = [this] { end(AS_STAT_TIMEOUT, nullptr, "no reply within 5 s"); };
}

MyHTTP::~MyHTTP() = default;

void MyHTTP::setRootDir(const std::string& dir) {
    root_dir = dir;
    // An empty dir leaves no double slash; "api" gives a header ending in "/api/".
    url_header = "http://" + domain + "/" + (dir.empty() ? "" : dir + "/");
}

bool MyHTTP::_request_get(const std::string& url_usiro, const rt::Variables& req_para,
                          Callback call_func, const rt::VariableLimits& reply) {
    // A refused call returns false and its callback is never run.
    if (setuzokuchu == 1) return false;
    url = url_header + url_usiro;
    rt::HttpRequest request;
    request.url = url;
    request.method = rt::HttpMethod::Get;
    request.fields = req_para;
    request.fields.emplace_back("xram", std::to_string(Random::range(1, 10000)));
    request.fields.emplace_back("xtime", wallMsText());
    start(request, std::move(call_func), reply);
    return true;
}

bool MyHTTP::_request(const std::string& url_usiro, const rt::Variables& req_para,
                      Callback call_func, const rt::VariableLimits& reply) {
    if (setuzokuchu == 1) return false;
    url = url_header + url_usiro;
    rt::HttpRequest request;
    // The cache query follows what the path already carries: a path given with its own "?"
    // (as the transfer's are) gets no second one.
    const char* join = url.find('?') == std::string::npos       ? "?"
                       : url.back() == '?' || url.back() == '&' ? ""
                                                                : "&";
    // "a.php" gets "?xram=", "a.php?id=3" gets "&xram=" and "a.php?" gets "xram=". The member url
    // stays without this query and is what the log shows.
    request.url =
        url + join + "xram=" + std::to_string(Random::range(1, 10000)) + "&xtime=" + wallMsText();
    request.method = rt::HttpMethod::Post;
    request.fields = req_para;
    start(request, std::move(call_func), reply);
    return true;
}

void MyHTTP::start(const rt::HttpRequest& request, Callback call_func,
                   const rt::VariableLimits& reply) {
    setuzokuchu = 1;
    replyLimits_ = reply;
    replyRefused_ = false;
    call_func_ = std::move(call_func);
    // -1 means no status was reported; a completion in that state counts as success.
    httpStatus_ = -1;
    loader = std::make_unique<rt::HttpLoader>();
    loader->onStatus = [this](int code) { httpStatus_ = code; };
    loader->onComplete = [this](const std::string& body) {
        bool ok = httpStatus_ == -1 || (httpStatus_ >= 200 && httpStatus_ <= 299);
        if (ok)
            end(AS_STAT_COMPLETE, &body);
        else
            end(AS_STAT_ERROR, nullptr, "HTTP status " + std::to_string(httpStatus_));
    };
    loader->onIoError = [this](const std::string& why) {
        // A body over the cap also arrives as an I/O error, so it is told apart here and sent to
        // refuse.
        if (loader && loader->tooLarge())
            refuse("more than " + std::to_string(longestBody()) + " bytes");
        else
            end(AS_STAT_ERROR, nullptr, why);
    };
    loader->onSecurityError = [this](const std::string& why) {
        end(AS_STAT_ERROR, nullptr, "TLS: " + why);
    };
    rt::HttpRequest bounded = request;
    bounded.maxBodyBytes = longestBody();
    loader->load(bounded);
    // The same timer serves each request, so the previous run is cleared first.
    timeout_timer.reset();
    timeout_timer.start();
}

void MyHTTP::end(int asStat, const std::string* body, std::string why) {
    // Drops a late event, such as a time-out after the reply has been handled.
    if (setuzokuchu == 0) return;
    setuzokuchu = 0;
    // Set before decoding, because decodeReply replaces it with its own reason when it refuses the
    // body.
    lastError_ = std::move(why);
    timeout_timer.stop();

    rt::Map result;
    if (body && !decodeReply(*body, result)) asStat = AS_STAT_ERROR;
    // Set after decoding, with the final status: a refused body has turned complete into error by
    // now.
    result.set("as_stat", rt::Value(asStat));
    result.set("http_stat", asStat == AS_STAT_COMPLETE  ? "complete"
                            : asStat == AS_STAT_TIMEOUT ? "timeout"
                                                        : "error");
    // The loader copies its handlers before calling them, so it may go here; the body it
    // holds goes with it, before the callback runs.
    if (loader) loader->close();
    loader.reset();
    // Moved to a local and the flag already cleared, so the callback can start the next request,
    // which fills call_func_ again, without disturbing this call.
    auto callback = std::move(call_func_);
    call_func_ = nullptr;
    if (callback) callback(result);
}

// Gives the byte cap for the raw body. Limits of 10 fields and 1000 bytes allow 3 * 1000 + 2 * 10
// + 256 = 3276 bytes.
std::size_t MyHTTP::longestBody() const {
    const rt::VariableLimits& limits = replyLimits_;
    // An unread reply needs no body; a little is let in so a short one still completes.
    if (limits.maxFields == 0 && limits.maxBytes == 0) return UNREAD_BODY_BYTES;
    // Every byte escaped, an "=" and an "&" per field, and some blank lines around.
    return 3 * limits.maxBytes + 2 * limits.maxFields + 256;
}

void MyHTTP::refuse(const std::string& why) {
    const bool unread = replyLimits_.maxFields == 0 && replyLimits_.maxBytes == 0;
    const bool ok = httpStatus_ == -1 || (httpStatus_ >= 200 && httpStatus_ <= 299);
    // A failed status tells more than the size of its page.
    if (!ok) return end(AS_STAT_ERROR, nullptr, "HTTP status " + std::to_string(httpStatus_));
    // The caller asked for nothing from the body, so its size is no error and the request
    // completes without fields.
    if (unread) return end(AS_STAT_COMPLETE, nullptr);
    replyRefused_ = true;
    Log::logWarning("MyHTTP", "complete() @ 返信が大きすぎるため捨てます: " + why + " (" +
                                  rt::UrlCodec::forLog(url) + ")");
    end(AS_STAT_ERROR, nullptr, "reply refused: " + why);
}

// Returns false only when the text breaks the limits. Text that can't be decoded is logged and
// still returns true, so the caller sees "complete" with no reply fields.
bool MyHTTP::decodeReply(const std::string& body, rt::Map& result) {
    const rt::VariableLimits& limits = replyLimits_;
    if (limits.maxFields == 0 && limits.maxBytes == 0) return true;
    const std::string text = Str::trim(body);
    // Checked before decoding, so an oversized reply is never unpacked.
    if (std::string why = rt::UrlCodec::overLimits(text, limits); !why.empty()) {
        replyRefused_ = true;
        lastError_ = "reply refused: " + why;
        Log::logWarning("MyHTTP", "complete() @ 返信が大きすぎるため捨てます: " + why + " (" +
                                      rt::UrlCodec::forLog(url) + ")");
        return false;
    }
    if (text.empty()) return true;
    auto fields = rt::UrlCodec::decodeVariables(text);
    if (!fields) {
        Log::logWarning("MyHTTP", "complete() @ 返信を解読できません: " + fields.error());
        return true;
    }
    // The two status names are reserved: a reply field called as_stat or http_stat is skipped.
    for (const auto& [k, v] : fields.value())
        if (k != "as_stat" && k != "http_stat") result.set(k, rt::Value(v));
    return true;
}

}  // namespace zemdo
