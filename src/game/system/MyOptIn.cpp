/*
 * Runs the opt-in as a chain of callbacks: call() leads to requestId(), either outcome of the id
 * step meets in finishId(), and that starts the push step. Two flags, one for the id and one for
 * push, record progress, and completionCheck() reports the end once both are set. Listeners and
 * the desktop timer belong to the id step and are dropped together by stopListening(). The alive_
 * token tells late push callbacks whether this object still exists.
 */
#include "game/system/MyOptIn.h"

#include "game/system/AppLinks.h"
#include "game/system/MainShori.h"
#include "game/system/MyPushNotifications.h"
#include "game/system/QvPushIOS.h"
#include "game/system/StoredNumber.h"
#include "game/tamblet/utility/Device.h"
#include "runtime/core/EventLoop.h"
#include "runtime/native/NativeServices.h"
#include "runtime/platform/Platform.h"

namespace zemdo {

MyOptIn::MyOptIn(IdCallback idfaCompletionCallback, bool enableDebugLog, IFLogger* logger)
    : SystemBaseClass("MyOptIn", enableDebugLog, logger),
      idCallback(std::move(idfaCompletionCallback)) {
    if (rt::Platform::available() && rt::Platform::current().native &&
        rt::Platform::current().native->tracking)
        tracking = rt::Platform::current().native->tracking.get();
    logInfo("MyOptIn() @ version: 1.0.0");
    // Windows counts as supported even without a tracking service, because requestId() supplies a
    // fixed id there.
    isSupportedPlatform = (tracking && tracking->isSupported()) || Device::isWindows();
    if (!isSupportedPlatform) logInfo("この端末はサポートされていません。");
    if (tracking)
        logDebug("MyOptIn() @ status: " +
                 std::string(rt::TrackingAuthorization::statusName(tracking->status())));
}

MyOptIn::~MyOptIn() {
    // Disconnecting comes first, then the token goes: the push callbacks hold it weakly and test
    // it before they touch this object.
    stopListening();
    alive_.reset();
}

// Stricter than hasIDFA(), which is also true after an id error, when the stored text is empty.
// The desktop text passes this test.
bool MyOptIn::hasValidIDFA() const {
    return _idfa && !_idfa->empty() && *_idfa != "00000000-0000-0000-0000-000000000000";
}

void MyOptIn::call(std::function<void()> completionCallback) {
    // Once both steps are complete, a further call neither stores nor runs its callback.
    if (optInCompleted()) return;
    logInfo("call() @ オプトイン実行");
    completionCallback_ = std::move(completionCallback);
    // A call while the id step waits starts it afresh.
    stopListening();
    if (Device::isIos() && tracking && tracking->status() == rt::TrackingStatus::NotDetermined) {
        // Connected before the request goes out, so that an answer given during the request is not
        // missed. The handler disconnects itself first: one answer starts the id step once.
        authListener = tracking->authorizationChanged.connect(alive_, [this](rt::TrackingStatus s) {
            if (authListener) tracking->authorizationChanged.disconnect(*authListener);
            authListener.reset();
            logDebug("authorizationChanged() @ status: " +
                     std::string(rt::TrackingAuthorization::statusName(s)));
            requestId();
        });
        tracking->requestAuthorization();
        return;
    }
    requestId();
}

void MyOptIn::requestId() {
    if (Device::isWindows()) {
        if (auto* loop = rt::EventLoop::current()) {
            desktopTimer = std::make_unique<rt::Timer>(*loop, 1000);
            desktopTimer->onTimer = [this] { idComplete(std::string(DESKTOP_IDFA)); };
            desktopTimer->start();
        }
        return;
    }
    if (!tracking) {
        // Handled as an id error, so the chain still reaches the push step instead of stopping
        // here.
        idError("no tracking service");
        return;
    }
    idListener =
        tracking->advertisingId.connect(alive_, [this](const std::string& id) { idComplete(id); });
    errorListener = tracking->advertisingIdError.connect(
        alive_, [this](const std::string& message) { idError(message); });
    tracking->requestAdvertisingId();
}

void MyOptIn::idComplete(const std::string& id) {
    _idfa = id;
    finishId();
}

void MyOptIn::idError(const std::string& message) {
    logError("IDFAErrorHandler() @ IDFA 取得エラー");
    logDebug("IDFAErrorHandler() @ " + message);
    _idfa = "";
    finishId();
}

void MyOptIn::finishId() {
    logInfo("IDFA_COMPLETE @ IDFA 処理完了");
    idfaCompletion = true;
    // Both id listeners go before any callback runs, so a later id or error signal cannot start
    // the push step a second time.
    stopListening();
    // On a first run the push flag is still false here, so nothing is reported yet; the completion
    // callback then comes from the push step, after the id callback.
    completionCheck();
    if (idCallback) idCallback(_idfa.value_or(""));
    optInPushNotification();
}

void MyOptIn::stopListening() {
    if (tracking) {
        if (authListener) tracking->authorizationChanged.disconnect(*authListener);
        if (idListener) tracking->advertisingId.disconnect(*idListener);
        if (errorListener) tracking->advertisingIdError.disconnect(*errorListener);
    }
    authListener.reset();
    idListener.reset();
    errorListener.reset();
    // Stopped but not destroyed: finishId() can get here from inside this timer's own handler,
    // which must stay intact until it returns.
    if (desktopTimer) desktopTimer->stop();
}

void MyOptIn::optInPushNotification() {
    logInfo("optInPushNotification()");
    std::weak_ptr<int> alive = alive_;
    auto done = [this, alive](bool success) {
        if (!alive.lock()) return;
        logInfo(std::string("PUSH_COMPLETE @ プッシュ通知処理完了 => success: ") +
                (success ? "true" : "false"));
        pushCompletion = true;
        completionCheck();
    };
    auto* shori = MainShori::instance();
    // register_ answers before it returns, so the completion callback can run here, ahead of the
    // iOS registration below, and does not wait for the push server.
    if (shori && shori->pushNotification)
        shori->pushNotification->register_(done);
    else
        done(false);
    if (!Device::isIos()) {
        pushCompletion = true;
        return;
    }
    // The stored 1 stops a repeat in later runs, qvPush a repeat in this one. qvPush is never
    // cleared in this class, so one object starts at most one registration.
    if (StoredNumber::toInt(KEY_PUSH, getFromDB(KEY_PUSH, rt::Value(0))) == 1 || qvPush) return;
    const AppLinks* app = AppLinks::of(*this);
    qvPush = std::make_shared<QvPushIOS>(app ? *app->pushAppId : "", app ? *app->pushClientId : "",
                                         app ? *app->pushDomain : "");
    // The mark keeps the registration to one per install once the push server has taken it.
    qvPush->onRegistered = [this, alive] {
        if (alive.lock()) setForDB(KEY_PUSH, rt::Value(1), true);
    };
    qvPush->_regist();
}

void MyOptIn::completionCheck() {
    if (!optInCompleted()) return;
    logInfo("ALL_COMPLETE @ オプトイン処理完了");
    // Runs a local copy, so the function stays intact even if the member changes during the call.
    if (auto cb = completionCallback_) cb();
}

}  // namespace zemdo
