#pragma once
// The desktop has no remote notifications: no styles, and subscribing does nothing.

#include <string>
#include <vector>

#include "runtime/native/RemoteNotifier.h"

namespace rt {

class DesktopRemoteNotifier final : public RemoteNotifier {
public:
    std::vector<std::string> supportedStyles() const override { return {}; }
    void subscribe(const std::vector<std::string>&) override {}
};

}  // namespace rt
