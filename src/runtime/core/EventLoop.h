#pragma once
// The one event loop of a run.
//
// Between ticks it delivers, in this order: due one-shot timers (in due order), finished I/O
// (HTTP transfers, file loads, plug-in events), then queued pointer and lifecycle events.
// A tick then advances the playing clips, runs the per-tick listeners over a snapshot, runs the
// frame scripts of the frames entered, and draws. Any exception thrown by a handler is caught
// here, logged, and the loop goes on.

#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "runtime/core/TimeSource.h"

namespace rt {

// Something that completes asynchronously outside the loop (curl, sockets). The loop polls it
// once a turn; a source posts its completions to the I/O queue from poll().
class IoSource {
public:
    virtual ~IoSource() = default;
    virtual void poll() = 0;
    // True while work is in flight (the desktop loop then waits on it instead of sleeping).
    virtual bool busy() const = 0;
    // Blocks up to maxMs of real time or until activity; the default just returns.
    virtual void wait(double maxMs) { (void)maxMs; }
};

class EventLoop {
public:
    using TimerId = std::uint64_t;
    using Task = std::function<void()>;

    explicit EventLoop(std::unique_ptr<TimeSource> time = std::make_unique<VirtualTime>());
    ~EventLoop();
    EventLoop(const EventLoop&) = delete;
    EventLoop& operator=(const EventLoop&) = delete;

    // The loop the application runs on (set by the backend or a test fixture).
    static EventLoop* current();
    static void setCurrent(EventLoop* loop);

    // --- time
    double now() const { return time_->nowMs(); }  // ms since start
    bool isVirtual() const { return time_->isVirtual(); }
    // Milliseconds since the Unix epoch. On a virtual clock: the wall base plus now().
    double wallMs() const;
    void setWallBase(double epochMs) { wallBase_ = epochMs; }
    // Virtual clock only: moves time to t, firing every timer due on the way at its due time.
    void advanceTo(double t);

    // --- frame rate; 0 means no ticks (timers and I/O go on)
    double frameRate() const { return fps_; }
    void setFrameRate(double fps) { fps_ = fps < 0 ? 0 : fps; }
    double tickIntervalMs() const {
        return fps_ > 0 ? 1000.0 / fps_ : std::numeric_limits<double>::infinity();
    }
    std::uint64_t tickCount() const { return ticks_; }
    bool inTick() const { return inTick_; }

    // --- one-shot timers
    TimerId schedule(double delayMs, Task fn);
    void cancel(TimerId id);
    bool pending(TimerId id) const { return timers_.contains(id); }
    // Due time of the earliest timer, or infinity.
    double nextTimerDue() const;

    // --- work delivered between ticks
    void postIo(Task fn);
    void postInput(Task fn);
    void addIoSource(IoSource* source);
    void removeIoSource(IoSource* source);
    bool ioBusy() const;
    // Blocks up to maxMs until a busy I/O source has activity (real time).
    void waitIo(double maxMs);

    // --- per-tick listeners, keyed by (owner, slot): registering a key twice keeps one entry.
    // A listener whose owner has expired is skipped and dropped.
    void addTickListener(const std::weak_ptr<const void>& owner, Task fn, int slot = 0);
    // For listeners that live as long as the loop (services with no display object).
    void addTickListener(const void* key, Task fn, int slot = 0);
    void removeTickListener(const void* owner, int slot = 0);
    bool hasTickListener(const void* owner, int slot = 0) const;
    std::size_t tickListenerCount() const;

    // --- the display stage's phases of a tick
    struct StageHooks {
        Task advance;       // step 1: playheads of playing clips
        Task frameScripts;  // step 3: scripts of the frames entered in step 1
        Task draw;          // step 4
    };
    // `owner` identifies who installed them: clearing with another owner leaves them alone, so a
    // stage that goes does not take a newer stage's hooks with it.
    // Hooks replaced while one of them runs take effect from the next call: the loop runs a copy.
    void setStageHooks(StageHooks hooks, const void* owner = nullptr) {
        hooks_ = std::move(hooks);
        hooksOwner_ = owner;
    }
    void clearStageHooks(const void* owner) {
        if (hooksOwner_ == owner) setStageHooks({});
    }

    // Fires due timers, polls I/O sources, runs the I/O queue, then the input queue.
    void deliver();
    // One headless turn's delivery: on a virtual clock the timers due by t fire in one pass at
    // their due times and time then reads t; the rest is deliver(). A steady clock ignores t.
    void deliverAt(double t);
    // One tick (does nothing at frame rate 0).
    void tick();

    // Runs fn, catching and logging anything it throws. `where` names the handler kind.
    static void guard(const char* where, const Task& fn);

    // --- exit
    void requestExit(int code = 0);
    bool exitRequested() const { return exitRequested_; }
    int exitCode() const { return exitCode_; }

private:
    struct Listener {
        const void* key = nullptr;
        int slot = 0;
        bool weakOwned = false;
        std::weak_ptr<const void> owner;
        Task fn;
        bool removed = false;
    };
    struct TimerEntry {
        double due;
        std::uint64_t seq;
        Task fn;
        double setAt;  // the clock when it was scheduled
    };

    // Timers with seq >= firstNew were set during this pass; those due at once wait for the
    // next pass, so a timer that re-arms itself with no delay cannot hold the loop.
    bool fireOneDueTimer(double upTo, std::uint64_t firstNew);
    void fireDueTimers(double upTo);
    void runQueue(std::vector<Task>& queue, const char* where);

    std::unique_ptr<TimeSource> time_;
    double wallBase_ = 1767225600000.0;  // 2026-01-01T00:00:00Z for virtual runs
    double fps_ = 24;
    std::uint64_t ticks_ = 0;
    bool inTick_ = false;

    std::uint64_t nextTimerId_ = 1;
    std::map<TimerId, TimerEntry> timers_;

    std::vector<Task> ioQueue_;
    std::vector<Task> inputQueue_;
    std::vector<IoSource*> ioSources_;

    std::vector<std::shared_ptr<Listener>> listeners_;
    StageHooks hooks_;
    const void* hooksOwner_ = nullptr;

    bool exitRequested_ = false;
    int exitCode_ = 0;
};

}  // namespace rt
