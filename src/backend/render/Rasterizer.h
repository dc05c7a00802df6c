#pragma once
// Scan conversion of closed polygons into pixel spans, without anti-aliasing: a pixel belongs to
// the area when its centre does. Vertices are snapped to 1/256 pixel and every step after that
// is integer arithmetic, so the same polygons give the same spans on every run.

#include <cstdint>
#include <vector>

#include "runtime/display/Geometry.h"

namespace rt::render {

enum class FillRule { EvenOdd, NonZero };

// Pixels [x0, x1) of row y.
struct Span {
    int y = 0;
    int x0 = 0;
    int x1 = 0;

    bool operator==(const Span&) const = default;
};

class Rasterizer {
public:
    // Spans are clipped to [0, width) x [0, height).
    Rasterizer(int width, int height) : width_(width), height_(height) {}

    // Adds a closed outline in pixel coordinates (the last point joins the first).
    void addPolygon(const std::vector<Point>& points);
    void clear() { edges_.clear(); }
    bool empty() const { return edges_.empty(); }

    // The covered pixels, rows top down, spans of a row left to right and not overlapping.
    std::vector<Span> spans(FillRule rule) const;

private:
    struct Edge {
        std::int64_t x0, y0, x1, y1;  // y0 < y1, in 1/256 pixel
        int dir;                      // +1 downwards in the outline's order, -1 upwards
    };
    int width_;
    int height_;
    std::vector<Edge> edges_;
};

}  // namespace rt::render
