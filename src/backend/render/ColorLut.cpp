#include "backend/render/ColorLut.h"

#include <cmath>

namespace rt::render {

ColorLut ColorLut::from(const ColorTransform& ct) {
    ColorLut lut;
    lut.identity = ct.isIdentity();
    for (std::uint32_t v = 0; v < 256; ++v) {
        const auto i = static_cast<std::size_t>(v);
        if (lut.identity) {
            lut.r[i] = lut.g[i] = lut.b[i] = lut.a[i] = static_cast<std::uint8_t>(v);
            continue;
        }
        // Channels of applyRgb do not mix, so one channel at a time gives its table.
        lut.r[i] = static_cast<std::uint8_t>(ct.applyRgb(v << 16) >> 16);
        lut.g[i] = static_cast<std::uint8_t>(ct.applyRgb(v << 8) >> 8);
        lut.b[i] = static_cast<std::uint8_t>(ct.applyRgb(v));
        lut.a[i] = static_cast<std::uint8_t>(std::lround(ct.applyAlpha(v / 255.0) * 255.0));
    }
    return lut;
}

}  // namespace rt::render
