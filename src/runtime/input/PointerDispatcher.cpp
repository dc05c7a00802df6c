/*
 * Queues fed pointer input and turns it into listener calls on the display tree. The public feed
 * methods only append to a queue in a shared State and make sure a drain is posted to the event
 * loop. The drain takes entries in order; press, move and release hit-test their point, settle the
 * roll-over chain, then bubble their own event. Posted callbacks hold the State weakly, so one
 * that runs after the dispatcher is gone does nothing.
 */
#include "runtime/input/PointerDispatcher.h"

#include <algorithm>
#include <deque>
#include <optional>
#include <vector>

#include "runtime/display/Container.h"
#include "runtime/display/Stage.h"
#include "runtime/input/PointerEvent.h"

// Sections: targeting · state · feed

namespace rt {

// --- targeting

namespace {

enum class Hit { Miss, Absorbed, Target };

// The target is set only when hit is Target; Miss and Absorbed carry null.
struct Pick {
    Hit hit = Hit::Miss;
    std::shared_ptr<DisplayObject> target;
};

// Absorbed: the subtree's area was hit but nothing in it takes the pointer, so the nearest
// enabled ancestor does.
Pick pick(const std::shared_ptr<DisplayObject>& obj, Point local, Point global) {
    // The point travels in two spaces: local is in this object's own space, global stays in stage
    // space because masks and hit areas are tested there.
    if (!obj->visible() || obj->isMask() || !obj->maskAllows(global)) return {};
    bool enabled = obj->mouseEnabled();
    const Container* box = obj->isContainer() ? static_cast<const Container*>(obj.get()) : nullptr;
    bool kids = box && box->mouseChildren();
    // A miss, not Absorbed, lets the caller go on to the siblings behind. A disabled object that
    // is no container yields Absorbed instead and so still covers them.
    if (box && !enabled && !kids) return {};
    Pick self = enabled ? Pick{Hit::Target, obj} : Pick{Hit::Absorbed, nullptr};

    if (const auto& area = obj->hitArea()) {
        auto inArea = area->stageToLocal(global);  // none when the area is scaled to 0
        // Returns either way, so with a hit area set the children are not searched, even when
        // mouseChildren is on.
        return inArea && area->hitTestArea(*inArea, global) ? self : Pick{};
    }
    if (box) {
        if (!kids) return obj->hitTestArea(local, global) ? self : Pick{};
        const auto& list = box->children();
        // The last child lies in front, so the search runs backwards and the first child that
        // answers wins.
        for (auto it = list.rbegin(); it != list.rend(); ++it) {
            auto inv = (*it)->localMatrix().inverted();
            // A matrix without an inverse, such as a scale of 0, gives the child no point to test.
            if (!inv) continue;
            Pick r = pick(*it, inv->apply(local), global);
            if (r.hit == Hit::Target) return r;
            // Ends the search, since the child covers what lies behind it. If this container is
            // disabled too, self is Absorbed and the question passes one level further up.
            if (r.hit == Hit::Absorbed) return self;
        }
    }
    return obj->hitTestLocal(local) ? self : Pick{};
}

// The target and its ancestors below the stage, innermost first.
std::vector<std::weak_ptr<DisplayObject>> chainOf(const std::shared_ptr<DisplayObject>& target) {
    std::vector<std::weak_ptr<DisplayObject>> chain;
    // For the stage itself the chain is empty, so moving onto bare stage rolls out of everything.
    for (DisplayObject* o = target.get(); o && o->kind() != DisplayKind::Stage; o = o->parent())
        chain.push_back(o->weak_from_this());
    return chain;
}

bool holds(const std::vector<std::weak_ptr<DisplayObject>>& chain, const DisplayObject* obj) {
    // An expired entry locks to null and so matches no live object.
    return std::any_of(chain.begin(), chain.end(),
                       [obj](const auto& w) { return w.lock().get() == obj; });
}

}  // namespace

std::shared_ptr<DisplayObject> PointerDispatcher::findTarget(Stage& stage, Point p) {
    auto self = std::static_pointer_cast<DisplayObject>(stage.shared_from_this());
    // The search starts at the stage, where local and stage coordinates are the same point.
    Pick r = pick(self, p, p);
    return r.hit == Hit::Target ? r.target : self;
}

// --- state

struct PointerDispatcher::State : std::enable_shared_from_this<State> {
    enum class Kind { Press, Move, Release, Leave };
    struct Fed {
        Kind kind;
        Point p;
    };

    // Not owned; feeds and drains use it, so it must outlive them.
    EventLoop* loop;
    std::weak_ptr<Stage> stage;
    std::deque<Fed> fed;  // in feed order, not yet delivered
    // True while a posted drain has yet to start, so a burst of input posts once.
    bool drainPosted = false;
    std::optional<std::uint64_t> pressTick;  // tick count when the button last went down
    bool down = false;
    std::weak_ptr<DisplayObject> pressed;
    std::vector<std::weak_ptr<DisplayObject>> over;  // innermost first

    void send(PointerEventType type, const std::shared_ptr<DisplayObject>& obj, Point p) {
        PointerEvent e(type, false, p.x, p.y);
        e.setTarget(obj);
        e.setCurrentTarget(obj);
        obj->callListeners(e);
    }

