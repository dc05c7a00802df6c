#pragma once
// The desktop has no share sheet: unsupported, and every share is refused.

#include "runtime/native/ShareSheet.h"

namespace rt {

class DesktopShareSheet final : public ShareSheet {
public:
    bool isSupported() const override { return false; }
    bool share(const ShareRequest&) override { return false; }
};

}  // namespace rt
