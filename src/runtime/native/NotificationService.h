#pragma once
// Push or local notifications of the system, as far as the game asks: support, the player's
// authorisation, and the system's settings page for the app.

#include "runtime/core/Signal.h"

namespace rt {

enum class NotificationAuthorisation { NotDetermined, Denied, ShouldExplain, Authorised };

class NotificationService {
public:
    virtual ~NotificationService() = default;
    virtual bool isSupported() const = 0;
    virtual NotificationAuthorisation authorisationStatus() const = 0;
    bool hasAuthorisation() const {
        return authorisationStatus() == NotificationAuthorisation::Authorised;
    }
    virtual bool canOpenDeviceSettings() const = 0;
    // False when the settings page cannot be opened.
    virtual bool openDeviceSettings() = 0;

    // Arrives between ticks.
    Signal<NotificationAuthorisation> authorisationChanged;
};

}  // namespace rt
