#pragma once
// The system's subscription to remote notifications: the styles it supports, subscribing, and
// its token, notification and status events (between ticks).

#include <string>
#include <vector>

#include "runtime/core/Signal.h"
#include "runtime/native/NativeStatusEvent.h"

namespace rt {

class RemoteNotifier {
public:
    // Style names: "alert", "badge", "sound".
    virtual ~RemoteNotifier() = default;
    // Empty when remote notifications are not supported.
    virtual std::vector<std::string> supportedStyles() const = 0;
    virtual void subscribe(const std::vector<std::string>& styles) = 0;

    Signal<const std::string&> token;         // the device token
    Signal<const std::string&> notification;  // the payload as text
    Signal<const NativeStatusEvent&> status;
};

}  // namespace rt
