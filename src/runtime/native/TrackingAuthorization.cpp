/*
 * Turns a tracking status into its fixed lower-case text.
 */
#include "runtime/native/TrackingAuthorization.h"

namespace rt {

std::string_view TrackingAuthorization::statusName(TrackingStatus status) {
    switch (status) {
        case TrackingStatus::NotDetermined:
            return "not_determined";
        case TrackingStatus::Restricted:
            return "restricted";
        case TrackingStatus::Denied:
            return "denied";
        case TrackingStatus::Authorized:
            return "authorized";
        case TrackingStatus::Unavailable:
            return "unavailable";
    }
    // Reached only by a value outside the enumerators, such as one made by a cast; a new status
    // needs its own case above.
    return "unavailable";
}

}  // namespace rt
