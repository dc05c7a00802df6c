/*
 * Turns the push tokens delivered by the notifier into registration requests. The constructor
 * connects the listeners, _regist asks for the subscription, and a token that arrives later goes
 * out through sendToken as a query string. Without a push environment or a notifier the object
 * stays inert: its methods can be called but nothing is requested. Signal handlers and HTTP
 * callbacks are tied to alive_, which the destructor drops.
 */
#include "game/system/QvPushIOS.h"

#include <cmath>

#include "runtime/core/EventLoop.h"
#include "runtime/device/ApplicationDescriptor.h"
#include "runtime/display/TextField.h"
#include "runtime/native/NativeServices.h"
#include "runtime/net/HttpLoader.h"
#include "runtime/net/UrlCodec.h"
#include "runtime/platform/Platform.h"

namespace zemdo {

namespace {

std::optional<std::string> descriptorEnvironment() {
    if (!rt::Platform::available() || !rt::Platform::current().descriptor) return std::nullopt;
    return rt::Platform::current().descriptor->pushEnvironment();
}

}  // namespace

QvPushIOS::QvPushIOS(std::string appId, std::string clientId, std::string domain_)
    : app_id(std::move(appId)), client_id(std::move(clientId)), domain(std::move(domain_)) {
    apnDiv = descriptorEnvironment();
    if (!apnDiv) {
        appendLog("ERROR:app.xml");
        return;
    }
    // notifier is borrowed from the platform's native services and not owned here.
    if (rt::Platform::available() && rt::Platform::current().native)
        notifier = rt::Platform::current().native->remoteNotifier.get();
    if (!notifier) return;
    notifier->token.connect(alive_, [this](const std::string& t) {
        appendLog("token: " + t);
        sendToken(t);
    });
    notifier->notification.connect(
        alive_, [this](const std::string& p) { appendLog("notification: " + p); });
    notifier->status.connect(alive_, [this](const rt::NativeStatusEvent& e) {
        appendLog("status: " + e.code + " " + e.level);
    });
}

QvPushIOS::~QvPushIOS() {
    alive_.reset();
}

void QvPushIOS::_regist() {
    auto* loop = rt::EventLoop::current();
    const double now = std::floor((loop ? loop->wallMs() : 0) / 1000);
    // At most one attempt a minute: with regDate 1000, a call at 1059 returns and one at 1060 goes
    // on. regDate moves before the notifier is tested, so a call that subscribes to nothing also
    // uses up its minute.
    if (now < regDate + 60) return;
    regDate = now;
    if (!notifier) return;
    const auto styles = notifier->supportedStyles();
    if (styles.empty()) {
        appendLog("no notification style");
        return;
    }
    appendLog("subscribe");
    notifier->subscribe(styles);
}

void QvPushIOS::sendToken(const std::string& token) {
    const std::string url = rt::UrlCodec::withQuery("https://" + domain + "/APN/regist.php",
                                                    {{"registration_id", token},
                                                     {"app_id", app_id},
                                                     {"client_id", client_id},
                                                     {"apn_div", apnDiv.value_or("")}});
    auto loader = std::make_unique<rt::HttpLoader>();
    rt::HttpLoader* l = loader.get();
    // Status and completion come through separate callbacks, so both share this cell. It starts at
    // -1, which fails the 2xx test if no status was reported.
    auto status = std::make_shared<int>(-1);
    std::weak_ptr<int> alive = alive_;
    l->onStatus = [status](int code) { *status = code; };
    l->onComplete = [this, alive, status](const std::string&) {
        if (!alive.lock()) return;
        appendLog("complete: " + std::to_string(*status));
        if (*status >= 200 && *status <= 299 && onRegistered) onRegistered();
    };
    l->onIoError = [this, alive](const std::string& text) {
        if (alive.lock()) appendLog("IOError: " + text);
    };
    l->onSecurityError = [this, alive](const std::string& text) {
        if (alive.lock()) appendLog("SecurityError: " + text);
    };
    rt::HttpRequest request;
    request.url = url;
    l->load(request);
    // Kept as a member because the request outlives this call.
    loaders.push_back(std::move(loader));
}

void QvPushIOS::appendLog(const std::string& line) {
    if (log) log->setText(log->text() + line + "\n");
}

}  // namespace zemdo
