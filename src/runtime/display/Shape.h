#pragma once
// A display object drawn with vector commands; hit where it is filled.

#include "runtime/display/DisplayObject.h"
#include "runtime/display/Graphics.h"

namespace rt {

class Shape : public DisplayObject {
public:
    Shape() : DisplayObject(DisplayKind::Shape) {}

    Graphics& graphics() { return graphics_; }
    const Graphics& graphics() const { return graphics_; }

    Rect contentBounds() const override { return graphics_.bounds(); }
    bool hitTestLocal(Point local) const override { return graphics_.hitTestFill(local); }

private:
    Graphics graphics_;
};

}  // namespace rt
