#pragma once
// The desktop has no tracking authorisation: unsupported, status unavailable, and a request
// for the advertising id ends in an error event.

#include "runtime/core/EventLoop.h"
#include "runtime/native/DeferredEvents.h"
#include "runtime/native/TrackingAuthorization.h"

namespace rt {

class DesktopTrackingAuthorization final : public TrackingAuthorization {
public:
    explicit DesktopTrackingAuthorization(EventLoop& loop) : deferred_(loop) {}

    bool isSupported() const override { return false; }
    TrackingStatus status() const override { return TrackingStatus::Unavailable; }
    void requestAuthorization() override {
        deferred_.post([this] { authorizationChanged.emit(TrackingStatus::Unavailable); });
    }
    void requestAdvertisingId() override {
        deferred_.post([this] { advertisingIdError.emit("not supported on this device"); });
    }

private:
    DeferredEvents deferred_;
};

}  // namespace rt
