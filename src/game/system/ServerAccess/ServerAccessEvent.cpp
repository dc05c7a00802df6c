/*
 * Stores an event's type and its two flags; the payload starts default-constructed.
 */
#include "game/system/ServerAccess/ServerAccessEvent.h"

namespace zemdo {

ServerAccessEvent::ServerAccessEvent(std::string type, bool bubbles, bool cancelable)
    : type_(std::move(type)), bubbles_(bubbles), cancelable_(cancelable) {}

}  // namespace zemdo
