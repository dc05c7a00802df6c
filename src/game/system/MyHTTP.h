#pragma once
// One-request-at-a-time form client over plain HTTP under a root folder of the API server.
// GET sends the fields in the query, POST in a form body; both add "xram" (1..10000) and
// "xtime" (wall clock, ms). A request while one is open is refused. The callback gets a map with
// as_stat (1 done, 8 time-out, 9 error), http_stat ("complete", "timeout", "error") and, when
// done, the reply's URL-encoded fields. A non-2xx status counts as an error; reply fields named
// as_stat or http_stat do not replace the client's own.
//
// Each request says how much its kind of reply may hold (fields, decoded bytes); a bigger reply
// is refused undecoded with one warning line and ends as an error with replyRefused() true, so a
// caller can keep what it held before. A kind whose reply is not read (UNREAD) decodes nothing.

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "runtime/core/Timer.h"
#include "runtime/core/Value.h"
#include "runtime/net/HttpLoader.h"
#include "runtime/net/UrlCodec.h"

namespace zemdo {

class MyHTTP {
public:
    using Callback = std::function<void(const rt::Map& result)>;

    static constexpr int AS_STAT_COMPLETE = 1;
    static constexpr int AS_STAT_TIMEOUT = 8;
    static constexpr int AS_STAT_ERROR = 9;
    static constexpr double TIMEOUT_MS = 5000;
    // The reply is not read: a completed request gives a result without its fields.
    static constexpr rt::VariableLimits UNREAD{0, 0};
    // The most of an unread reply taken in; the transfer stops past it.
    static constexpr std::size_t UNREAD_BODY_BYTES = 1024;

    explicit MyHTTP(std::string domain);
    ~MyHTTP();
    MyHTTP(const MyHTTP&) = delete;
    MyHTTP& operator=(const MyHTTP&) = delete;

    void setRootDir(const std::string& dir);
    // GET of the path with the fields; false (nothing sent, no callback) while a request is open.
    bool _request_get(const std::string& url_usiro, const rt::Variables& req_para,
                      Callback call_func, const rt::VariableLimits& reply = {});
    // POST: the path, then the query "xram=...&xtime=..." after one "?" (a "?" or "&" the path
    // ends with is kept, a query it holds is extended); the fields form the body.
    bool _request(const std::string& url_usiro, const rt::Variables& req_para, Callback call_func,
                  const rt::VariableLimits& reply = {});
    void _request_post(const std::string& url_usiro, const rt::Variables& req_para,
                       Callback call_func, const rt::VariableLimits& reply = {}) {
        (void)_request(url_usiro, req_para, std::move(call_func), reply);
    }
    const std::string& getRootURL() const { return url_header; }
    bool is_setuzokuchu() const { return setuzokuchu == 1; }
    // Why the last request ended without a usable reply ("HTTP status 500", "no reply within
    // 5 s", or the transfer's own text: refused, reset, resolver); empty after a success.
    const std::string& lastError() const { return lastError_; }
    // The last request ended because its reply held more than its kind may.
    bool replyRefused() const { return replyRefused_; }

    // The URL of the last request, without the fields.
    std::string url;

private:
    void start(const rt::HttpRequest& request, Callback call_func, const rt::VariableLimits& reply);
    void end(int asStat, const std::string* body, std::string why = {});
    // The reply's fields into `result`; false (logged, result untouched) when over the limits.
    bool decodeReply(const std::string& body, rt::Map& result);
    // The longest body a reply of the open request's kind can have; the transfer stops past it.
    std::size_t longestBody() const;
    // Ends the request whose body passed longestBody().
    void refuse(const std::string& why);

    std::string domain;
    std::string url_header;
    std::unique_ptr<rt::HttpLoader> loader;
    Callback call_func_;
    int setuzokuchu = 0;
    std::string root_dir;
    rt::Timer timeout_timer;
    int httpStatus_ = -1;
    std::string lastError_;
    rt::VariableLimits replyLimits_;
    bool replyRefused_ = false;
};

}  // namespace zemdo
