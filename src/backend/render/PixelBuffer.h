#pragma once
// An RGBA8 image: 4 bytes a pixel (red, green, blue, alpha), rows top down, no padding.
// A new buffer is all zero (transparent black).

#include <cstddef>
#include <cstdint>
#include <vector>

namespace rt::render {

struct PixelBuffer {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;

    PixelBuffer() = default;
    PixelBuffer(int w, int h)
        : width(w < 0 ? 0 : w),
          height(h < 0 ? 0 : h),
          rgba(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4, 0) {}

    std::size_t offset(int x, int y) const {
        return (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                static_cast<std::size_t>(x)) *
               4;
    }
    // 0xRRGGBB of a pixel inside the buffer.
    std::uint32_t rgbAt(int x, int y) const {
        const std::uint8_t* p = &rgba[offset(x, y)];
        return std::uint32_t{p[0]} << 16 | std::uint32_t{p[1]} << 8 | p[2];
    }
    std::uint8_t alphaAt(int x, int y) const { return rgba[offset(x, y) + 3]; }

    bool operator==(const PixelBuffer&) const = default;
};

}  // namespace rt::render
