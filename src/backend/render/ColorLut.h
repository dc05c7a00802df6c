#pragma once
// A colour transform as one lookup table per channel, for drawing many pixels through it.

#include <array>
#include <cstdint>

#include "runtime/display/Geometry.h"

namespace rt::render {

struct ColorLut {
    std::array<std::uint8_t, 256> r{}, g{}, b{}, a{};
    bool identity = true;

    // Each entry is what ColorTransform::applyRgb / applyAlpha give for that channel value.
    static ColorLut from(const ColorTransform& ct);
};

}  // namespace rt::render
