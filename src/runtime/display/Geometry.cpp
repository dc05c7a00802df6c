/*
 * Computes the arithmetic behind placing and colouring things: rectangle unions, affine matrices
 * and per-channel colour transforms. Each operation returns a new value and leaves its operands
 * alone, so no call depends on an earlier one. Matrices chain through then(), and applyBounds()
 * turns a transformed rectangle back into an upright one. Colour transforms chain through
 * concat(), and clamping waits until applyRgb() or applyAlpha() produces a final value.
 */
#include "runtime/display/Geometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace rt {

Rect Rect::united(const Rect& o) const {
    if (o.isEmpty()) return *this;
    if (isEmpty()) return o;
    double l = std::min(x, o.x), t = std::min(y, o.y);
    double r = std::max(right(), o.right()), b = std::max(bottom(), o.bottom());
    return {l, t, r - l, b - t};
}

Rect Rect::fromCorners(Point p, Point q) {
    double l = std::min(p.x, q.x), t = std::min(p.y, q.y);
    return {l, t, std::max(p.x, q.x) - l, std::max(p.y, q.y) - t};
}

Matrix Matrix::rotation(double degrees) {
    double r = degrees * std::numbers::pi / 180.0;
    double cs = std::cos(r), sn = std::sin(r);
    return {cs, sn, -sn, cs, 0, 0};
}

// Without rotation the sine and cosine are skipped, so b and c are plain zeros.
Matrix Matrix::compose(double x, double y, double scaleX, double scaleY, double degrees) {
    if (degrees == 0) return {scaleX, 0, 0, scaleY, x, y};
    double r = degrees * std::numbers::pi / 180.0;
    double cs = std::cos(r), sn = std::sin(r);
    return {cs * scaleX, sn * scaleX, -sn * scaleY, cs * scaleY, x, y};
}

// The product m * this, so this matrix meets the point first: translation(10, 0).then(scaling(2,
// 2)) has tx = 2 * 10 = 20, while the reverse order leaves it at 10.
Matrix Matrix::then(const Matrix& m) const {
    return {m.a * a + m.c * b, m.b * a + m.d * b,          m.a * c + m.c * d,
            m.b * c + m.d * d, m.a * tx + m.c * ty + m.tx, m.b * tx + m.d * ty + m.ty};
}

std::optional<Matrix> Matrix::inverted() const {
    double det = a * d - b * c;
    if (det == 0 || !std::isfinite(det)) return std::nullopt;
    double ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
    return Matrix{ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
}

// All four corners are needed, since a rotation or a negative scale can make any of them the
// extreme one: scaling(-1, 1) turns x 0..10 into -10..0.
Rect Matrix::applyBounds(const Rect& r) const {
    Point p[4] = {apply({r.x, r.y}), apply({r.right(), r.y}), apply({r.x, r.bottom()}),
                  apply({r.right(), r.bottom()})};
    double l = p[0].x, t = p[0].y, rr = p[0].x, bb = p[0].y;
    for (const Point& q : p) {
        l = std::min(l, q.x);
        t = std::min(t, q.y);
        rr = std::max(rr, q.x);
        bb = std::max(bb, q.y);
    }
    return {l, t, rr - l, bb - t};
}

ColorTransform ColorTransform::brightness(double b) {
    b = std::clamp(b, -1.0, 1.0);
    ColorTransform ct;
    if (b < 0) {
        ct.redMultiplier = ct.greenMultiplier = ct.blueMultiplier = 1 + b;
    } else if (b > 0) {
        // Halfway to white, b = 0.5 takes a channel of 100 to 100 * 0.5 + 127.5 = 177.5, which
        // applyRgb rounds to 178.
        ct.redMultiplier = ct.greenMultiplier = ct.blueMultiplier = 1 - b;
        ct.redOffset = ct.greenOffset = ct.blueOffset = b * 255;
    }
    return ct;
}

ColorTransform ColorTransform::concat(const ColorTransform& in) const {
    ColorTransform r;
    r.redMultiplier = redMultiplier * in.redMultiplier;
    r.greenMultiplier = greenMultiplier * in.greenMultiplier;
    r.blueMultiplier = blueMultiplier * in.blueMultiplier;
    r.alphaMultiplier = alphaMultiplier * in.alphaMultiplier;
    // The inner offset passes through the outer multiplier: an inner offset of 100 under a
    // multiplier of 0.5 and an offset of 10 gives 60.
    r.redOffset = redOffset + redMultiplier * in.redOffset;
    r.greenOffset = greenOffset + greenMultiplier * in.greenOffset;
    r.blueOffset = blueOffset + blueMultiplier * in.blueOffset;
    r.alphaOffset = alphaOffset + alphaMultiplier * in.alphaOffset;
    return r;
}

namespace {
std::uint32_t channel(std::uint32_t rgb, int shift, double mul, double off) {
    double v = static_cast<double>((rgb >> shift) & 0xFFu) * mul + off;
    // Clamping comes before the shift, so a channel can't spill into its neighbour.
    return static_cast<std::uint32_t>(std::lround(std::clamp(v, 0.0, 255.0))) << shift;
}
}  // namespace

std::uint32_t ColorTransform::applyRgb(std::uint32_t rgb) const {
    return channel(rgb, 16, redMultiplier, redOffset) |
           channel(rgb, 8, greenMultiplier, greenOffset) |
           channel(rgb, 0, blueMultiplier, blueOffset);
}

double ColorTransform::applyAlpha(double alpha) const {
    return std::clamp(alpha * alphaMultiplier + alphaOffset / 255.0, 0.0, 1.0);
}

}  // namespace rt
