/*
 * Ties one plug-in context to its backend. Calls pass straight through, while a status event comes
 * back through a sink and is queued before listeners hear it. backend_ doubles as the open flag:
 * dispose() empties it, and the destructor ends the same way.
 */
#include "runtime/native/NativeExtension.h"

#include <stdexcept>

namespace rt {

NativeExtension::NativeExtension(Key, EventLoop& loop, std::string id,
                                 std::shared_ptr<NativeExtensionBackend> backend)
    : id_(std::move(id)), backend_(std::move(backend)), deferred_(loop) {}

NativeExtension::~NativeExtension() {
    dispose();
}

std::shared_ptr<NativeExtension> NativeExtension::make(
    EventLoop& loop, std::string id, std::shared_ptr<NativeExtensionBackend> backend) {
    auto ext = std::make_shared<NativeExtension>(Key{}, loop, std::move(id), std::move(backend));
    std::weak_ptr<NativeExtension> weak = ext;
    // The sink holds the context weakly: the context owns the backend that may store the sink, so
    // a strong pointer would keep both alive.
    ext->backend_->attach([weak](std::string code, std::string level) {
        auto self = weak.lock();
        if (!self || self->disposed()) return;
        self->deferred_.post([weak, e = NativeStatusEvent{std::move(code), std::move(level)}] {
            if (auto s = weak.lock()) s->status.emit(e);
        });
    });
    return ext;
}

std::optional<NativeValue> NativeExtension::callWith(std::string_view function,
                                                     const std::vector<NativeValue>& args) {
    if (!backend_)
        throw std::logic_error("call of a disposed extension context: " + id_ + " " +
                               std::string(function));
    auto keep = backend_;  // the backend may dispose the context from inside the call
    return keep->call(function, args);
}

void NativeExtension::dispose() {
    if (!backend_) return;
    // backend_ is emptied first, so a status raised while the backend shuts down meets disposed()
    // and is dropped.
    auto backend = std::move(backend_);
    backend_.reset();
    deferred_.cancelPending();
    backend->dispose();
}

}  // namespace rt
