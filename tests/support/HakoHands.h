#pragma once
// What the answer table's inputs (HakoAnswers.h, HakoGimmickInputs.h) act through: the box's
// objects by path, the primary pointer, ticks, taps and item drops. HakoDriver gives them on a
// box dialog of its own; the stage player gives them on the play screen's box dialog, where a
// drop is a drag of the item from its slot.

#include <memory>
#include <sstream>
#include <string>

#include "runtime/display/Clip.h"

namespace zemdo {
class HAKO_BASE;
}

namespace zemdo::test {

// The object at a path of placed instance names below `from` ("_gimic1MC/_btn1"); null if a
// name is missing or an object on the way is not a clip.
inline std::shared_ptr<rt::DisplayObject> findBelow(std::shared_ptr<rt::DisplayObject> from,
                                                    const std::string& path) {
    std::istringstream parts(path);
    std::string name;
    while (from && std::getline(parts, name, '/')) {
        auto clip = std::dynamic_pointer_cast<rt::Clip>(from);
        from = clip ? clip->optionalChild<rt::DisplayObject>(name) : nullptr;
    }
    return from;
}

class HakoHands {
public:
    virtual ~HakoHands() = default;

    // The object at a path of instance names below the box ("_gimic1MC/_btn1"); null if none.
    virtual std::shared_ptr<rt::DisplayObject> find(const std::string& path) = 0;
    virtual HAKO_BASE& box() = 0;

    virtual void press(double x, double y) = 0;
    virtual void move(double x, double y) = 0;
    virtual void release(double x, double y) = 0;
    virtual void tick() = 0;
    void ticks(int n) {
        for (int i = 0; i < n; ++i) tick();
    }

    // Press and release at the object's centre, then one tick: the handler runs before it and
    // the box's tick follows.
    virtual void tap(const std::string& path) = 0;
    // Item `no` dropped with its drop point on the object's centre, then one tick; true when
    // the box took it.
    virtual bool drop(int no, const std::string& path) = 0;
    // Counts the clear's timeline from now (HakoDriver); nothing elsewhere.
    virtual void markNow() {}
};

}  // namespace zemdo::test
