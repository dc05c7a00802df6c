#pragma once
// Drives one puzzle box through a real box dialog on a started game, without the play screen:
// the dialog is built from its art, handed the box of the stage tag, reset as at the box cut-in
// and ticked once a tick. Taps on the box's objects go through the pointer and the click
// registry; clearTimeline() lists what followed the last tap, in ticks after it:
// "8 clear, 32 SE_LOCK, 32 clear, 56 SE_HAKO_OPEN" for an answer that opens the box.
// Needs the GameRun of tests/game/core (its include folder on the test's path).

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "GameRun.h"
#include "game/Main.h"
#include "game/hako/HAKO_BASE.h"
#include "game/mc/SwipeItemMC.h"
#include "game/pop/HakoPop.h"
#include "runtime/display/Clip.h"
#include "support/HakoHands.h"

namespace zemdo::test {

class HakoDriver : public HakoHands {
public:
    HakoDriver(GameRun& r, const std::string& tag_) : run(r), pop(std::make_shared<HakoPop>()) {
        run.app().addChild(pop);
        built = pop->setHako(tag_);
        if (built) pop->reset();
        std::weak_ptr<HakoPop> weak = pop;
        run.loop.addTickListener(weak, [weak] {
            if (auto p = weak.lock()) p->play_loop();
        });
    }
    ~HakoDriver() override {
        pop->_remove();
        run.app().removeChild(pop);
    }
    HakoDriver(const HakoDriver&) = delete;
    HakoDriver& operator=(const HakoDriver&) = delete;

    HAKO_BASE& box() override { return *pop->hako(); }

    // Opens the dialog and ticks until its opening has ended (the box in its play step).
    bool open(bool itemHeld = false, int maxTicks = 60) {
        pop->popOpen(itemHeld);
        for (int i = 0; i < maxTicks; ++i) {
            run.tick();
            if (pop->getAnimStat() == HakoPop::STEP_END && pop->isOpen()) {
                run.tick();  // the idle tick gives the box its touches back
                return true;
            }
        }
        return false;
    }

    // The object at a path of instance names below the box ("_gimic1MC/_btn1"); null if none.
    std::shared_ptr<rt::DisplayObject> find(const std::string& path) override {
        return findBelow(pop->hako(), path);
    }
    // The object at a path below the dialog's panel ("_resetBtn", "_base/_returnBtn").
    std::shared_ptr<rt::DisplayObject> findInDialog(const std::string& path) {
        return findBelow(pop->child("_dialogMC"), path);
    }

    // Press and release at the centre of the object, then one tick: the handler runs before it
    // (it is the first of the ticks counted after the tap) and the box's tick follows.
    void tap(const std::shared_ptr<rt::DisplayObject>& obj) {
        const auto b = obj->getBounds(nullptr);
        const double x = b.x + b.width / 2, y = b.y + b.height / 2;
        run.pointer->press(x, y);
        run.tick();
        run.pointer->release(x, y);
        run.tick();
        tapTick = run.loop.tickCount();
        traceMark = run.traces.size();
        run.tick();
    }
    void tap(const std::string& path) override {
        auto obj = find(path);
        if (!obj) throw std::invalid_argument("no object at " + path);
        tap(obj);
    }
    void press(double x, double y) override { run.pointer->press(x, y); }
    void move(double x, double y) override { run.pointer->move(x, y); }
    void release(double x, double y) override { run.pointer->release(x, y); }
    void tick() override { run.tick(); }
    void ticks(int n) { run.ticks(n); }
    // Counts clearTimeline() from now, as tap() does after its release tick; for inputs that are
    // not taps.
    void markNow() override {
        tapTick = run.loop.tickCount();
        traceMark = run.traces.size();
    }

    // Item `no` dragged from slot 1 and released with its drop point (the dragged item's
    // position, 100 px above the finger) on the object's centre, as the play screen drops it in
    // its tick: true when the box took it. Counted like a tap: its effects follow from the next
    // tick on.
    bool drop(int no, const std::shared_ptr<rt::DisplayObject>& obj) {
        auto swipe = std::make_shared<SwipeItemMC>();
        run.app().addChild(swipe);
        swipe->itemSet(tag, no, 1);
        swipe->useItemStart();
        const auto b = obj->getBounds(nullptr);
        swipe->setX(b.x + b.width / 2);
        swipe->setY(b.y + b.height / 2);
        const bool used = pop->hitTestMC(*swipe);
        swipe->upItemMC();
        swipe->_remove();
        run.app().removeChild(swipe);
        tapTick = run.loop.tickCount();
        traceMark = run.traces.size();
        run.tick();
        return used;
    }
    bool drop(int no, const std::string& path) override {
        auto obj = find(path);
        if (!obj) throw std::invalid_argument("no object at " + path);
        return drop(no, obj);
    }

    // The clear steps since the last tap: "<ticks after it> clear|SE_LOCK|SE_HAKO_OPEN".
    std::string clearTimeline() const {
        std::ostringstream out;
        for (std::size_t i = traceMark; i < run.traces.size(); ++i) {
            const std::string& line = run.traces[i];
            const std::string what =
                line.find("HakoPop clear") != std::string::npos              ? "clear"
                : line.find("sound play SE_LOCK ") != std::string::npos      ? "SE_LOCK"
                : line.find("sound play SE_HAKO_OPEN ") != std::string::npos ? "SE_HAKO_OPEN"
                                                                             : "";
            if (what.empty()) continue;
            const auto tick = std::stoull(line.substr(5, line.find(':') - 5));
            if (out.tellp() > 0) out << ", ";
            out << (tick - tapTick) << ' ' << what;
        }
        return out.str();
    }

    GameRun& run;
    std::string tag;
    std::shared_ptr<HakoPop> pop;
    bool built = false;

private:
    std::uint64_t tapTick = 0;
    std::size_t traceMark = 0;
};

}  // namespace zemdo::test
