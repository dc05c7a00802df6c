#pragma once
// Remote push notifications through the system's notification service, switched off in this
// app: initialize only says so, register answers false at once, and the resume check returns
// because the service is never initialised.

#include <functional>
#include <optional>
#include <string>

#include "game/tamblet/core/SystemBaseClass.h"

namespace rt {
class NotificationService;
}

namespace zemdo {

class MyPushNotifications : public SystemBaseClass {
public:
    static constexpr std::string_view VERSION = "1.0.0";
    static constexpr int TOKEN_RESEND_DAYS = 7;

    explicit MyPushNotifications(bool enableDebugLog = false, IFLogger* logger = nullptr);

    void initialize(bool notificationsWhenActive = false, bool sandboxMode = false);
    // Calls the callback with false before it returns.
    void register_(const std::function<void(bool)>& authCompletionCallback);
    void checkAuthStatusUpdate();
    bool isSupported() const;
    bool hasAuthorisation() const { return false; }
    bool canOpenDeviceSettings() const;
    void openDeviceSettings();
    std::optional<std::string> fcmToken() const;
    void dispose() { exit(); }

    const std::string& env() const { return env_; }
    bool initialized() const { return initialized_; }

private:
    rt::NotificationService* service = nullptr;
    std::string env_ = "production";
    bool initialized_ = false;
    bool serviceRegistered = false;
};

}  // namespace zemdo
