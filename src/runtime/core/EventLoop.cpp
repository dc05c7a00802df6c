/*
 * Drives one turn of the runtime in two halves. deliver or deliverAt takes work from the timer
 * map, the I/O sources and the two queues; tick then calls the stage hooks and the listeners.
 * Handlers may call back into the loop while it is walking its containers, so each walk that runs
 * them uses a copy, a swapped-out batch or an entry already taken out. The handlers go through
 * guard, which keeps an exception from skipping the steps after it. Nothing here locks, so calls
 * must not overlap between threads.
 */
#include "runtime/core/EventLoop.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <string>

#include "runtime/core/Log.h"
#include "runtime/core/Signal.h"

namespace rt {
namespace {
EventLoop* g_current = nullptr;
}

EventLoop::EventLoop(std::unique_ptr<TimeSource> time) : time_(std::move(time)) {}

EventLoop::~EventLoop() {
    // A loop destroyed after another became current leaves that newer pointer alone.
    if (g_current == this) g_current = nullptr;
}

EventLoop* EventLoop::current() {
    return g_current;
}
void EventLoop::setCurrent(EventLoop* loop) {
    g_current = loop;
}

double EventLoop::wallMs() const {
    if (isVirtual()) return wallBase_ + now();
    using namespace std::chrono;
    return duration<double, std::milli>(system_clock::now().time_since_epoch()).count();
}

void EventLoop::advanceTo(double t) {
    auto* vt = dynamic_cast<VirtualTime*>(time_.get());
    if (!vt) return;
    // Puts t in the same units as the due times schedule stores, so the comparison with them is
    // like for like.
    t = VirtualTime::snap(t);
    // Timers come before the final set: each one moves the clock to its own due time, so setting t
    // first would make time run backwards.
    fireDueTimers(t);
    vt->set(t);
}

EventLoop::TimerId EventLoop::schedule(double delayMs, Task fn) {
    if (!(delayMs >= 0)) delayMs = 0;  // NaN and negatives fire on the next turn
    // The id also serves as the sequence number that breaks ties: of two timers due at 50, id 3
    // fires before id 4.
    TimerId id = nextTimerId_++;
    double due = now() + delayMs;
    if (isVirtual()) due = VirtualTime::snap(due);  // the units of the virtual clock
    timers_.emplace(id, TimerEntry{due, id, std::move(fn), now()});
    return id;
}

void EventLoop::cancel(TimerId id) {
    // Erasing an unknown id does nothing, and a timer leaves the map before its handler runs, so
    // cancelling a fired timer is harmless.
    timers_.erase(id);
}

double EventLoop::nextTimerDue() const {
    // The map is ordered by id, not by due time, so every entry has to be looked at.
    double best = std::numeric_limits<double>::infinity();
    for (const auto& [id, t] : timers_) best = std::min(best, t.due);
    return best;
}

// Fires the earliest timer due at or before upTo (ties in scheduling order). On a virtual
// clock time first moves to the timer's due time, so handlers read the time they were due.
bool EventLoop::fireOneDueTimer(double upTo, std::uint64_t firstNew) {
    auto best = timers_.end();
    for (auto it = timers_.begin(); it != timers_.end(); ++it) {
        if (it->second.due > upTo) continue;
        // Say a pass starts with firstNew 8. Timer 8, set at 100 with no delay, is due at 100 and
        // waits for the next pass. With a delay of 5 it is due at 105 and can still fire in this
        // pass if upTo reaches 105.
        if (it->second.seq >= firstNew && it->second.due <= it->second.setAt) continue;
        if (best == timers_.end() || it->second.due < best->second.due ||
            (it->second.due == best->second.due && it->second.seq < best->second.seq)) {
            best = it;
        }
    }
    if (best == timers_.end()) return false;
    if (auto* vt = dynamic_cast<VirtualTime*>(time_.get())) vt->set(best->second.due);
    // The task is moved out and its entry erased before the call, because the handler may schedule
    // or cancel timers. Inside it, pending() is already false for this timer.
    Task fn = std::move(best->second.fn);
    timers_.erase(best);
    guard("timer", fn);
    return true;
}

void EventLoop::fireDueTimers(double upTo) {
    // Ids only grow, so the next one separates the timers that existed before the pass from those
    // its handlers add. The scan restarts after each firing and so respects timers cancelled
    // meanwhile.
    const std::uint64_t firstNew = nextTimerId_;
    while (fireOneDueTimer(upTo, firstNew)) {
    }
}

void EventLoop::postIo(Task fn) {
    ioQueue_.push_back(std::move(fn));
}
void EventLoop::postInput(Task fn) {
    inputQueue_.push_back(std::move(fn));
}

void EventLoop::addIoSource(IoSource* source) {
    // A source listed twice would be polled twice a turn.
    if (std::find(ioSources_.begin(), ioSources_.end(), source) == ioSources_.end())
        ioSources_.push_back(source);
}

void EventLoop::removeIoSource(IoSource* source) {
    std::erase(ioSources_, source);
}

bool EventLoop::ioBusy() const {
    return std::any_of(ioSources_.begin(), ioSources_.end(),
                       [](const IoSource* s) { return s->busy(); });
}

void EventLoop::waitIo(double maxMs) {
    // One source can block until its activity; with several, none may starve the others, so
    // each waits a short slice.
    std::vector<IoSource*> busy;
    for (IoSource* s : ioSources_)
        if (s->busy()) busy.push_back(s);
    // With no busy source this returns at once, without sleeping.
    if (busy.size() == 1) {
        busy.front()->wait(maxMs);
        return;
    }
    constexpr double kSliceMs = 2;
    for (IoSource* s : busy) s->wait(std::min(maxMs, kSliceMs));
}

void EventLoop::runQueue(std::vector<Task>& queue, const char* where) {
    // Work posted while the queue runs waits for the next turn.
    std::vector<Task> batch;
    // The swap leaves the member queue empty, so a handler can post to it without disturbing the
    // loop over batch.
    batch.swap(queue);
    for (auto& fn : batch) guard(where, fn);
}

void EventLoop::deliver() {
    deliverAt(now());
}

void EventLoop::deliverAt(double t) {
    auto* vt = dynamic_cast<VirtualTime*>(time_.get());
    t = vt ? VirtualTime::snap(t) : now();
    fireDueTimers(t);
    if (vt) vt->set(t);
    // poll() may add or remove sources. The copy keeps the iteration valid, and the search below
    // skips a source removed earlier in this turn, whose pointer may no longer be usable.
    auto sources = ioSources_;
    for (IoSource* s : sources) {
        if (std::find(ioSources_.begin(), ioSources_.end(), s) != ioSources_.end())
            guard("io", [s] { s->poll(); });
    }
    // Runs after polling, so completions posted from poll() are handled in this same turn.
    runQueue(ioQueue_, "io");
    runQueue(inputQueue_, "input");
}

void EventLoop::addTickListener(const std::weak_ptr<const void>& owner, Task fn, int slot) {
    // An owner that has already expired yields null, and nothing is registered.
    const void* key = owner.lock().get();
    if (!key || hasTickListener(key, slot)) return;
    auto l = std::make_shared<Listener>();
    l->key = key;
    l->slot = slot;
    l->weakOwned = true;
    l->owner = owner;
    l->fn = std::move(fn);
    listeners_.push_back(std::move(l));
}

void EventLoop::addTickListener(const void* key, Task fn, int slot) {
    if (!key || hasTickListener(key, slot)) return;
    auto l = std::make_shared<Listener>();
    l->key = key;
    l->slot = slot;
    l->fn = std::move(fn);
    listeners_.push_back(std::move(l));
}

void EventLoop::removeTickListener(const void* owner, int slot) {
    for (auto& l : listeners_) {
        // A running tick holds its own snapshot of these shared entries; without the flag, it
        // would still call a listener erased from the list.
        if (l->key == owner && l->slot == slot) l->removed = true;
    }
    std::erase_if(listeners_, [](const auto& l) { return l->removed; });
}

bool EventLoop::hasTickListener(const void* owner, int slot) const {
    return std::any_of(listeners_.begin(), listeners_.end(), [&](const auto& l) {
        // An expired owner does not count, so a new object at the same address can register while
        // the old entry is still listed.
        return l->key == owner && l->slot == slot && !l->removed &&
               (!l->weakOwned || !l->owner.expired());
    });
}

std::size_t EventLoop::tickListenerCount() const {
    return static_cast<std::size_t>(std::count_if(
        listeners_.begin(), listeners_.end(),
        [](const auto& l) { return !l->removed && (!l->weakOwned || !l->owner.expired()); }));
}

void EventLoop::tick() {
    // Returns before the count, so tickCount() stands still at rate 0.
    if (fps_ <= 0) return;
    ++ticks_;
    inTick_ = true;
    // Copies: a stage built or destroyed inside a hook replaces hooks_ under the running one.
    if (Task advance = hooks_.advance) guard("advance", advance);

    // A snapshot: listeners added now run from the next tick; removed ones are flagged.
    auto snapshot = listeners_;
    for (const auto& l : snapshot) {
        if (l->removed) continue;
        if (l->weakOwned) {
            auto keep = l->owner.lock();  // the owner stays alive through its own call
            if (!keep) {
                l->removed = true;
                continue;
            }
            guard("tick", l->fn);
        } else {
            guard("tick", l->fn);
        }
    }
    // The flags set above live in the shared entries, so they also mark the ones in listeners_,
    // even if handlers changed that list.
    std::erase_if(listeners_, [](const auto& l) { return l->removed; });

    if (Task scripts = hooks_.frameScripts) guard("frame script", scripts);
    if (Task draw = hooks_.draw) guard("draw", draw);
    inTick_ = false;
}

namespace {
void logUncaught(const char* where, const char* what) {
    std::string line = std::string("[runtime] <ERROR> uncaught exception in ") + where + " handler";
    if (what) line += std::string(": ") + what;
    logLine(LogLevel::Error, line);
}
}  // namespace

void detail::logUncaughtSignalException(const char* what) {
    logUncaught("signal", what);
}

void EventLoop::guard(const char* where, const Task& fn) {
    try {
        // An empty task is skipped; calling it would throw std::bad_function_call.
        if (fn) fn();
    } catch (const std::exception& e) {
        logUncaught(where, e.what());
    } catch (...) {
        logUncaught(where, nullptr);
    }
}

void EventLoop::requestExit(int code) {
    // Only records the request, and a later call replaces the exit code.
    exitRequested_ = true;
    exitCode_ = code;
}

}  // namespace rt
