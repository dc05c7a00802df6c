/*
 * Guards the device's local notification service behind checks, so callers may use these methods
 * on a device without one. The constructor looks the service up once and keeps a plain pointer;
 * isSupported() tests that pointer, and the settings methods call it first, before they touch the
 * service. Requests that cannot be met end in a log line and a plain return, so a caller gets no
 * error back.
 */
#include "game/system/MyNotifications.h"

#include "runtime/native/NativeServices.h"
#include "runtime/platform/Platform.h"

namespace zemdo {

MyNotifications::MyNotifications(bool enableDebugLog)
    : SystemBaseClass("MyNotifications", enableDebugLog) {
    // The platform's native services keep ownership; nothing here frees the pointer. It stays null
    // if any link of this chain is absent, which later reads as an unsupported device.
    if (rt::Platform::available() && rt::Platform::current().native &&
        rt::Platform::current().native->localNotifications)
        service = rt::Platform::current().native->localNotifications.get();
    logInfo("MyNotifications() @ version: " + std::string(VERSION));
    if (!isSupported()) logInfo("この端末はサポートされていません。");
}

bool MyNotifications::hasAuthorisation() const {
    return _useNotification && service && service->hasAuthorisation();
}

bool MyNotifications::isSupported() const {
    return service && service->isSupported();
}

void MyNotifications::initialize(bool notificationsWhenActive) {
    if (!isSupported()) {
        logWarning("init() @ この端末はサポートされていません。");
        return;
    }
    // Scheduling is not built: the service stays out of use.
    _notificationsWhenActive = notificationsWhenActive;
}

void MyNotifications::reserveNotification(const std::string& title, const std::string& message,
                                          int delaySec, const std::string&) {
    if (!_useNotification) {
        logWarning("reserveNotification() @ 通知機能が有効化されていません。");
        return;
    }
    if (!isSupported()) {
        logWarning("reserveNotification() @ この端末はサポートされていません。");
        return;
    }
    if (!hasAuthorisation()) {
        logWarning("reserveNotification() @ 通知が許可されていません。");
        return;
    }
    logInfo("reserveNotification() @ " + title + " / " + message + " / " +
            std::to_string(delaySec));
    if (title.empty() || message.empty() || delaySec <= 0)
        logWarning("reserveNotification() @ パラメータに不備があります。");
}

void MyNotifications::cancelReservedNotifications() {
    if (!_useNotification) return;
}

bool MyNotifications::canOpenDeviceSettings() const {
    return isSupported() && service->canOpenDeviceSettings();
}

void MyNotifications::openDeviceSettings() {
    if (!isSupported()) {
        logInfo("openDeviceSettings() @ この端末はサポートされていません。");
        return;
    }
    // The settings are opened only after the service says it can; one log line covers both a
    // refusal and a failed opening.
    if (!service->canOpenDeviceSettings() || !service->openDeviceSettings())
        logInfo("openDeviceSettings() @ サポートされていない機能です。");
}

}  // namespace zemdo
