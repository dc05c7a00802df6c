#pragma once
// Scriptable tracking authorisation for tests: counts requests; the test answers them.

#include <string>

#include "runtime/core/EventLoop.h"
#include "runtime/native/DeferredEvents.h"
#include "runtime/native/TrackingAuthorization.h"

namespace rt {

class FakeTrackingAuthorization final : public TrackingAuthorization {
public:
    explicit FakeTrackingAuthorization(EventLoop& loop) : deferred_(loop) {}

    bool isSupported() const override { return supported_; }
    TrackingStatus status() const override { return status_; }
    void requestAuthorization() override { ++authorizationRequests_; }
    void requestAdvertisingId() override { ++advertisingIdRequests_; }

    void setSupported(bool supported) { supported_ = supported; }
    void setStatus(TrackingStatus status) { status_ = status; }
    int authorizationRequests() const { return authorizationRequests_; }
    int advertisingIdRequests() const { return advertisingIdRequests_; }

    // The player's answer to the prompt: the status changes when the event arrives.
    void answerAuthorization(TrackingStatus status) {
        deferred_.post([this, status] {
            status_ = status;
            authorizationChanged.emit(status);
        });
    }
    void answerAdvertisingId(std::string id) {
        deferred_.post([this, id = std::move(id)] { advertisingId.emit(id); });
    }
    void failAdvertisingId(std::string message) {
        deferred_.post([this, m = std::move(message)] { advertisingIdError.emit(m); });
    }

private:
    DeferredEvents deferred_;
    bool supported_ = true;
    TrackingStatus status_ = TrackingStatus::NotDetermined;
    int authorizationRequests_ = 0;
    int advertisingIdRequests_ = 0;
};

}  // namespace rt
