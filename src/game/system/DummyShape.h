#pragma once
// An invisible filled rectangle that becomes another object's touch area, so a content clip
// with gaps or transparent parts takes touches over its whole rectangle.

#include "runtime/display/Shape.h"

namespace zemdo {

class DummyShape : public rt::Shape {
public:
    // Adds itself to `user` at child index layerIndex (0: beneath the others), draws a white
    // rectangle, hides itself and becomes user's hit area. Held by std::shared_ptr.
    void _start(rt::Container& user, double positionX = -100, double positionY = -100,
                double width = 840, double height = 1160, int layerIndex = 0);
    // Leaves its parent, clearing the parent's hit area when it is this.
    void _remove();
};

}  // namespace zemdo
