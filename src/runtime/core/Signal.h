#pragma once
// A list of handlers called in connection order. Handlers connected with an owner are skipped
// once the owner has expired; a handler disconnected during an emit does not run.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace rt {

template <class... Args>
class Signal {
public:
    using Slot = std::function<void(Args...)>;
    using Id = std::uint64_t;

    Id connect(Slot fn) { return add(std::move(fn), {}, false); }
    Id connect(const std::weak_ptr<const void>& owner, Slot fn) {
        return add(std::move(fn), owner, true);
    }
    void disconnect(Id id) {
        for (auto& e : entries_)
            if (e->id == id) e->removed = true;
        std::erase_if(entries_, [](const auto& e) { return e->removed; });
    }
    void disconnectAll() {
        for (auto& e : entries_) e->removed = true;
        entries_.clear();
    }
    bool empty() const { return entries_.empty(); }

    void emit(Args... args) const {
        auto snapshot = entries_;
        for (const auto& e : snapshot) {
            if (e->removed) continue;
            if (e->owned) {
                auto keep = e->owner.lock();
                if (!keep) continue;
                e->fn(args...);
            } else {
                e->fn(args...);
            }
        }
    }

private:
    struct Entry {
        Id id;
        Slot fn;
        std::weak_ptr<const void> owner;
        bool owned;
        bool removed = false;
    };
    Id add(Slot fn, const std::weak_ptr<const void>& owner, bool owned) {
        auto e = std::make_shared<Entry>(Entry{next_++, std::move(fn), owner, owned});
        entries_.push_back(e);
        return e->id;
    }
    Id next_ = 1;
    std::vector<std::shared_ptr<Entry>> entries_;
};

}  // namespace rt
