#pragma once
// A picture by name, drawn at its native size times the object's scale (setWidth/setHeight
// stretch it). Pixel data is optional: without it the renderer draws the named placeholder.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "runtime/display/DisplayObject.h"

namespace rt {

// Row-major 0xAARRGGBB pixels.
struct BitmapPixels {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> argb;
};

class Bitmap : public DisplayObject {
public:
    Bitmap() : DisplayObject(DisplayKind::Bitmap) {}
    Bitmap(std::string picture, double nativeWidth, double nativeHeight)
        : DisplayObject(DisplayKind::Bitmap),
          picture_(std::move(picture)),
          nativeWidth_(nativeWidth),
          nativeHeight_(nativeHeight) {}

    const std::string& picture() const { return picture_; }
    double nativeWidth() const { return nativeWidth_; }
    double nativeHeight() const { return nativeHeight_; }
    void setPicture(std::string picture, double nativeWidth, double nativeHeight) {
        picture_ = std::move(picture);
        nativeWidth_ = nativeWidth;
        nativeHeight_ = nativeHeight;
    }
    const std::shared_ptr<const BitmapPixels>& pixels() const { return pixels_; }
    void setPixels(std::shared_ptr<const BitmapPixels> p) { pixels_ = std::move(p); }
    bool smoothing() const { return smoothing_; }
    void setSmoothing(bool v) { smoothing_ = v; }

    Rect contentBounds() const override { return {0, 0, nativeWidth_, nativeHeight_}; }
    bool hitTestLocal(Point local) const override { return contentBounds().contains(local); }

private:
    std::string picture_;
    double nativeWidth_ = 0;
    double nativeHeight_ = 0;
    std::shared_ptr<const BitmapPixels> pixels_;
    bool smoothing_ = false;
};

}  // namespace rt
