/*
 * Gives the rest of the app a push interface that declines registration but can still open the
 * device's notification settings and read a stored token. The constructor finds the service and
 * picks the environment name; the settings methods then go through isSupported(), which also
 * covers a null service.
 */
#include "game/system/MyPushNotifications.h"

#include "runtime/fs/FileSystem.h"
#include "runtime/native/NativeServices.h"
#include "runtime/platform/Platform.h"

namespace zemdo {

MyPushNotifications::MyPushNotifications(bool enableDebugLog, IFLogger* logger)
    : SystemBaseClass("MyPushNotifications", enableDebugLog, logger) {
    if (rt::Platform::available()) {
        auto& p = rt::Platform::current();
        if (p.native && p.native->pushNotifications) service = p.native->pushNotifications.get();
        if (p.files) {
            std::error_code ec;
            // With the error_code form a failed lookup counts as no file instead of throwing, so
            // env_ stays "production".
            if (std::filesystem::exists(p.files->packageDirectory() / "dev.env", ec))
                env_ = "development";
        }
    }
    logInfo("MyPushNotifications() @ version: " + std::string(VERSION));
    if (!isSupported()) logWarning("この端末はサポートされていません。");
}

void MyPushNotifications::initialize(bool, bool) {
    logInfo("initialize() @ MyPushNotifications によるプッシュ通知は封印中のためスキップ。");
}

void MyPushNotifications::register_(const std::function<void(bool)>& authCompletionCallback) {
    logInfo("register() @ MyPushNotifications によるプッシュ通知は封印中のためスキップ。");
    // Answering at once, rather than dropping the callback, lets the opt-in chain set its push
    // flag and finish.
    if (authCompletionCallback) authCompletionCallback(false);
}

void MyPushNotifications::checkAuthStatusUpdate() {
    if (!initialized_ || serviceRegistered) return;
}

bool MyPushNotifications::isSupported() const {
    return service && service->isSupported();
}

bool MyPushNotifications::canOpenDeviceSettings() const {
    return isSupported() && service->canOpenDeviceSettings();
}

void MyPushNotifications::openDeviceSettings() {
    if (!isSupported()) {
        logInfo("openDeviceSettings() @ この端末はサポートされていません。");
        return;
    }
    if (!service->canOpenDeviceSettings() || !service->openDeviceSettings())
        logInfo("openDeviceSettings() @ サポートされていない機能です。");
}

std::optional<std::string> MyPushNotifications::fcmToken() const {
    // The undefined default separates a token that was never stored from a stored one; other
    // values are turned into text.
    const rt::Value v = getFromDB("System.FCMToken", rt::Value());
    if (v.isUndefined() || v.isNull()) return std::nullopt;
    return v.toString();
}

}  // namespace zemdo
