#pragma once
// A virtual-clock loop with a stage and a pointer, made current for the helpers under test.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/system/IFScene.h"
#include "runtime/core/EventLoop.h"
#include "runtime/core/Log.h"
#include "runtime/display/Clip.h"
#include "runtime/display/Shape.h"
#include "runtime/display/Stage.h"
#include "runtime/input/PointerDispatcher.h"

namespace zemdo::test {

// Names each table row after its case's `name`.
struct RowName {
    template <class P>
    std::string operator()(const ::testing::TestParamInfo<P>& row) const {
        return row.param.name;
    }
};

// A screen: a clip that is a scene.
class TestScreen : public rt::Clip, public IFScene {
public:
    void _start() override {}
    void play_loop() override {}
    void _remove() override {}
    void _delete() override {}
    void _taiki() override {}
    void _fukki() override {}
    void _chudan() override {}
    void _active() override {}
};

class HelperFixture {
public:
    HelperFixture() {
        rt::EventLoop::setCurrent(&loop);
        stage = std::make_shared<rt::Stage>(loop);
        pointer = std::make_unique<rt::PointerDispatcher>(loop, stage);
        rt::setTraceSink([this](std::string_view l) { traced.emplace_back(l); });
    }
    ~HelperFixture() {
        rt::setTraceSink({});
        pointer.reset();
        stage.reset();
        rt::EventLoop::setCurrent(nullptr);
    }
    HelperFixture(const HelperFixture&) = delete;
    HelperFixture& operator=(const HelperFixture&) = delete;

    // Moves the clock by ms, firing the timers due on the way.
    void ms(double d) { loop.advanceTo(loop.now() + d); }
    // Delivers queued input now (no time passes).
    void deliver() { loop.deliver(); }
    // One turn as the headless driver makes it: a tick interval, between-tick work, a tick.
    void turn(int n = 1) {
        for (int i = 0; i < n; ++i) {
            loop.advanceTo(loop.now() + 1000.0 / 24);
            loop.deliver();
            loop.tick();
        }
    }
    void press(double x, double y) {
        pointer->press(x, y);
        deliver();
    }
    void move(double x, double y) {
        pointer->move(x, y);
        deliver();
    }
    // The pointer lets the button change once between two ticks, so a release right after its
    // press waits for a tick.
    void release(double x, double y) {
        pointer->release(x, y);
        deliver();
        if (!pointer->isDown()) return;
        loop.tick();
        deliver();
    }

    // A filled rectangle at (x, y) of the given size, on `parent` (the stage when null).
    std::shared_ptr<rt::Shape> box(double x, double y, double w, double h,
                                   rt::Container* parent = nullptr) {
        auto s = std::make_shared<rt::Shape>();
        s->graphics().beginFill(0x808080);
        s->graphics().drawRect(0, 0, w, h);
        s->graphics().endFill();
        s->setX(x);
        s->setY(y);
        (parent ? parent : stage.get())->addChild(s);
        return s;
    }
    // A clip of `frames` frames holding a filled rectangle centred on its origin.
    std::shared_ptr<rt::Clip> button(double x, double y, double w, double h, int frames = 1,
                                     rt::Container* parent = nullptr) {
        rt::ClipDef def;
        def.name = "test.Button";
        def.frames = frames;
        auto c = std::make_shared<rt::Clip>(def);
        c->stop();
        box(-w / 2, -h / 2, w, h, c.get());
        c->setX(x);
        c->setY(y);
        (parent ? parent : stage.get())->addChild(c);
        return c;
    }

    rt::EventLoop loop;
    std::shared_ptr<rt::Stage> stage;
    std::unique_ptr<rt::PointerDispatcher> pointer;
    std::vector<std::string> traced;
};

}  // namespace zemdo::test
