#pragma once
// What answers the calls of one plug-in context: a platform implementation, a desktop stand-in
// or a test's fake. One backend serves one context.

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "runtime/native/NativeValue.h"

namespace rt {

class NativeExtensionBackend {
public:
    // Raises a status event on the context; it reaches listeners between ticks.
    using StatusSink = std::function<void(std::string code, std::string level)>;

    virtual ~NativeExtensionBackend() = default;
    // Called once, before the first call.
    virtual void attach(StatusSink sink) { sink_ = std::move(sink); }
    // nullopt: the function answers nothing.
    virtual std::optional<NativeValue> call(std::string_view function,
                                            std::span<const NativeValue> args) = 0;
    virtual void dispose() {}

protected:
    void raise(std::string code, std::string level) {
        if (sink_) sink_(std::move(code), std::move(level));
    }

private:
    StatusSink sink_;
};

}  // namespace rt
