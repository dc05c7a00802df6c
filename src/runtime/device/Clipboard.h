#pragma once
// The system's text clipboard. Backends supply the real one; MemoryClipboard serves headless runs.

#include <optional>
#include <string>

namespace rt {

class Clipboard {
public:
    virtual ~Clipboard() = default;
    virtual void setText(const std::string& text) = 0;
    // nullopt when the clipboard holds no text.
    virtual std::optional<std::string> text() const = 0;
    virtual void clear() = 0;
};

}  // namespace rt
