#pragma once
// Enters one input of the table of box cases (HakoCases.h) through the real pointer, the click
// registry and the box dialog. An input that completes the answer leaves the driver's timeline
// counting from the first box tick after the completion, as tap() does for a tap.

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "HakoCases.h"
#include "game/hako/HAKO_BASE.h"
#include "game/mc/SwipeItemMC.h"
#include "support/HakoDriver.h"

namespace zemdo::test {

inline rt::Point centreOf(HakoDriver& d, const std::string& path) {
    auto obj = d.find(path);
    if (!obj) throw std::invalid_argument("no object at " + path);
    const auto b = obj->getBounds(nullptr);
    return {b.x + b.width / 2, b.y + b.height / 2};
}

// The box has taken a completed answer: its check or its clear is under way.
inline bool completed(HakoDriver& d) {
    const int s = d.box().getStep();
    return s == HAKO_BASE::STEP_CHECK || s == HAKO_BASE::STEP_CLEAR ||
           s == HAKO_BASE::STEP_CLEAR_EFF;
}

// The item of `no` dropped with its drop point on the object's centre; true when it was used.
inline bool dropItem(HakoDriver& d, int no, const std::string& path) {
    const rt::Point p = centreOf(d, path);
    auto item = std::make_shared<SwipeItemMC>();
    d.run.app().addChild(item);
    item->itemSet("TEST", no, 1);
    item->setX(p.x);
    item->setY(p.y);
    const bool used = d.pop->hitTestMC(*item);
    d.run.app().removeChild(item);
    return used;
}

// One repetition of the input; `completing` for the one that completes the answer.
inline void perform(HakoDriver& d, const HakoInput& in, bool completing) {
    using K = HakoInput::Kind;
    auto& run = d.run;
    switch (in.kind) {
        case K::Tap: {
            const rt::Point c = centreOf(d, in.path);
            run.pointer->press(c.x + in.dx, c.y + in.dy);
            run.tick();
            run.pointer->release(c.x + in.dx, c.y + in.dy);
            break;
        }
        case K::Swipe: {
            const rt::Point c = centreOf(d, in.path);
            run.pointer->press(c.x, c.y);
            run.tick();
            run.pointer->move(c.x + in.dx / 2, c.y + in.dy / 2);
            run.tick();
            run.pointer->move(c.x + in.dx, c.y + in.dy);
            run.tick();
            run.pointer->release(c.x + in.dx, c.y + in.dy);
            break;
        }
        case K::Stroke: {
            const rt::Point c = centreOf(d, in.path);
            run.pointer->press(c.x, c.y);
            run.tick();
            for (const auto& dot : in.through) {
                const rt::Point p = centreOf(d, dot);
                run.pointer->move(p.x, p.y);
                run.tick();
            }
            break;
        }
        case K::Hold: {
            const rt::Point c = centreOf(d, in.path);
            run.pointer->press(c.x, c.y);
            run.ticks(in.ticks);
            run.pointer->release(c.x, c.y);
            break;
        }
        case K::Drop:
            EXPECT_TRUE(dropItem(d, in.item, in.path) || !completing)
                << "item " << in.item << " on " << in.path;
            break;
        case K::Until: {
            for (int i = 0; i < 400; ++i) {
                auto obj = d.find(in.path);
                auto clip = std::dynamic_pointer_cast<rt::Clip>(obj);
                if (obj && obj->visible() && (in.frame == 0 || (clip && clip->currentFrame() == in.frame)))
                    return;
                run.tick();
            }
            ADD_FAILURE() << "never came: " << in.path << " frame " << in.frame;
            return;
        }
    }
    if (!completing) {
        run.ticks(in.after);
        if (in.kind == K::Stroke) {
            const rt::Point p = centreOf(d, in.through.empty() ? in.path : in.through.back());
            run.pointer->release(p.x, p.y);
            run.tick();
        }
        run.ticks(in.wait);
        return;
    }
    // As tap(): the release reaches the registry in the next tick and its handler runs before the
    // tick after, which is the first counted; a completion in
    // the box's own tick, or at once (a dropped item), is counted from that tick.
    if (in.inLoop || in.kind == K::Drop) {
        for (int i = 0; i < 400 && !completed(d); ++i) run.tick();
    } else {
        run.tick();
    }
    d.markNow();
    run.tick();
}

}  // namespace zemdo::test
