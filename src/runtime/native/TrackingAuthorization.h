#pragma once
// The system's tracking authorisation and the advertising id. Answers to requests arrive
// between ticks.

#include <string>
#include <string_view>

#include "runtime/core/Signal.h"

namespace rt {

enum class TrackingStatus { NotDetermined, Restricted, Denied, Authorized, Unavailable };

class TrackingAuthorization {
public:
    virtual ~TrackingAuthorization() = default;

    virtual bool isSupported() const = 0;
    virtual TrackingStatus status() const = 0;
    // Shows the system's prompt where it is due; authorizationChanged follows.
    virtual void requestAuthorization() = 0;
    // advertisingId or advertisingIdError follows.
    virtual void requestAdvertisingId() = 0;

    Signal<TrackingStatus> authorizationChanged;
    Signal<const std::string&> advertisingId;
    Signal<const std::string&> advertisingIdError;

    // "not_determined", "restricted", "denied", "authorized", "unavailable"
    static std::string_view statusName(TrackingStatus status);
};

}  // namespace rt
