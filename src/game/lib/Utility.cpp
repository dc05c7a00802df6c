/*
 * Copies values by encoding and decoding them, and measures distances. A copy that cannot be
 * decoded throws logic_error.
 */
#include "game/lib/Utility.h"

#include <cmath>
#include <stdexcept>

#include "runtime/core/ValueCodec.h"

namespace zemdo {

rt::Value Utility::clone(const rt::Value& source) {
    auto result = rt::ValueCodec::decode(rt::ValueCodec::encode(source));
    if (!result.value) throw std::logic_error("Utility::clone: " + result.error);
    return std::move(*result.value);
}

double Utility::_absXY(rt::Point a, rt::Point b) {
    double dx = std::abs(a.x - b.x);
    double dy = std::abs(a.y - b.y);
    // Straight-line distance: (0, 0) to (3, 4) gives 5.
    return std::sqrt(dx * dx + dy * dy);
}

double Utility::_abs2pt(double a, double b) {
    return std::abs(a - b);
}

}  // namespace zemdo
