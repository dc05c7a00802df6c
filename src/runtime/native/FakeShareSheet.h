#pragma once
// Scriptable share sheet for tests: records requests; the test raises the sheet's events.

#include <vector>

#include "runtime/core/EventLoop.h"
#include "runtime/native/DeferredEvents.h"
#include "runtime/native/ShareSheet.h"

namespace rt {

class FakeShareSheet final : public ShareSheet {
public:
    explicit FakeShareSheet(EventLoop& loop) : deferred_(loop) {}

    bool isSupported() const override { return supported_; }
    // Recorded even when refused.
    bool share(const ShareRequest& request) override {
        requests_.push_back(request);
        return supported_ && !refuse_;
    }

    void setSupported(bool supported) { supported_ = supported; }
    // Later shares fail at once (the request raises an error on the platform).
    void setRefuse(bool refuse) { refuse_ = refuse; }
    const std::vector<ShareRequest>& requests() const { return requests_; }
    void raise(ShareEvent event) {
        deferred_.post([this, e = std::move(event)] { events.emit(e); });
    }

private:
    DeferredEvents deferred_;
    bool supported_ = true;
    bool refuse_ = false;
    std::vector<ShareRequest> requests_;
};

}  // namespace rt