    void bubble(PointerEventType type, const std::shared_ptr<DisplayObject>& target, Point p) {
        std::vector<std::weak_ptr<DisplayObject>> path;
        // The path is fixed before the first listener runs, so changes to the tree made by
        // handlers do not redirect the event.
        for (DisplayObject* o = target.get(); o; o = o->parent())
            path.push_back(o->weak_from_this());
        PointerEvent e(type, true, p.x, p.y);
        e.setTarget(target);
        for (const auto& w : path) {
            auto o = w.lock();
            if (!o) continue;
            // One event object serves the whole path, so a point moved by one handler is what the
            // objects further up see.
            e.setCurrentTarget(o);
            o->callListeners(e);
            if (e.propagationStopped()) break;
        }
    }

    void rollTo(const std::shared_ptr<DisplayObject>& target, Point p) {
        auto now = target ? chainOf(target) : std::vector<std::weak_ptr<DisplayObject>>{};
        auto before = std::move(over);
        // Stored before listeners run, so one that throws does not cause the same roll events
        // again. With {icon, button, panel} before and {label, panel} now, icon then button get a
        // roll-out, label a roll-over, and panel nothing.
        over = now;
        for (const auto& w : before) {
            auto o = w.lock();
            if (o && !holds(now, o.get())) send(PointerEventType::RollOut, o, p);
        }
        for (auto it = now.rbegin(); it != now.rend(); ++it) {
            auto o = it->lock();
            if (o && !holds(before, o.get())) send(PointerEventType::RollOver, o, p);
        }
    }

    // Null only when the stage is gone. The target is chosen before the roll listeners run and is
    // not looked up again after them.
    std::shared_ptr<DisplayObject> aim(Point p) {
        auto s = stage.lock();
        if (!s) return nullptr;
        auto t = findTarget(*s, p);
        rollTo(t, p);
        return t;
    }

    void onPress(Point p) {
        if (down) return;
        auto t = aim(p);
        if (!t) return;
        down = true;
        pressed = t;
        bubble(PointerEventType::Press, t, p);
    }

    void onMove(Point p) {
        auto t = aim(p);
        if (t) bubble(PointerEventType::Move, t, p);
    }

    void onRelease(Point p) {
        if (!down) return;
        // Cleared before any listener runs, so an exception in one cannot leave the pointer stuck
        // down.
        down = false;
        auto t = aim(p);
        auto first = pressed.lock();
        pressed.reset();
        if (!t) return;
        bubble(PointerEventType::Release, t, p);
        // Pressing one object and releasing over another gives a release but no click.
        if (first && first == t) bubble(PointerEventType::Click, t, p);
    }

    void onLeave() {
        down = false;
        // Forgetting the press means a release fed later is ignored and makes no click.
        pressed.reset();
        rollTo(nullptr, {});
        if (auto s = stage.lock()) {
            auto self = std::static_pointer_cast<DisplayObject>(s);
            send(PointerEventType::LeaveStage, self, {});
        }
    }

    // Handlers latch one code a tick, so a press and its release must not fall between the same
    // two ticks: the release waits, and everything fed after it with it, for the first turn
    // after a tick. At frame rate 0 nothing ticks, and the next turn is enough.
    void feed(Kind kind, Point p) {
        fed.push_back({kind, p});
        if (drainPosted) return;
        drainPosted = true;
        post();
    }

    void post() {
        loop->postInput([w = weak_from_this()] {
            if (auto s = w.lock()) s->drain();
        });
    }

    void drain() {
        // Cleared first, so input fed by a listener during this drain posts a new one.
        drainPosted = false;
        bool pressedThisTurn = false;
        while (!fed.empty()) {
            // A copy, because the entry is popped and listeners may append to the queue while it
            // is in use.
            const Fed e = fed.front();
            // A press delivered at tick 7 holds its release back in each drain until the count is
            // 8. pressedThisTurn does the same within one drain when the frame rate is 0. A
            // release while up does not wait, as onRelease drops it.
            if (e.kind == Kind::Release && down &&
                (pressedThisTurn ||
                 (loop->frameRate() > 0 && pressTick && *pressTick == loop->tickCount())))
                break;
            fed.pop_front();
            if (e.kind == Kind::Press && !down) {
                pressedThisTurn = true;
                pressTick = loop->tickCount();
            }
            switch (e.kind) {
                case Kind::Press:
                    EventLoop::guard("input", [&] { onPress(e.p); });
                    break;
                case Kind::Move:
                    EventLoop::guard("input", [&] { onMove(e.p); });
                    break;
                case Kind::Release:
                    EventLoop::guard("input", [&] { onRelease(e.p); });
                    break;
                case Kind::Leave:
                    EventLoop::guard("input", [&] { onLeave(); });
                    break;
            }
        }
        // Posted while the input queue runs, so it runs on the next turn.
        if (!fed.empty()) {
            drainPosted = true;
            post();
        }
    }
};

// --- feed

PointerDispatcher::PointerDispatcher(EventLoop& loop, const std::shared_ptr<Stage>& stage)
    : state_(std::make_shared<State>()) {
    state_->loop = &loop;
    state_->stage = stage;
}

// Drops the State's lasting owner; input still queued is then never delivered.
PointerDispatcher::~PointerDispatcher() = default;

void PointerDispatcher::press(double x, double y) {
    state_->feed(State::Kind::Press, {x, y});
}

void PointerDispatcher::move(double x, double y) {
    state_->feed(State::Kind::Move, {x, y});
}

void PointerDispatcher::release(double x, double y) {
    state_->feed(State::Kind::Release, {x, y});
}

void PointerDispatcher::leave() {
    state_->feed(State::Kind::Leave, {});
}

// Reflects delivered input, so it stays false after press() until the drain has run.
bool PointerDispatcher::isDown() const {
    return state_->down;
}

}  // namespace rt
