#pragma once
// Local notifications scheduled on the device, never initialised in this app: the resume's
// cancel returns at once and the exit only ends the service.

#include <string>

#include "game/tamblet/core/SystemBaseClass.h"

namespace rt {
class NotificationService;
}

namespace zemdo {

class MyNotifications : public SystemBaseClass {
public:
    static constexpr std::string_view VERSION = "1.0.0";

    explicit MyNotifications(bool enableDebugLog = false);

    // Only through the system-link facade, which nothing in this app calls.
    void initialize(bool notificationsWhenActive = false);
    void reserveNotification(const std::string& title, const std::string& message, int delaySec,
                             const std::string& channelId = "app_channel");
    void cancelReservedNotifications();
    void dispose() { exit(); }

    bool useNotification() const { return _useNotification; }
    bool hasAuthorisation() const;
    bool notificationsWhenActive() const { return _notificationsWhenActive; }
    bool isSupported() const;
    bool canOpenDeviceSettings() const;
    void openDeviceSettings();

private:
    rt::NotificationService* service = nullptr;
    bool _useNotification = false;
    bool _notificationsWhenActive = false;
};

}  // namespace zemdo
