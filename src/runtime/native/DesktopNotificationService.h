#pragma once
// The desktop has no system notifications: unsupported, never authorised, no settings page.

#include "runtime/native/NotificationService.h"

namespace rt {

class DesktopNotificationService final : public NotificationService {
public:
    bool isSupported() const override { return false; }
    NotificationAuthorisation authorisationStatus() const override {
        return NotificationAuthorisation::NotDetermined;
    }
    bool canOpenDeviceSettings() const override { return false; }
    bool openDeviceSettings() override { return false; }
};

}  // namespace rt
