#pragma once
// A picture's data and the display object that shows it. BitmapData is immutable and shared:
// any number of Bitmaps, each in its own place of the display tree, may show one BitmapData.
// Pixel data is optional: without it the renderer draws the named placeholder.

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

// What a picture is: its name (the placeholder's symbol), its native size and its pixels.
struct BitmapData {
    std::string picture;
    double width = 0;
    double height = 0;
    std::shared_ptr<const BitmapPixels> pixels;
};

// Drawn at the data's native size times the object's scale (setWidth/setHeight stretch it).
class Bitmap : public DisplayObject {
public:
    Bitmap() : DisplayObject(DisplayKind::Bitmap), data_(empty()) {}
    Bitmap(std::string picture, double nativeWidth, double nativeHeight)
        : DisplayObject(DisplayKind::Bitmap),
          data_(std::make_shared<const BitmapData>(
              BitmapData{std::move(picture), nativeWidth, nativeHeight, nullptr})) {}
    // Shows shared data; null data shows nothing.
    explicit Bitmap(std::shared_ptr<const BitmapData> data)
        : DisplayObject(DisplayKind::Bitmap), data_(data ? std::move(data) : empty()) {}

    const std::shared_ptr<const BitmapData>& bitmapData() const { return data_; }
    void setBitmapData(std::shared_ptr<const BitmapData> data) {
        data_ = data ? std::move(data) : empty();
    }

    const std::string& picture() const { return data_->picture; }
    double nativeWidth() const { return data_->width; }
    double nativeHeight() const { return data_->height; }
    const std::shared_ptr<const BitmapPixels>& pixels() const { return data_->pixels; }
    // These give the object data of its own; other holders of the old data keep it.
    void setPicture(std::string picture, double nativeWidth, double nativeHeight) {
        data_ = std::make_shared<const BitmapData>(
            BitmapData{std::move(picture), nativeWidth, nativeHeight, data_->pixels});
    }
    void setPixels(std::shared_ptr<const BitmapPixels> p) {
        data_ = std::make_shared<const BitmapData>(
            BitmapData{data_->picture, data_->width, data_->height, std::move(p)});
    }
    bool smoothing() const { return smoothing_; }
    void setSmoothing(bool v) { smoothing_ = v; }

    Rect contentBounds() const override { return {0, 0, data_->width, data_->height}; }
    bool hitTestLocal(Point local) const override { return contentBounds().contains(local); }

private:
    static std::shared_ptr<const BitmapData> empty() {
        static const auto e = std::make_shared<const BitmapData>();
        return e;
    }

    std::shared_ptr<const BitmapData> data_;
    bool smoothing_ = false;
};

}  // namespace rt
