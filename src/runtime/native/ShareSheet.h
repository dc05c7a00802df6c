#pragma once
// The system's share sheet. After a successful share() the sheet reports completed, cancelled
// or failed, and closed when it goes away; the events arrive between ticks.

#include <string>
#include <vector>

#include "runtime/core/Signal.h"

namespace rt {

struct ShareRequest {
    std::string text;
    std::string imageName;  // the picture's symbol name; "" for none
    std::string url;        // "" for none
    bool operator==(const ShareRequest&) const = default;
};

enum class ShareEventType { Completed, Cancelled, Failed, Closed };

struct ShareEvent {
    ShareEventType type = ShareEventType::Closed;
    std::string activityType;  // where the content went (Completed)
    std::string error;         // Failed
};

class ShareSheet {
public:
    virtual ~ShareSheet() = default;
    virtual bool isSupported() const = 0;
    // False when the sheet cannot come up; then no event follows.
    virtual bool share(const ShareRequest& request) = 0;

    Signal<const ShareEvent&> events;
};

}  // namespace rt
