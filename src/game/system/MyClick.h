#pragma once
// One object's record in the pointer registry (MyClickManager): five handler slots, the keys,
// the click switch, the press and rest brightness, and the drag-polling state. Only the registry
// makes and reads records.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "runtime/input/PointerEvent.h"

namespace rt {
class DisplayObject;
}

namespace zemdo {

class MyClick {
public:
    using Handler = std::function<void(rt::PointerEvent&)>;

    explicit MyClick(const std::shared_ptr<rt::DisplayObject>& target) : obj(target) {}

    // Brightness below 0 darkens (multipliers 1 + l), from 0 goes toward white (1 - l, offset
    // 255 l); replaces the colour transform, keeps opacity. Skipped with the no-brightness mark
    // and while the object's opacity is 0.
    void meidoChange(double lightness) const;

    int id = 0;
    int down_flg = 0;
    double meido = 0;
    double defMeido = 0;
    bool clickFlg = true;
    int downEventFlg = 0;
    Handler setFunc1, setFunc2, setFunc3, setFunc4, setFunc5;
    bool func1Flg = false, func2Flg = false, func3Flg = false, func4Flg = false, func5Flg = false;
    int downFrameNextFlg = 0;
    // Weak: a record never keeps a discarded object alive; the registry drops such records.
    std::weak_ptr<rt::DisplayObject> obj;
    int key = 0;
    int key_sub = 0;
    bool polling = false;  // the per-tick drag poll runs
    bool meido_change_ng = false;
    std::optional<rt::PointerEvent> back_e;
    int back_eX = 0, back_eY = 0;

    // Bumped whenever the record is cleared: a deferred call made before never runs.
    std::uint64_t generation = 0;
    // Which pointer paths are attached to the object.
    bool onPress = false, onClickRelease = false, onPlainRelease = false, onRollOut = false,
         onRollOver = false;
    // Listener key of the plain release path (the record's own address keys the others).
    char plainKey = 0;
};

}  // namespace zemdo
