#pragma once
// A status event raised by a native plug-in: a code (the event's kind) and a level text.

#include <string>

namespace rt {

struct NativeStatusEvent {
    std::string code;
    std::string level;
    bool operator==(const NativeStatusEvent&) const = default;
};

}  // namespace rt
