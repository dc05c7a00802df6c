/*
 * Connects the attribution plug-in once two independent conditions hold, a switch reply that turns
 * it on and a finished advertising-id step, in whichever order they arrive. The constructor
 * creates the plug-in and sends the switch request; the reply passes through onSwitchReply() to
 * connect(), which setIDFA() calls as well. isEnabled, isFinishedIDFA and isConnected carry the
 * state between these calls, so the later condition makes the connection and repeats do nothing.
 * Events go to the plug-in only while isEnabled is set.
 */
#include "game/system/MyTenjin.h"

#include <cmath>
#include <exception>
#include <limits>

#include "game/extension/TenjinAppStoreType.h"
#include "game/extension/TenjinExtension.h"
#include "game/system/ApiHelper.h"
#include "game/system/AppLinks.h"
#include "game/system/StoredNumber.h"
#include "game/tamblet/utility/Device.h"
#include "runtime/core/EventLoop.h"
#include "runtime/device/Settings.h"
#include "runtime/platform/Platform.h"

namespace zemdo {

namespace {

// Gives an empty key when there is no platform or no settings object, so the constructor can run
// without either.
std::string sdkKey() {
    if (rt::Platform::available() && rt::Platform::current().settings)
        return rt::Platform::current().settings->get("attribution_sdk_key");
    return {};
}

}  // namespace

MyTenjin::MyTenjin(bool enableDebugLog) : SystemBaseClass("MyTenjin", enableDebugLog) {
    logInfo(
        "MyTenjin() @ version: " + std::string(VERSION) + ", extension: " +
        (TenjinExtension::isSupported() ? TenjinExtension::extensionVersion() : std::string("-")));
    // On an unsupported device extension and api both stay null and no request goes out. The other
    // methods test these pointers before using them.
    if (!TenjinExtension::isSupported()) {
        isSupportedPlatform = false;
        logInfo("この端末はサポートされていません。");
        return;
    }
    extension = std::make_unique<TenjinExtension>();
    extension->initialize(sdkKey());
    extension->setAppStoreType(TenjinAppStoreType::GOOGLEPLAY);
    const std::string os = Device::isIos() ? "ios" : "android";
    api = std::make_unique<ApiHelper>("Tenjin_API");
    // The handler holds a weak reference, so it does not keep this object alive. The destructor
    // resets alive_ first, and a reply that arrives later fails lock() before this is touched.
    std::weak_ptr<int> alive = alive_;
    // Every completed load decides the switch by its body, an error page included.
    api->replyAnyStatus = true;
    api->successHandler = [this, alive](const std::string& body) {
        if (alive.lock()) onSwitchReply(body);
    };
    const AppLinks* main = AppLinks::of(*this);
    const std::string domain = main ? *main->domain : "";
    api->setUrl("https://" + domain + "/tenjin/get_tenjin_stat.php?app_id=" +
                    std::to_string(main ? *main->appID : 0) + "&os=" + os,
                true, 10, 10, true);
    api->setReplyLimit(SWITCH_REPLY_BYTES);
    api->sendRequest();
}

MyTenjin::~MyTenjin() {
    alive_.reset();
    if (api) api->dispose();
    if (retired) retired->dispose();
}

void MyTenjin::onSwitchReply(const std::string& body) {
    if (body.empty()) {
        logWarning("apiSuccessHandler() @ 取得データが空のため終了。");
    } else if (body == "0") {
        logInfo("apiSuccessHandler() @ サーバー側で機能が無効化されています。");
    } else {
        // isEnabled is set before connect(), which would otherwise skip. An exception from the
        // plug-in leaves isConnected false and api in place, so the reply to the repeated request
        // can try the connection again.
        try {
            isEnabled = true;
            connect();
        } catch (const std::exception& e) {
            logError(std::string("apiSuccessHandler() @ 受信データが不正。リトライします。 ") +
                     e.what());
            if (api) api->retryRequest();
            return;
        }
    }
    if (api) {
        // The requester is still in its call: it is set aside, idle, and ends with this service.
        api->successHandler = nullptr;
        // After the move api is null, which is what switchPending() reports as an answered
        // request.
        retired = std::move(api);
    }
}

void MyTenjin::connect() {
    if (isConnected) return;
    if (!isEnabled) {
        logInfo("connect() @ セットアップが完了していないのでスキップ。");
        return;
    }
    if (!isFinishedIDFA) {
        logInfo("connect() @ IDFA を取得できていないのでスキップ。");
        return;
    }
    logInfo("connect() @ Tenjin 接続。");
    if (extension) extension->connect();
    // Set only after the plug-in call returns, so a call that throws does not count as a
    // connection.
    isConnected = true;
}

// The id itself is not used here; the call only marks the step as finished.
void MyTenjin::setIDFA(const std::string&) {
    isFinishedIDFA = true;
    connect();
}

void MyTenjin::registerAppForAdNetworkAttribution() {
    if (!Device::isIos()) return;
    try {
        auto* loop = rt::EventLoop::current();
        const auto now = static_cast<std::int64_t>(std::floor(loop ? loop->wallMs() : 0));
        // -1 marks a first run that has not been recorded yet.
        std::int64_t first =
            StoredNumber::toInt64(KEY_FIRST_TIME, getFromDB(KEY_FIRST_TIME, rt::Value(-1)), -1);
        if (first == -1) {
            logInfo("RegisterAppForAdNetworkAttribution.");
            first = now;
            // Registration comes before the time is stored: if it throws, no first time is written
            // and the next call registers again.
            if (extension) extension->registerAppForAdNetworkAttribution();
            setForDB(KEY_FIRST_TIME, rt::Value(static_cast<double>(first)));
        }
        // now - first <= WINDOW_MS, written so that no stored first time can overflow it
        if (first >= now - WINDOW_MS) {
            const std::int64_t diff = now - first;
            const int last = StoredNumber::toInt(KEY_CONVERSION_VALUE,
                                                 getFromDB(KEY_CONVERSION_VALUE, rt::Value(0)));
            // The stored value rises by one per call inside the window, so from the default 0 the
            // first call sends 1 and the next sends 2. At the int maximum it stays put instead of
            // overflowing.
            const int value = last < std::numeric_limits<int>::max() ? last + 1 : last;
            logInfo("UpdateConversionValue. tenjinFirstTime:" + std::to_string(first) +
                    ", now:" + std::to_string(now) + ", diff:" + std::to_string(diff));
            if (extension) extension->updateConversionValue(value);
            setForDB(KEY_CONVERSION_VALUE, rt::Value(value));
        }
    } catch (const std::exception& e) {
        logError(std::string("setUp() @ セットアップ処理でエラーが発生しました。 ") + e.what());
    }
}

void MyTenjin::sendEvent(const std::string& eventName) {
    // The switch is the only gate: an event does not wait for isConnected.
    if (!isEnabled) {
        logInfo("sendEvent() @ セットアップが完了していないのでスキップ。");
        return;
    }
    if (extension) extension->eventWithName(eventName);
}

void MyTenjin::sendEventWithValue(const std::string& eventName, int value) {
    if (!isEnabled) {
        logInfo("sendEventWithValue() @ セットアップが完了していないのでスキップ。");
        return;
    }
    if (extension) extension->eventWithNameAndValue(eventName, value);
}

void MyTenjin::sendTestEvent() {
    sendEvent("__test_event");
}

// Drops the open request before the plug-in. A requester already set aside in retired stays until
// the destructor.
void MyTenjin::dispose() {
    if (api) api->dispose();
    api.reset();
    if (extension) extension->dispose();
    extension.reset();
    exit();
}

}  // namespace zemdo
