#pragma once
// Turns a Shape's drawing commands into device-space polygons ready for the rasterizer: each
// fill with its outlines (curves, circles and ellipses flattened), each line as one quad per
// segment. Outlines follow the pen rule of Graphics, so a fill is painted where it is hit. Items
// come in painting order: a fill, then the lines drawn while it was open. Lines scale with the
// transform; thickness 0 is a one-pixel hairline.

#include <cstdint>
#include <vector>

#include "backend/render/Rasterizer.h"
#include "runtime/display/Geometry.h"
#include "runtime/display/Graphics.h"

namespace rt::render {

struct PaintItem {
    std::vector<std::vector<Point>> polygons;  // device pixels
    FillRule rule = FillRule::EvenOdd;
    std::uint32_t rgb = 0;
    double alpha = 1;
    bool line = false;  // a stroke; fills are what the shape is hit by
};

class GraphicsTessellator {
public:
    static std::vector<PaintItem> tessellate(const Graphics& graphics, const Matrix& toDevice,
                                             FillRule fillRule = FillRule::EvenOdd);
    // Points of a quadratic curve after `from` (the end point last), at most about 4 device
    // pixels apart.
    static std::vector<Point> flattenCurve(Point from, Point control, Point to,
                                           const Matrix& toDevice);
    // A closed outline of the ellipse inscribed in the box, in local space.
    static std::vector<Point> flattenEllipse(const Rect& box, const Matrix& toDevice);
    // Quads covering a polyline of device points with square ends, all wound the same way.
    static std::vector<std::vector<Point>> strokePolyline(const std::vector<Point>& device,
                                                          double width, bool closed);
};

}  // namespace rt::render
