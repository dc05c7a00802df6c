#pragma once
// Plain 2D value types: points, rectangles, affine matrices and colour transforms.
//
// Sections: Point · Rect · Matrix · ColorTransform

#include <cstdint>
#include <optional>

namespace rt {

struct Point {
    double x = 0;
    double y = 0;

    bool operator==(const Point&) const = default;
};

// x, y is the top-left corner; y grows downwards.
struct Rect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    double left() const { return x; }
    double top() const { return y; }
    double right() const { return x + width; }
    double bottom() const { return y + height; }
    bool isEmpty() const { return width <= 0 || height <= 0; }
    // Left and top edges inside, right and bottom outside.
    bool contains(double px, double py) const {
        return px >= x && px < x + width && py >= y && py < y + height;
    }
    bool contains(Point p) const { return contains(p.x, p.y); }
    // The smallest rectangle holding both; an empty rectangle counts as nothing.
    Rect united(const Rect& o) const;
    // The rectangle spanned by two corners in any order.
    static Rect fromCorners(Point a, Point b);

    bool operator==(const Rect&) const = default;
};

// Maps (x, y) to (a*x + c*y + tx, b*x + d*y + ty).
struct Matrix {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static Matrix identity() { return {}; }
    static Matrix translation(double dx, double dy) { return {1, 0, 0, 1, dx, dy}; }
    static Matrix scaling(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }
    // Clockwise on screen (y down) for positive degrees.
    static Matrix rotation(double degrees);
    // The local-to-parent matrix of a display object: scale, then rotate, then translate.
    static Matrix compose(double x, double y, double scaleX, double scaleY, double degrees);

    // This transform followed by `after`.
    Matrix then(const Matrix& after) const;
    // Empty for a singular matrix (a scale of 0).
    std::optional<Matrix> inverted() const;

    Point apply(Point p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // The axis-aligned bounds of the transformed rectangle.
    Rect applyBounds(const Rect& r) const;

    bool operator==(const Matrix&) const = default;
};

// Applied per channel as: channel * multiplier + offset (offsets in 0..255 units).
struct ColorTransform {
    double redMultiplier = 1, greenMultiplier = 1, blueMultiplier = 1, alphaMultiplier = 1;
    double redOffset = 0, greenOffset = 0, blueOffset = 0, alphaOffset = 0;

    // b in -1..1: negative darkens towards black, positive lightens towards white; alpha untouched.
    static ColorTransform brightness(double b);

    // `inner` applied first, then this one (the parent's transform concatenated with a child's).
    ColorTransform concat(const ColorTransform& inner) const;
    bool isIdentity() const { return *this == ColorTransform{}; }
    // A 0xRRGGBB colour (and an alpha in 0..1) through the transform, clamped.
    std::uint32_t applyRgb(std::uint32_t rgb) const;
    double applyAlpha(double alpha) const;

    bool operator==(const ColorTransform&) const = default;
};

}  // namespace rt
