/*
 * Keeps two separate tallies of requests and answers, one for the prompt and one for the
 * advertising id. A request only raises its count and may be traced; listeners hear nothing until
 * the test calls an answer method. That method counts the answer at once and posts the event, so
 * the pending number drops before the event arrives.
 */
#pragma once
// Scriptable tracking authorisation for tests: counts requests; the test answers them.

#include <string>

#include "runtime/core/EventLoop.h"
#include "runtime/core/Log.h"
#include "runtime/native/DeferredEvents.h"
#include "runtime/native/TrackingAuthorization.h"

namespace rt {

class FakeTrackingAuthorization final : public TrackingAuthorization {
public:
    explicit FakeTrackingAuthorization(EventLoop& loop) : deferred_(loop) {}

    bool isSupported() const override { return supported_; }
    TrackingStatus status() const override { return status_; }
    void requestAuthorization() override {
        ++authorizationRequests_;
        if (traced_) trace("native tracking prompt");
    }
    void requestAdvertisingId() override {
        ++advertisingIdRequests_;
        if (traced_) trace("native advertising id request");
    }

    void setSupported(bool supported) { supported_ = supported; }
    // Takes effect at once and emits nothing, unlike answerAuthorization().
    void setStatus(TrackingStatus status) { status_ = status; }
    int authorizationRequests() const { return authorizationRequests_; }
    int advertisingIdRequests() const { return advertisingIdRequests_; }
    // Requests not answered yet.
    int pendingAuthorizations() const { return authorizationRequests_ - authorizationAnswers_; }
    // A failure counts as an answer as much as an id does: three requests, one answered and one
    // failed, leave 3 - 2 = 1.
    int pendingAdvertisingIds() const { return advertisingIdRequests_ - advertisingIdAnswers_; }
    void setTraced(bool traced) { traced_ = traced; }

    // The player's answer to the prompt: the status changes when the event arrives.
    void answerAuthorization(TrackingStatus status) {
        ++authorizationAnswers_;
        deferred_.post([this, status] {
            // Stored before the emit, so a listener that calls status() gets the same value it was
            // sent.
            status_ = status;
            authorizationChanged.emit(status);
        });
    }
    void answerAdvertisingId(std::string id) {
        ++advertisingIdAnswers_;
        deferred_.post([this, id = std::move(id)] { advertisingId.emit(id); });
    }
    void failAdvertisingId(std::string message) {
        ++advertisingIdAnswers_;
        deferred_.post([this, m = std::move(message)] { advertisingIdError.emit(m); });
    }

private:
    DeferredEvents deferred_;
    bool supported_ = true;
    TrackingStatus status_ = TrackingStatus::NotDetermined;
    int authorizationRequests_ = 0;
    int advertisingIdRequests_ = 0;
    int authorizationAnswers_ = 0;
    int advertisingIdAnswers_ = 0;
    bool traced_ = false;
};

}  // namespace rt
