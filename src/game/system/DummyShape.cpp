/*
 * Gives a container a hidden rectangle as its hit area and takes it away again, with the child
 * index clamped to the valid range.
 */
#include "game/system/DummyShape.h"

#include <algorithm>

#include "runtime/display/Container.h"

namespace zemdo {

void DummyShape::_start(rt::Container& user, double positionX, double positionY, double width,
                        double height, int layerIndex) {
    auto self = std::static_pointer_cast<DummyShape>(shared_from_this());
    user.addChildAt(self, std::clamp(layerIndex, 0, user.numChildren()));
    graphics().clear();
    graphics().beginFill(0xFFFFFF);
    graphics().drawRect(positionX, positionY, width, height);
    graphics().endFill();
    setVisible(false);
    user.setHitArea(self);
}

void DummyShape::_remove() {
    rt::Container* p = parent();
    if (!p) return;
    if (p->hitArea().get() == this) p->setHitArea(nullptr);
    // removeChild may drop the last other reference, and graphics() is still used after it.
    auto keep = shared_from_this();
    p->removeChild(this);
    graphics().clear();
}

}  // namespace zemdo
