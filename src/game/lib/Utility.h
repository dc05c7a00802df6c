#pragma once
// Data and geometry helpers: deep copies, point distance, absolute difference.

#include "runtime/core/Value.h"
#include "runtime/display/Geometry.h"

namespace zemdo {

class Utility {
public:
    // A deep copy made through the runtime's binary value form; shares nothing with the source.
    static rt::Value clone(const rt::Value& source);
    static double _absXY(rt::Point a, rt::Point b);
    static double _abs2pt(double a, double b);
};

}  // namespace zemdo
