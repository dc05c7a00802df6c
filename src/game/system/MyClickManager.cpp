// Sections: construction · registrations · keys and settings · queries · teardown · pointer paths ·
//           drag polling

#include "game/system/MyClickManager.h"

#include <cmath>
#include <stdexcept>

#include "game/system/IFScene.h"
#include "runtime/core/EventLoop.h"
#include "runtime/display/Clip.h"
#include "runtime/display/DisplayObject.h"
#include "runtime/display/Stage.h"

namespace zemdo {

using rt::PointerEventType;

// ------------------------------------------------------------------------------ construction

MyClickManager::MyClickManager(double commonDownMeido, const rt::DisplayObject* app)
    : commonDownMeido_(commonDownMeido), app_(app), loop_(rt::EventLoop::current()) {
    // The loop is fetched once and used without a test by defer() and the polling, so a missing
    // one is refused here.
    if (!loop_) throw std::logic_error("MyClickManager needs a current event loop");
}

MyClickManager::~MyClickManager() {
    // Objects and the stage may outlive the manager, so its listeners are taken off both. Their
    // closures hold weak pointers and would do nothing, but they would stay attached.
    for (const auto& r : myClickArr) {
        clear(*r);
    }
    if (auto st = tracked_.lock()) {
        for (auto t : {PointerEventType::Press, PointerEventType::Move, PointerEventType::Release})
            st->removeEventListener(t, this);
    }
}

MyClickManager::Rec MyClickManager::find(const rt::DisplayObject* obj) const {
    if (!obj) return nullptr;
    const auto it = byObject_.find(obj);
    // The map is keyed by raw address, which a new object can reuse after an old one is gone. An
    // entry counts only while its weak pointer still leads to the object asked for.
    if (it == byObject_.end() || it->second->obj.lock().get() != obj) return nullptr;
    return it->second;
}

void MyClickManager::prune() {
    std::erase_if(myClickArr, [this](const Rec& r) {
        if (!r->obj.expired()) return false;
        // A dead object's listeners went with it, but the tick listener belongs to the loop and
        // has to be removed separately.
        stopPolling(*r);
        return true;
    });
    std::erase_if(byObject_, [](const auto& entry) { return entry.second->obj.expired(); });
}

MyClickManager::Rec MyClickManager::record(const Obj& obj) {
    if (!obj) throw std::invalid_argument("MyClickManager: a registration needs an object");
    // One record serves all kinds of registration on an object, so handlers added by different
    // calls share its flags and settings.
    if (auto r = find(obj.get())) return r;
    prune();
    auto r = std::make_shared<MyClick>(obj);
    // The application object and scenes are exempt from brightness changes, so a press on one does
    // not darken everything inside it.
    r->meido_change_ng = (app_ && obj.get() == app_) || dynamic_cast<IFScene*>(obj.get());
    myClickArr.push_back(r);
    byObject_[obj.get()] = r;
    return r;
}

void MyClickManager::requireHandler(const Handler& fn, const char* where) const {
    if (!fn) throw std::invalid_argument(std::string("MyClickManager::") + where + ": no handler");
}

// ----------------------------------------------------------------------------- registrations

void MyClickManager::addEventListener(const Obj& obj, Handler func1) {
    requireHandler(func1, "addEventListener");
    auto r = record(obj);
    // The press brightness returns to the common value even if the registration is refused just
    // below. When slot 1 or 2 is taken, the earlier handler stays and the new one is ignored.
    r->meido = commonDownMeido_;
    if (r->setFunc1 || r->setFunc2) return;
    r->setFunc2 = std::move(func1);
    r->func2Flg = true;
    r->func1Flg = false;
    r->downEventFlg = 0;
    attachPressPaths(r, obj);
}

void MyClickManager::addEventListener2(const Obj& obj, Handler func1) {
    addEventListener(obj, std::move(func1));
    // The record exists by now, so the lookup needs no test. The two-frame display is switched on
    // even if the handler was refused: frame 1 at rest, frame 2 while pressed.
    auto r = find(obj.get());
    r->downFrameNextFlg = 1;
    showFrame(*r, 1);
}

void MyClickManager::addEventListenerDown(const Obj& obj, Handler func1) {
    requireHandler(func1, "addEventListenerDown");
    auto r = record(obj);
    r->meido = commonDownMeido_;
    if (r->setFunc1 || r->setFunc2) return;
    r->setFunc1 = std::move(func1);
    r->func1Flg = true;
    // With this flag off, a release restores the brightness and frame but calls no handler.
    r->func2Flg = false;
    r->downEventFlg = 1;
    attachPressPaths(r, obj);
}

void MyClickManager::addEventListenerDownUp(const Obj& obj, Handler func1, Handler func2) {
    // Both handlers are tested before a record is made, so a missing one leaves nothing half
    // registered.
    requireHandler(func1, "addEventListenerDownUp");
    requireHandler(func2, "addEventListenerDownUp");
    auto r = record(obj);
    r->meido = commonDownMeido_;
    if (r->setFunc1 || r->setFunc2) return;
    r->setFunc1 = std::move(func1);
    r->setFunc2 = std::move(func2);
    r->func1Flg = r->func2Flg = true;
    r->downEventFlg = 1;
    attachPressPaths(r, obj);
}

void MyClickManager::addEventListenerUP(const Obj& obj, Handler func1) {
    requireHandler(func1, "addEventListenerUP");
    auto r = record(obj);
    // Only slot 2 is tested, so this can be added to an addEventListenerDown() registration. Its
    // press handler still runs, because onPress() goes by downEventFlg and not by func1Flg. Alone,
    // this adds no press path, and a release counts wherever the press began.
    if (r->setFunc2) return;
    r->setFunc2 = std::move(func1);
    r->func2Flg = true;
    r->func1Flg = false;
    attachPlainRelease(r, obj);
    attachRollOut(r, obj);
}

void MyClickManager::addEventListenerMove(const Obj& obj, Handler func1) {
    requireHandler(func1, "addEventListenerMove");
    auto r = record(obj);
    if (r->setFunc3) return;
    r->setFunc3 = std::move(func1);
    r->func3Flg = true;
    // A dragged object keeps its brightness. The press paths are needed because polling starts
    // with a press and ends with a release or roll-out.
    r->meido_change_ng = true;
    attachPressPaths(r, obj);
}

void MyClickManager::addEventListenerOut(const Obj& obj, Handler func1) {
    requireHandler(func1, "addEventListenerOut");
    auto r = record(obj);
    if (r->setFunc4) return;
    // Slot 4 is called only when the pointer leaves during a press and slot 1 or 2 is registered
    // too; alone it stays silent.
    r->setFunc4 = std::move(func1);
    r->func4Flg = true;
    attachRollOut(r, obj);
}

void MyClickManager::addEventListenerOver(const Obj& obj, Handler func1) {
    requireHandler(func1, "addEventListenerOver");
    auto r = record(obj);
    if (r->setFunc5) return;
    // Unlike the other slots, this one depends on neither a press nor the click switch.
    r->setFunc5 = std::move(func1);
    r->func5Flg = true;
    attachRollOver(r, obj);
}

void MyClickManager::attachPressPaths(const Rec& r, const Obj& obj) {
    // Weak pointers, because the object keeps the listener and must not keep the manager or the
    // record alive through it. Without a shared owner they would be empty and the listener would
    // do nothing, hence the exception.
    std::weak_ptr<MyClickManager> self = weak_from_this();
    if (self.expired()) throw std::logic_error("MyClickManager must be held by std::shared_ptr");
    std::weak_ptr<MyClick> w = r;
    // The flags let several registrations on one record ask for the same path while attaching it
    // once.
    if (!r->onPress) {
        r->onPress = true;
        obj->addEventListener(PointerEventType::Press, r.get(), [self, w](rt::PointerEvent& e) {
            auto m = self.lock();
            auto rec = w.lock();
            if (m && rec) m->onPress(rec, e);
        });
    }
    if (!r->onClickRelease) {
        r->onClickRelease = true;
        obj->addEventListener(PointerEventType::Release, r.get(), [self, w](rt::PointerEvent& e) {
            auto m = self.lock();
            auto rec = w.lock();
            if (m && rec) m->onClickRelease(rec, e);
        });
    }
    attachRollOut(r, obj);
}

void MyClickManager::attachPlainRelease(const Rec& r, const Obj& obj) {
    if (r->onPlainRelease) return;
    std::weak_ptr<MyClickManager> self = weak_from_this();
    if (self.expired()) throw std::logic_error("MyClickManager must be held by std::shared_ptr");
    std::weak_ptr<MyClick> w = r;
    r->onPlainRelease = true;
    // A key of its own lets this listener stand beside the click release on the same object and be
    // removed by name in clear().
    obj->addEventListener(PointerEventType::Release, &r->plainKey, [self, w](rt::PointerEvent& e) {
        auto m = self.lock();
        auto rec = w.lock();
        if (m && rec) m->onPlainRelease(rec, e);
    });
}

void MyClickManager::attachRollOut(const Rec& r, const Obj& obj) {
    if (r->onRollOut) return;
    std::weak_ptr<MyClickManager> self = weak_from_this();
    if (self.expired()) throw std::logic_error("MyClickManager must be held by std::shared_ptr");
    std::weak_ptr<MyClick> w = r;
    r->onRollOut = true;
    obj->addEventListener(PointerEventType::RollOut, r.get(), [self, w](rt::PointerEvent& e) {
        auto m = self.lock();
        auto rec = w.lock();
        if (m && rec) m->onRollOut(rec, e);
    });
}

void MyClickManager::attachRollOver(const Rec& r, const Obj& obj) {
    if (r->onRollOver) return;
    std::weak_ptr<MyClickManager> self = weak_from_this();
    if (self.expired()) throw std::logic_error("MyClickManager must be held by std::shared_ptr");
    std::weak_ptr<MyClick> w = r;
    r->onRollOver = true;
    obj->addEventListener(PointerEventType::RollOver, r.get(), [self, w](rt::PointerEvent& e) {
        auto m = self.lock();
        auto rec = w.lock();
        if (m && rec) m->onRollOver(rec, e);
    });
}

// -------------------------------------------------------------------------- keys and settings

void MyClickManager::setKey(const Obj& obj, int key) {
    // Makes a record if there is none, so a key can be set before any handler. The brightness and
    // click setters below ignore an unregistered object.
    record(obj)->key = key;
}

void MyClickManager::setKeySUB(const Obj& obj, int key) {
    record(obj)->key_sub = key;
}

int MyClickManager::getKey(const rt::PointerEvent& event) const {
    // The lookup uses the event's target, the innermost object hit. A key set on its parent is not
    // found and gives 0, the same as an unset key.
    auto r = find(event.target().get());
    return r ? r->key : 0;
}

int MyClickManager::getKeySUB(const rt::PointerEvent& event) const {
    auto r = find(event.target().get());
    return r ? r->key_sub : 0;
}

void MyClickManager::setDownMeido(const Obj& obj, double meido) {
    // Call this after registering: the press registrations set the common value again.
    if (auto r = find(obj.get())) r->meido = meido;
}

void MyClickManager::setDefaultMeido(const Obj& obj, double meido) {
    if (auto r = find(obj.get())) {
        r->defMeido = meido;
        // Applied at once, even during a press, and used again whenever a press ends.
        r->meidoChange(meido);
    }
}

void MyClickManager::setClickFlg(const Obj& obj, bool clickFlg) {
    // Switching off during a press still lets the release restore the brightness, but the release
    // handler is not called.
    if (auto r = find(obj.get())) r->clickFlg = clickFlg;
}

std::optional<bool> MyClickManager::getClickFlg(const Obj& obj) const {
    if (auto r = find(obj.get())) return r->clickFlg;
    return std::nullopt;
}

// ------------------------------------------------------------------------------------ queries

bool MyClickManager::is_down(const Obj& obj) const {
    auto r = find(obj.get());
    // pointer_ is the last position reported by the stage, so this can turn false before a
    // roll-out arrives.
    return r && r->down_flg == 1 && obj->hitTestPoint(pointer_);
}

MyClickManager::Obj MyClickManager::searchUpErrorMC() const {
    // Gives the first match in registration order: an object still marked as pressed although the
    // pointer is no longer on it.
    for (const auto& r : myClickArr) {
        auto o = r->obj.lock();
        if (o && r->down_flg == 1 && !o->hitTestPoint(pointer_)) return o;
    }
    return nullptr;
}

bool MyClickManager::downCancel(const Obj& obj) {
    auto r = find(obj.get());
    if (!r || r->down_flg != 1) return false;
    // With the mark gone, the coming release does not count as a click and poll() returns early. A
    // press handler already deferred still runs.
    r->down_flg = 0;
    r->meidoChange(r->defMeido);
    if (r->downFrameNextFlg == 1) showFrame(*r, 1);
    return true;
}

// ----------------------------------------------------------------------------------- teardown

// Empties the slots, flags and pointer paths. The pressed mark, keys, click switch and
// brightness values stay; a pressed object keeps its darkening.
void MyClickManager::clear(MyClick& r) {
    r.setFunc1 = r.setFunc2 = r.setFunc3 = r.setFunc4 = r.setFunc5 = nullptr;
    r.func1Flg = r.func2Flg = r.func3Flg = r.func4Flg = r.func5Flg = false;
    r.downEventFlg = 0;
    r.downFrameNextFlg = 0;
    r.back_e.reset();
    // Deferred calls carry the number they were made with, so one made at 0 is discarded once this
    // reaches 1.
    ++r.generation;
    stopPolling(r);
    if (auto o = r.obj.lock()) {
        o->removeEventListener(PointerEventType::Press, &r);
        o->removeEventListener(PointerEventType::Release, &r);
        o->removeEventListener(PointerEventType::Release, &r.plainKey);
        o->removeEventListener(PointerEventType::RollOut, &r);
        o->removeEventListener(PointerEventType::RollOver, &r);
    }
    // Lets a later registration on the same record attach its paths again.
    r.onPress = r.onClickRelease = r.onPlainRelease = r.onRollOut = r.onRollOver = false;
}

void MyClickManager::removeEventListener(const Obj& obj) {
    // The local pointer keeps the record alive while it is taken out of both the list and the map.
    auto r = find(obj.get());
    if (!r) return;
    clear(*r);
    std::erase(myClickArr, r);
    byObject_.erase(obj.get());
}

void MyClickManager::removeEventListenerAll(const rt::DisplayObject& target) {
    // The target's own record is emptied but kept, with its key and settings. Records of objects
    // below it are removed entirely.
    if (auto own = find(&target)) clear(*own);
    std::vector<Rec> keep;
    keep.reserve(myClickArr.size());
    for (const auto& r : myClickArr) {
        auto o = r->obj.lock();
        // The walk starts at the parent, so the target does not count as below itself. A record
        // whose object is gone has no parent to follow and stays until prune().
        bool below = false;
        for (auto* p = o ? o->parent() : nullptr; p && !below; p = p->parent())
            below = p == &target;
        if (below) {
            clear(*r);
            byObject_.erase(o.get());
        } else {
            keep.push_back(r);
        }
    }
    myClickArr = std::move(keep);
}

void MyClickManager::moveTimerStopAll() {
    // Press marks and handlers stay; dragging resumes with the next press.
    for (const auto& r : myClickArr) stopPolling(*r);
}

// ------------------------------------------------------------------------------ pointer paths

void MyClickManager::onPress(const Rec& r, rt::PointerEvent& e) {
    // Position and stage are taken before the click switch is tested, so the queries have a
    // current point even for a disabled object. The stage's own listener may only be added by this
    // press.
    pointer_ = {e.stageX(), e.stageY()};
    if (auto o = r->obj.lock()) track(*o);
    if (!r->clickFlg) return;
    if (r->setFunc3) {
        startPolling(r);
        // The press event is kept as the template for later drag calls. Its position is cut to
        // whole numbers, so 120.7 is kept as 120.
        r->back_e = e;
        r->back_eX = static_cast<int>(std::trunc(e.stageX()));
        r->back_eY = static_cast<int>(std::trunc(e.stageY()));
    }
    r->down_flg = 1;
    // The visible change is immediate, while the handler waits for the timer.
    r->meidoChange(r->meido);
    if (r->downFrameNextFlg == 1) showFrame(*r, 2);
    if (r->downEventFlg == 1) defer(r, r->setFunc1, e);
}

void MyClickManager::onClickRelease(const Rec& r, rt::PointerEvent& e) {
    // Polling ends even when no press is marked, as after downCancel().
    stopPolling(*r);
    // A click needs both press and release on the object; a release after the pointer left finds
    // the mark already cleared.
    if (r->down_flg != 1) return;
    r->down_flg = 0;
    r->meidoChange(r->defMeido);
    if (r->downFrameNextFlg == 1) showFrame(*r, 1);
    if (!r->func2Flg) return;
    if (r->clickFlg) defer(r, r->setFunc2, e);
}

// With a press registration and addEventListenerUP on one object, a release that ends a press
// calls slot 2 twice: once from the click path above, once from here. Callers tolerate it.
void MyClickManager::onPlainRelease(const Rec& r, rt::PointerEvent& e) {
    stopPolling(*r);
    if (r->clickFlg) defer(r, r->setFunc2, e);
}

void MyClickManager::onRollOut(const Rec& r, rt::PointerEvent& e) {
    stopPolling(*r);
    if (r->down_flg != 1) return;
    r->down_flg = 0;
    // An object with only drag or roll-out handlers stops here, after its press has ended.
    if (!r->func1Flg && !r->func2Flg) return;
    r->meidoChange(r->defMeido);
    if (r->setFunc4) defer(r, r->setFunc4, e);
}

void MyClickManager::onRollOver(const Rec& r, rt::PointerEvent& e) {
    if (r->setFunc5) defer(r, r->setFunc5, e);
}

// The handler and a copy of the event as they are now; dropped when the record was cleared or
// its object released before the timer fires.
void MyClickManager::defer(const Rec& r, const Handler& fn, const rt::PointerEvent& e) {
    if (!fn) return;
    std::weak_ptr<MyClickManager> self = weak_from_this();
    // The tick count records when the event happened, which runDeferred() needs to keep events of
    // different ticks apart.
    loop_->schedule(1, [self, call = Call{r, fn, e, r->generation, loop_->tickCount()}]() mutable {
        if (auto m = self.lock()) m->runDeferred(std::move(call));
    });
}

void MyClickManager::runDeferred(Call call) {
    const std::uint64_t tick = loop_->tickCount();
    // Handlers for events of different ticks do not share a tick. If a press at tick 10 and a
    // release at tick 11 both fire in tick 12, the press runs and the release is held, since 11 >
    // 10. While anything is held, later calls queue behind it to keep the order.
    const bool tooSoon = ranAny_ && lastRunTick_ == tick && call.eventTick > lastRunEventTick_;
    if (!held_.empty() || tooSoon) {
        held_.push_back(std::move(call));
        // The listener is added on the first held call and then stays, returning at once when
        // nothing is held.
        if (!heldListening_) {
            heldListening_ = true;
            std::weak_ptr<MyClickManager> self = weak_from_this();
            loop_->addTickListener(
                std::weak_ptr<const void>(self),
                [self] {
                    auto m = self.lock();
                    if (!m || m->held_.empty()) return;
                    // Between this tick and the next, in their order.
                    std::vector<Call> calls = std::move(m->held_);
                    // This has to be empty before the timers fire, or the rescheduled calls would
                    // be held again instead of run.
                    m->held_.clear();
                    // The calls pass through runDeferred() again, so held events from several
                    // ticks are spread over as many ticks.
                    for (auto& c : calls)
                        m->loop_->schedule(1, [self, c = std::move(c)]() mutable {
                            if (auto mm = self.lock()) mm->runDeferred(std::move(c));
                        });
                },
                1);
        }
        return;
    }
    // Noted before the record is checked, so a call that turns out to be dropped still takes its
    // place in this tick.
    ranAny_ = true;
    lastRunTick_ = tick;
    lastRunEventTick_ = std::max(lastRunEventTick_, call.eventTick);
    auto rec = call.rec.lock();
    // Drops the call if the record is gone, was cleared after the event, or has lost its object.
    // The locked record stays alive while the handler runs, even if the handler removes its own
    // registration.
    if (!rec || rec->generation != call.generation || rec->obj.expired()) return;
    call.fn(call.ev);
}

void MyClickManager::showFrame(const MyClick& r, int frame) const {
    // An object that is not a Clip has no frames and is left as it is.
    if (auto c = std::dynamic_pointer_cast<rt::Clip>(r.obj.lock())) c->gotoAndStop(frame);
}

// Follows the pointer on the object's stage: presses, moves and releases all bubble there.
void MyClickManager::track(const rt::DisplayObject& obj) {
    auto st = obj.stage();
    // An object off the stage leaves the current stage followed. Only one stage is followed at a
    // time, so a change first detaches the old one.
    if (!st || st == tracked_.lock()) return;
    if (auto old = tracked_.lock()) {
        for (auto t : {PointerEventType::Press, PointerEventType::Move, PointerEventType::Release})
            old->removeEventListener(t, this);
    }
    tracked_ = st;
    std::weak_ptr<MyClickManager> self = weak_from_this();
    for (auto t : {PointerEventType::Press, PointerEventType::Move, PointerEventType::Release}) {
        st->addEventListener(t, this, [self](rt::PointerEvent& e) {
            if (auto m = self.lock()) m->pointer_ = {e.stageX(), e.stageY()};
        });
    }
}

// ------------------------------------------------------------------------------ drag polling

void MyClickManager::startPolling(const Rec& r) {
    if (r->polling) return;
    r->polling = true;
    std::weak_ptr<MyClickManager> self = weak_from_this();
    std::weak_ptr<MyClick> w = r;
    // The record is the listener's owner, so its address is the key stopPolling() removes it by.
    loop_->addTickListener(std::weak_ptr<const void>(r), [self, w] {
        auto m = self.lock();
        auto rec = w.lock();
        if (m && rec) m->poll(rec);
    });
}

void MyClickManager::stopPolling(MyClick& r) {
    // Several paths may end the same drag; the flag makes the later calls do nothing.
    if (!r.polling) return;
    r.polling = false;
    loop_->removeTickListener(&r);
}

void MyClickManager::poll(const Rec& r) {
    // Drag handlers run directly in the tick, not through defer().
    auto o = r->obj.lock();
    if (r->down_flg != 1 || !r->setFunc3 || !o || !o->stage() || !r->back_e) return;
    // The comparison is with the press position, not the last poll: a pointer held still away from
    // the start gets a call per tick, and one exactly back on it gets none.
    if (pointer_.x == r->back_eX && pointer_.y == r->back_eY) return;
    rt::PointerEvent& kept = *r->back_e;
    // Local coordinates in the space of the event's target (the innermost object pressed), not
    // of the registered object; the stage coordinates follow from them.
    auto space = kept.target();
    // Falls back to the object that was handling the event when it has no target.
    if (!space) space = kept.currentTarget();
    if (space) {
        kept.setCurrentTarget(space);
        rt::Point local = space->globalToLocal(pointer_);
        kept.setLocalX(local.x);
        kept.setLocalY(local.y);
    }
    // Copies: the handler may clear the record.
    Handler fn = r->setFunc3;
    rt::PointerEvent e = kept;
    fn(e);
}

}  // namespace zemdo
