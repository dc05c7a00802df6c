/*
 * Fills each desktop service slot with its own implementation, passing the loop to tracking and
 * web views. The extensions pointer stays null until the caller sets it.
 */
#include "runtime/native/NativeServices.h"

#include "runtime/native/DesktopNotificationService.h"
#include "runtime/native/DesktopRemoteNotifier.h"
#include "runtime/native/DesktopShareSheet.h"
#include "runtime/native/DesktopTrackingAuthorization.h"
#include "runtime/native/DesktopWebViewService.h"

namespace rt {

NativeServices NativeServices::desktop(EventLoop& loop) {
    NativeServices s;
    s.tracking = std::make_shared<DesktopTrackingAuthorization>(loop);
    s.share = std::make_shared<DesktopShareSheet>();
    s.webViews = std::make_shared<DesktopWebViewService>(loop);
    s.pushNotifications = std::make_shared<DesktopNotificationService>();
    // A separate object from the push one, so each has its own authorisationChanged listeners.
    s.localNotifications = std::make_shared<DesktopNotificationService>();
    s.remoteNotifier = std::make_shared<DesktopRemoteNotifier>();
    return s;
}

}  // namespace rt
