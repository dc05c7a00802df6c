#pragma once
// The stand-ins of the phone's published plug-ins that one run uses, held together so the
// application can hand them to the services that need them. The host builds them for the
// device profile (desktop implementations, or NativeFakes on the phone profiles) and publishes
// them in the platform table.

#include <memory>

#include "runtime/core/EventLoop.h"
#include "runtime/native/NativeExtensionRegistry.h"
#include "runtime/native/NotificationService.h"
#include "runtime/native/RemoteNotifier.h"
#include "runtime/native/ShareSheet.h"
#include "runtime/native/TrackingAuthorization.h"
#include "runtime/native/WebViewService.h"

namespace rt {

struct NativeServices {
    std::shared_ptr<TrackingAuthorization> tracking;
    std::shared_ptr<ShareSheet> share;
    std::shared_ptr<WebViewService> webViews;
    std::shared_ptr<NotificationService> pushNotifications;
    std::shared_ptr<NotificationService> localNotifications;
    std::shared_ptr<RemoteNotifier> remoteNotifier;
    // The native plug-ins by id (mediation, attribution).
    std::shared_ptr<NativeExtensionRegistry> extensions;

    // What a desktop build has; no extension registry (the caller adds one).
    static NativeServices desktop(EventLoop& loop);
};

}  // namespace rt
