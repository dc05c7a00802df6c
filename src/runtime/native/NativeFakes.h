#pragma once
// The native services of a phone profile in a run without a phone: every service is a
// scriptable fake, and each plug-in context made through the registry gets a fake backend of
// its own. Tests and play scripts answer them here. What the app asks of them is traced
// ("plugin <id> <call>", "native tracking prompt", "native share sheet up", "native webview
// load <address>").

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/core/EventLoop.h"
#include "runtime/native/FakeNativeExtension.h"
#include "runtime/native/FakeNotificationService.h"
#include "runtime/native/FakeRemoteNotifier.h"
#include "runtime/native/FakeShareSheet.h"
#include "runtime/native/FakeTrackingAuthorization.h"
#include "runtime/native/FakeWebViewService.h"
#include "runtime/native/NativeServices.h"

namespace rt {

class NativeFakes {
public:
    // Registers a fake backend for every known plug-in id of the registry.
    NativeFakes(EventLoop& loop, std::shared_ptr<NativeExtensionRegistry> registry);
    NativeFakes(const NativeFakes&) = delete;
    NativeFakes& operator=(const NativeFakes&) = delete;

    // Text arguments equal to one of these values are traced as <secret> (the host gives the
    // values of the secret settings, so a key handed to a plug-in never reaches a trace).
    void maskInTraces(std::vector<std::string> values);

    // The services table with these fakes and the registry.
    NativeServices services() const;

    std::shared_ptr<FakeTrackingAuthorization> tracking;
    std::shared_ptr<FakeShareSheet> share;
    std::shared_ptr<FakeWebViewService> webViews;
    std::shared_ptr<FakeNotificationService> pushNotifications;
    std::shared_ptr<FakeNotificationService> localNotifications;
    std::shared_ptr<FakeRemoteNotifier> remoteNotifier;

    // A fixed answer of the plug-in's function, for its open contexts and those made later
    // (the app may ask right after it opens a context). Unanswered functions answer nothing.
    void answer(const std::string& id, const std::string& function, NativeValue value);
    // The backend of the plug-in's newest context that is still open; null when none.
    std::shared_ptr<FakeNativeExtension> extension(std::string_view id) const;
    // Raises a status event on the plug-in's newest open context (it arrives between ticks).
    // False, with the reason in `error`, for an unknown id or one with no open context.
    bool raiseStatus(std::string_view id, std::string code, std::string level,
                     std::string& error) const;
    // The newest view that is alive, not disposed and has been asked to load; null when none.
    std::shared_ptr<FakeWebView> loadingView() const;

private:
    using Answers = std::map<std::string, std::map<std::string, NativeValue>, std::less<>>;

    std::shared_ptr<NativeExtensionRegistry> registry_;
    std::shared_ptr<Answers> answers_ = std::make_shared<Answers>();
    std::shared_ptr<std::vector<std::string>> masked_ =
        std::make_shared<std::vector<std::string>>();
    // Per id, the backends made, oldest first; shared so the factories may outlive this table.
    std::shared_ptr<
        std::map<std::string, std::vector<std::weak_ptr<FakeNativeExtension>>, std::less<>>>
        made_;
};

}  // namespace rt
