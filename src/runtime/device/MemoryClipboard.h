#pragma once
// A clipboard that lives in the process: for headless runs and tests.

#include <optional>
#include <string>

#include "runtime/device/Clipboard.h"

namespace rt {

class MemoryClipboard final : public Clipboard {
public:
    void setText(const std::string& text) override { text_ = text; }
    std::optional<std::string> text() const override { return text_; }
    void clear() override { text_.reset(); }

private:
    std::optional<std::string> text_;
};

}  // namespace rt
