#pragma once
// Scriptable share sheet for tests: records requests; the test raises the sheet's events.

#include <vector>

#include "runtime/core/EventLoop.h"
#include "runtime/core/Log.h"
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
        bool ok = supported_ && !refuse_;
        if (ok) up_ = true;
        if (traced_) trace(ok ? "native share sheet up" : "native share refused");
        return ok;
    }

    void setSupported(bool supported) { supported_ = supported; }
    // Later shares fail at once (the request raises an error on the platform).
    void setRefuse(bool refuse) { refuse_ = refuse; }
    const std::vector<ShareRequest>& requests() const { return requests_; }
    void raise(ShareEvent event) {
        if (event.type == ShareEventType::Closed) up_ = false;
        deferred_.post([this, e = std::move(event)] { events.emit(e); });
    }
    // A share went ahead and no closed event has been raised since.
    bool sheetUp() const { return up_; }
    void setTraced(bool traced) { traced_ = traced; }

private:
    DeferredEvents deferred_;
    bool supported_ = true;
    bool refuse_ = false;
    bool up_ = false;
    bool traced_ = false;
    std::vector<ShareRequest> requests_;
};

}  // namespace rt
