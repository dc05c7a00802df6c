/*
 * Runs one HTTP load at a time under two timers. send starts the load and the time-out, and the
 * outcome arrives in onComplete or onFailure. With retry on, a failure starts the retry timer,
 * whose tick sends again until a load succeeds or the request is aborted or disposed of.
 * isFinished stays false through that wait, while isRequestProcessing is true only during a load.
 * Construction needs a current event loop for the timers.
 */
#include "game/system/ApiHelper.h"

#include <cmath>

#include "runtime/core/Random.h"
#include "runtime/net/UrlCodec.h"

namespace zemdo {

ApiHelper::ApiHelper(std::string name_, bool enableDebugLog, IFLogger* logger)
    : SystemBaseClass(std::move(name_), enableDebugLog, logger),
      loader(std::make_unique<rt::HttpLoader>()),
      timeoutTimer(std::make_unique<rt::Timer>(*rt::EventLoop::current(), 10000)),
      retryTimer(std::make_unique<rt::Timer>(*rt::EventLoop::current(), 10000)) {
    loader->onStatus = [this](int code) { httpStatusCode = code; };
    loader->onComplete = [this](const std::string& body) { onComplete(body); };
    loader->onIoError = [this](const std::string& text) {
        if (!loader || !loader->tooLarge()) return onFailure("IOError: " + text);
        // onComplete reports a failed status, which tells more than the size of its page,
        // unless the body decides whatever the status: a body too long to read is a failure.
        const bool statusOk =
            httpStatusCode == -1 || (httpStatusCode >= 200 && httpStatusCode <= 299);
        // An unread reply that is too long still shows that the server answered, so it goes on as
        // a completed load. A 404 with an oversized page is reported as status 404, not as a size
        // error.
        if ((!statusOk && !replyAnyStatus) || replyLimit_ == UNREAD) return onComplete({});
        onFailure("ReplyTooLarge: more than " + std::to_string(replyLimit_) + " bytes");
    };
    loader->onSecurityError = [this](const std::string& text) {
        onFailure("SecurityError: " + text);
    };
    timeoutTimer->onTimer = [this] { onFailure("Timeout."); };
    retryTimer->onTimer = [this] { onRetryTimer(); };
}

ApiHelper::~ApiHelper() = default;

// --- settings

void ApiHelper::setUrl(const std::string& url_, bool retry, int timeoutSec, double retryDelaySec,
                       bool addRnd) {
    url = url_;
    request_.url = url_;
    enableRetry = retry;
    isEnabledAddRnd = addRnd;
    retryCount = 0;
    if (timeoutTimer) timeoutTimer->setDelay(timeoutSec * 1000.0);
    if (retryTimer) retryTimer->setDelay(retryDelaySec * 1000.0);
}

// --- sending

void ApiHelper::sendRequest() {
    if (url.empty()) {
        logError("sendRequest() @ URL が指定されていません。");
        return;
    }
    // Ends a running load and a pending retry first, so that two loads never compete for the same
    // state.
    abort();
    retryCount = 0;
    send();
}

void ApiHelper::resetRequest() {
    abort();
    retryCount = 0;
    send();
}

void ApiHelper::abortRequest() {
    abort();
}

// Drops the current load and sends again after the retry delay, even when automatic retry is off.
void ApiHelper::retryRequest() {
    abort();
    if (retryTimer) retryTimer->start();
}

void ApiHelper::forceRetryRequest() {
    // Applies only in the wait between a failure and its retry, and cuts the rest of that wait
    // short.
    if (!enableRetry || isRequestProcessing || !retryTimer || !retryTimer->running()) {
        logDebug("forceRetryRequest() @ 再送信できる状態ではありません。");
        return;
    }
    retryTimer->stop();
    onRetryTimer();
}

// The callbacks are cleared before the loader is closed, so closing cannot call back into this
// object. Later sends end at the null check in send.
void ApiHelper::dispose() {
    if (loader) {
        loader->onStatus = nullptr;
        loader->onComplete = nullptr;
        loader->onIoError = nullptr;
        loader->onSecurityError = nullptr;
        loader->close();
    }
    if (timeoutTimer) timeoutTimer->stop();
    if (retryTimer) retryTimer->stop();
    successHandler = nullptr;
    errorHandler = nullptr;
    isFinished = true;
    isRequestProcessing = false;
    timeoutTimer.reset();
    retryTimer.reset();
    loader.reset();
    exit();
}

void ApiHelper::send() {
    if (!loader || !timeoutTimer) return;
    isFinished = false;
    ++sendCount_;
    // Forgets the status of the previous load; -1 means none reported, which onComplete accepts as
    // success.
    httpStatusCode = -1;
    timeoutTimer->reset();
    timeoutTimer->start();
    // Starts from the plain url each time, so cache keys do not pile up over retries. "a.php"
    // becomes "a.php?rnd=417" and "a.php?x=1" becomes "a.php?x=1&rnd=417".
    request_.url = url;
    if (isEnabledAddRnd) {
        auto rnd = static_cast<int>(std::floor(rt::Random::shared().next() * 1000));
        request_.url += (url.find('?') != std::string::npos ? "&rnd=" : "?rnd=");
        request_.url += std::to_string(rnd);
    }
    isRequestProcessing = true;
    // The transfer stops as soon as the reply is longer than its kind may be.
    request_.maxBodyBytes = replyLimit_ == UNREAD ? UNREAD_BODY_BYTES : replyLimit_;
    loader->load(request_);
}

void ApiHelper::abort() {
    // Set before the close, so a failure reported while closing is logged but reaches neither
    // errorHandler nor the retry timer.
    isFinished = true;
    isRequestProcessing = false;
    if (loader) loader->close();
    if (timeoutTimer) timeoutTimer->reset();
    if (retryTimer) retryTimer->reset();
}

// --- loader events

void ApiHelper::onComplete(const std::string& body) {
    if (!replyAnyStatus && httpStatusCode != -1 && (httpStatusCode < 200 || httpStatusCode > 299)) {
        onFailure("HTTPStatusError: " + std::to_string(httpStatusCode));
        return;
    }
    // The request is settled before the handler runs, so the handler may send again at once and
    // reads a retry count of 0.
    if (timeoutTimer) timeoutTimer->stop();
    isFinished = true;
    isRequestProcessing = false;
    retryCount = 0;
    if (successHandler) {
        static const std::string nothing;
        auto handler = successHandler;  // the handler may replace itself
        handler(replyLimit_ == UNREAD ? nothing : body);
    }
}

void ApiHelper::onFailure(const std::string& description) {
    logError("error() @ " + description);
    isRequestProcessing = false;
    if (loader) loader->close();
    if (timeoutTimer) timeoutTimer->stop();
    if (isFinished) return;
    std::weak_ptr<bool> alive = alive_;
    // If the handler starts a new load the count differs, and the retry for the old one must not
    // be scheduled over it.
    const unsigned sent = sendCount_;
    if (errorHandler) {
        auto handler = errorHandler;
        handler(description, httpStatusCode, retryCount);
        if (alive.expired()) return;     // the handler destroyed the requester
        if (sendCount_ != sent) return;  // the handler sent afresh: that load is the one now
    }
    // isFinished is read again because the handler may have called abortRequest, which also
    // cancels the retry.
    if (!isFinished && enableRetry && retryTimer) {
        retryTimer->reset();
        retryTimer->start();
    }
}

// --- timers

void ApiHelper::onRetryTimer() {
    // Counts before sending, so a failure of the first load reports 0 and a failure of its first
    // retry reports 1.
    ++retryCount;
    logInfo("retryHandler() @ Retrying... (" + std::to_string(retryCount) + ")");
    int count = retryCount;
    abort();
    retryCount = count;
    send();
}

}  // namespace zemdo
