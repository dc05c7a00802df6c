#pragma once
// GET requester of the services: one URL, a fresh "rnd" cache key (0..999) per load, a time-out
// and timed retries without limit while retry is on. A completed load with a 2xx status (or
// none reported) reaches successHandler; any other status, an I/O or security error and the
// time-out are failures: logged, passed to errorHandler, and retried. So is a reply longer than
// what its kind may hold (setReplyLimit): it never reaches successHandler. With replyAnyStatus
// set, every other completed load reaches successHandler whatever its status, for callers that
// decide by the body alone.
//
// Sections: settings · sending · loader events · timers

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "game/tamblet/core/SystemBaseClass.h"
#include "runtime/core/Timer.h"
#include "runtime/net/HttpLoader.h"

namespace zemdo {

class ApiHelper : public SystemBaseClass {
public:
    using SuccessHandler = std::function<void(const std::string& body)>;
    using ErrorHandler =
        std::function<void(const std::string& description, int httpStatus, int retryCount)>;

    // Enough for a reply of a few settings.
    static constexpr std::size_t DEFAULT_REPLY_BYTES = 64 * 1024;
    // The reply is not read: successHandler gets an empty text whatever arrived.
    static constexpr std::size_t UNREAD = 0;
    // The most of an unread reply taken in; the transfer stops past it.
    static constexpr std::size_t UNREAD_BODY_BYTES = 1024;

    explicit ApiHelper(std::string name = "API", bool enableDebugLog = false,
                       IFLogger* logger = nullptr);
    ~ApiHelper() override;

    SuccessHandler successHandler;
    ErrorHandler errorHandler;
    bool replyAnyStatus = false;

    // --- settings; sends nothing
    void setUrl(const std::string& url, bool retry = true, int timeoutSec = 10,
                double retryDelaySec = 10, bool addRnd = true);
    void setMethod(rt::HttpMethod method) { request_.method = method; }
    void setData(rt::Variables data) { request_.fields = std::move(data); }
    // The longest reply its kind may have, in bytes; UNREAD for a reply that is not read.
    void setReplyLimit(std::size_t maxBytes) { replyLimit_ = maxBytes; }

    // --- sending
    void sendRequest();
    void abortRequest();
    void retryRequest();
    void resetRequest();
    void forceRetryRequest();
    void dispose();

    // --- state
    const std::string& getUrl() const { return url; }
    int getRetryCount() const { return retryCount; }
    bool finished() const { return isFinished; }
    bool processing() const { return isRequestProcessing; }
    bool retryPending() const { return retryTimer && retryTimer->running(); }
    // The URL of the last load, cache key included.
    const std::string& lastRequestUrl() const { return request_.url; }

private:
    void send();
    void abort();
    void onComplete(const std::string& body);
    void onFailure(const std::string& description);
    void onRetryTimer();

    std::string url;
    bool enableRetry = true;
    int httpStatusCode = -1;
    std::unique_ptr<rt::HttpLoader> loader;
    rt::HttpRequest request_;
    int retryCount = 0;
    bool isEnabledAddRnd = true;
    bool isFinished = true;
    bool isRequestProcessing = false;
    std::unique_ptr<rt::Timer> timeoutTimer;
    std::unique_ptr<rt::Timer> retryTimer;
    // Counts loads started, so a failure handler that starts a new one is noticed.
    unsigned sendCount_ = 0;
    std::size_t replyLimit_ = DEFAULT_REPLY_BYTES;
    // Expires with the requester, so a handler that destroys it is noticed.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace zemdo
