#pragma once
// An open context of one native plug-in, made by NativeExtensionRegistry::create. Calls go to
// the plug-in's backend at once; the plug-in's status events arrive between ticks.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/core/EventLoop.h"
#include "runtime/core/Signal.h"
#include "runtime/native/DeferredEvents.h"
#include "runtime/native/NativeExtensionBackend.h"
#include "runtime/native/NativeStatusEvent.h"
#include "runtime/native/NativeValue.h"

namespace rt {

class NativeExtension {
    struct Key {  // only the registry makes contexts
        explicit Key() = default;
    };

public:
    NativeExtension(Key, EventLoop& loop, std::string id,
                    std::shared_ptr<NativeExtensionBackend> backend);
    ~NativeExtension();
    NativeExtension(const NativeExtension&) = delete;
    NativeExtension& operator=(const NativeExtension&) = delete;

    const std::string& id() const { return id_; }

    // Arguments: text, bool, int or double. Calling a disposed context is a programming error.
    template <class... A>
    std::optional<NativeValue> call(std::string_view function, const A&... args) {
        return callWith(function, std::vector<NativeValue>{toNativeValue(args)...});
    }
    std::optional<NativeValue> callWith(std::string_view function,
                                        const std::vector<NativeValue>& args);
    // The answer read as a Boolean (see nativeTruth).
    template <class... A>
    bool callBool(std::string_view function, const A&... args) {
        return nativeTruth(call(function, args...));
    }

    Signal<const NativeStatusEvent&> status;

    // Ends the context: the backend is disposed, queued status events are dropped.
    void dispose();
    bool disposed() const { return !backend_; }

private:
    friend class NativeExtensionRegistry;
    static std::shared_ptr<NativeExtension> make(EventLoop& loop, std::string id,
                                                 std::shared_ptr<NativeExtensionBackend> backend);

    std::string id_;
    std::shared_ptr<NativeExtensionBackend> backend_;
    DeferredEvents deferred_;
};

}  // namespace rt
