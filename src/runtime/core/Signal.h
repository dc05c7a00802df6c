#pragma once
// A list of handlers called in connection order. Handlers connected with an owner are skipped
// once the owner has expired; a handler disconnected during an emit does not run. A handler may
// destroy the signal (with the object that holds it): the emit stops there. Each handler is
// guarded: what it throws is logged as the loop logs handler exceptions, and the later handlers
// still run.

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace rt {

namespace detail {
// Logs an exception that escaped a signal handler ("[runtime] <ERROR> uncaught exception in
// signal handler: ..."); `what` may be null.
void logUncaughtSignalException(const char* what);
}  // namespace detail

template <class... Args>
class Signal {
public:
    using Slot = std::function<void(Args...)>;
    using Id = std::uint64_t;

    Signal() = default;
    // Copies start with no connections; a move takes them along.
    Signal(const Signal&) : Signal() {}
    Signal& operator=(const Signal&) { return *this; }
    Signal(Signal&& other) noexcept
        : next_(other.next_), entries_(std::exchange(other.entries_, {})) {}
    Signal& operator=(Signal&& other) noexcept {
        if (this != &other) {
            disconnectAll();
            next_ = other.next_;
            entries_ = std::exchange(other.entries_, {});
        }
        return *this;
    }
    ~Signal() {
        for (auto& e : entries_) e->removed = true;
    }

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

    // Arguments passed by reference must not live in the object that holds the signal (pass a
    // copy): a handler may destroy that object.
    void emit(Args... args) const {
        // Only locals are touched once a handler has run: `this` may be gone by then, and its
        // destructor has flagged every entry.
        auto snapshot = entries_;
        for (const auto& e : snapshot) {
            if (e->removed) continue;
            std::shared_ptr<const void> keep;  // the owner stays alive through its own call
            if (e->owned && !(keep = e->owner.lock())) continue;
            try {
                e->fn(args...);
            } catch (const std::exception& ex) {
                detail::logUncaughtSignalException(ex.what());
            } catch (...) {
                detail::logUncaughtSignalException(nullptr);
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
