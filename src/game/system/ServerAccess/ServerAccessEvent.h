#pragma once
// The event of a server-access component: the server time was updated. Declared, never raised.

#include <string>

#include "runtime/core/Value.h"

namespace zemdo {

class ServerAccessEvent {
public:
    static constexpr const char* ServerTimeUpdated = "server_time_updated";

    explicit ServerAccessEvent(std::string type, bool bubbles = false, bool cancelable = false);

    const std::string& type() const { return type_; }
    bool bubbles() const { return bubbles_; }
    bool cancelable() const { return cancelable_; }

    rt::Value data;

private:
    std::string type_;
    bool bubbles_;
    bool cancelable_;
};

}  // namespace zemdo
