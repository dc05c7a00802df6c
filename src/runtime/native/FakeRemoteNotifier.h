/*
 * Keeps the style lists passed to subscribe() and, in the other direction, posts tokens,
 * notifications and status events through the event loop. The two sides are independent: an event
 * can be raised with no subscription before it.
 */
#pragma once
// Scriptable remote-notification subscriber for tests: records subscriptions; the test raises
// tokens, notifications and status events.

#include <string>
#include <vector>

#include "runtime/core/EventLoop.h"
#include "runtime/native/DeferredEvents.h"
#include "runtime/native/RemoteNotifier.h"

namespace rt {

class FakeRemoteNotifier final : public RemoteNotifier {
public:
    explicit FakeRemoteNotifier(EventLoop& loop) : deferred_(loop) {}

    std::vector<std::string> supportedStyles() const override { return styles_; }
    void subscribe(const std::vector<std::string>& styles) override {
        // Adds one entry per call, even for an empty or repeated list, and does not compare it
        // with styles_.
        subscriptions_.push_back(styles);
    }

    void setSupportedStyles(std::vector<std::string> styles) { styles_ = std::move(styles); }
    const std::vector<std::vector<std::string>>& subscriptions() const { return subscriptions_; }

    void raiseToken(std::string t) {
        deferred_.post([this, t = std::move(t)] { token.emit(t); });
    }
    void raiseNotification(std::string payload) {
        deferred_.post([this, p = std::move(payload)] { notification.emit(p); });
    }
    void raiseStatus(std::string code, std::string level) {
        // Both strings are moved into one event owned by the closure, so they last until the loop
        // runs it.
        deferred_.post(
            [this, e = NativeStatusEvent{std::move(code), std::move(level)}] { status.emit(e); });
    }

private:
    // The queued closures hold a bare this; as this member goes with the object, those still
    // waiting are skipped.
    DeferredEvents deferred_;
    std::vector<std::string> styles_ = {"alert", "badge", "sound"};
    std::vector<std::vector<std::string>> subscriptions_;
};

}  // namespace rt
