/*
 * Holds notification state that a test changes in two ways. The plain setters act at once and emit
 * nothing, while a change of authorisation is posted to the event loop, so authorisationStatus()
 * keeps its old value until that event runs.
 */
#pragma once
// Scriptable notification service for tests.

#include "runtime/core/EventLoop.h"
#include "runtime/native/DeferredEvents.h"
#include "runtime/native/NotificationService.h"

namespace rt {

class FakeNotificationService final : public NotificationService {
public:
    explicit FakeNotificationService(EventLoop& loop) : deferred_(loop) {}

    bool isSupported() const override { return supported_; }
    NotificationAuthorisation authorisationStatus() const override { return status_; }
    bool canOpenDeviceSettings() const override { return canOpenSettings_; }
    bool openDeviceSettings() override {
        // Counts attempts, not successes: with canOpenSettings_ false, a first call returns false
        // and settingsOpened() is still 1.
        ++settingsOpened_;
        return canOpenSettings_;
    }

    void setSupported(bool supported) { supported_ = supported; }
    void setCanOpenDeviceSettings(bool can) { canOpenSettings_ = can; }
    int settingsOpened() const { return settingsOpened_; }
    // The player changes the authorisation; the status changes when the event arrives.
    void changeAuthorisation(NotificationAuthorisation status) {
        // The status is stored before the emit, so a listener that asks for it sees the new value.
        deferred_.post([this, status] {
            status_ = status;
            authorisationChanged.emit(status);
        });
    }

private:
    DeferredEvents deferred_;
    bool supported_ = true;
    bool canOpenSettings_ = true;
    NotificationAuthorisation status_ = NotificationAuthorisation::NotDetermined;
    int settingsOpened_ = 0;
};

}  // namespace rt
