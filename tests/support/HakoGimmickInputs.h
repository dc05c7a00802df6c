#pragma once
// The inputs of the answer table (HakoAnswers.h) that are more than one tap or drop: taps off an
// object's centre, swipes, strokes through dots, holds, waits for a clip, and inputs that
// complete the answer in the box's own tick. Entered through the real pointer, the click
// registry and the box dialog (HakoHands.h); the one that completes the answer leaves the driver's
// timeline counting as tap() does for a tap.

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include <vector>

#include "game/hako/HAKO_BASE.h"
#include "runtime/display/Clip.h"
#include "support/HakoHands.h"

namespace zemdo::test {

struct GimmickInput {
    enum class Kind { Tap, Swipe, Stroke, Hold, Drop, Until };
    std::string path;  // below the box ("_gimic1MC/_btn2")
    Kind kind = Kind::Tap;
    double dx = 0, dy = 0;  // Tap: off the object's centre; Swipe: the finger's travel
    int after = 2;          // ticks after an input that does not complete the answer (its
                            // release reaches the registry, then its handler runs) ...
    int wait = 0;           // ... and more before the next input
    // The input completes the answer; `inLoop`: in the box's tick (after a turn, a slide, a
    // taken key), not in its handler.
    bool completes = false;
    bool inLoop = false;
    int ticks = 0;                       // Hold: ticks held
    int item = 0;                        // Drop: the item's number
    int frame = 0;                       // Until: the clip at `path` shows this frame (0: visible)
    std::vector<std::string> through{};  // Stroke: the dots passed after `path`
};

inline rt::Point centreOf(HakoHands& d, const std::string& path) {
    auto obj = d.find(path);
    if (!obj) throw std::invalid_argument("no object at " + path);
    const auto b = obj->getBounds(nullptr);
    return {b.x + b.width / 2, b.y + b.height / 2};
}

// The box has taken a completed answer: its check or its clear is under way.
inline bool completed(HakoHands& d) {
    const int s = d.box().getStep();
    return s == HAKO_BASE::STEP_CHECK || s == HAKO_BASE::STEP_CLEAR ||
           s == HAKO_BASE::STEP_CLEAR_EFF;
}

inline void perform(HakoHands& d, const GimmickInput& in) {
    using K = GimmickInput::Kind;
    const bool completing = in.completes;
    switch (in.kind) {
        case K::Tap: {
            const rt::Point c = centreOf(d, in.path);
            d.press(c.x + in.dx, c.y + in.dy);
            d.tick();
            d.release(c.x + in.dx, c.y + in.dy);
            break;
        }
        case K::Swipe: {
            const rt::Point c = centreOf(d, in.path);
            d.press(c.x, c.y);
            d.tick();
            d.move(c.x + in.dx / 2, c.y + in.dy / 2);
            d.tick();
            d.move(c.x + in.dx, c.y + in.dy);
            d.tick();
            d.release(c.x + in.dx, c.y + in.dy);
            break;
        }
        case K::Stroke: {
            const rt::Point c = centreOf(d, in.path);
            d.press(c.x, c.y);
            d.tick();
            for (const auto& dot : in.through) {
                const rt::Point p = centreOf(d, dot);
                d.move(p.x, p.y);
                d.tick();
            }
            break;
        }
        case K::Hold: {
            const rt::Point c = centreOf(d, in.path);
            d.press(c.x, c.y);
            d.ticks(in.ticks);
            d.release(c.x, c.y);
            break;
        }
        case K::Drop: {
            // Counted from the drop, as the driver does; a refused drop changes nothing.
            const bool used = d.drop(in.item, in.path);
            EXPECT_TRUE(used || !completing) << "item " << in.item << " on " << in.path;
            if (completing) return;
            d.ticks(in.after - 1 + in.wait);
            return;
        }
        case K::Until: {
            for (int i = 0; i < 400; ++i) {
                auto obj = d.find(in.path);
                auto clip = std::dynamic_pointer_cast<rt::Clip>(obj);
                if (obj && obj->visible() &&
                    (in.frame == 0 || (clip && clip->currentFrame() == in.frame)))
                    return;
                d.tick();
            }
            ADD_FAILURE() << "never came: " << in.path << " frame " << in.frame;
            return;
        }
    }
    if (!completing) {
        d.ticks(in.after);
        if (in.kind == K::Stroke) {
            const rt::Point p = centreOf(d, in.through.empty() ? in.path : in.through.back());
            d.release(p.x, p.y);
            d.tick();
        }
        d.ticks(in.wait);
        return;
    }
    // As tap(): the release reaches the registry in the next tick and its handler runs before the
    // tick after, which is the first counted; a completion in
    // the box's own tick is counted from that tick.
    if (in.inLoop) {
        for (int i = 0; i < 400 && !completed(d); ++i) d.tick();
    } else {
        d.tick();
    }
    d.markNow();
    d.tick();
}

}  // namespace zemdo::test
