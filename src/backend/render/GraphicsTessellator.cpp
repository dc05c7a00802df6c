/*
 * Replays a list of drawing commands through a pen, mapping points to device space and collecting
 * the polygons to paint. The same pen movement can feed two things at once: the outline of the
 * open fill and the line in progress. Curves and ellipses are first broken into points whose
 * spacing is judged in device pixels, and finished lines become quads. While a fill is open its
 * lines wait inside it, so that they land in the result after it; other lines go there directly.
 */
#include "backend/render/GraphicsTessellator.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

namespace rt::render {

namespace {
constexpr double kStep = 4;  // device pixels between flattened points

// The largest stretch the matrix gives a unit vector (near enough for segment counts).
double maxScale(const Matrix& m) {
    // Compares the lengths of the mapped x and y unit vectors: a scale of 2 by 8 gives 8.
    return std::sqrt(std::max(m.a * m.a + m.b * m.b, m.c * m.c + m.d * m.d));
}

double lineScale(const Matrix& m) {
    // Square root of the area factor, so an uneven scale thickens a line by one middle amount: 2
    // by 8 gives 4, and a rotation gives 1.
    return std::sqrt(std::fabs(m.a * m.d - m.b * m.c));
}

double length(Point a, Point b) {
    return std::hypot(b.x - a.x, b.y - a.y);
}

// Walks the commands keeping the pen, the open fill and the line being drawn.
class Walker {
public:
    Walker(const Matrix& m, FillRule rule) : m_(m), rule_(rule) {}

    // The final endFill also flushes a line drawn over an open fill. With no fill open it returns
    // at once, and endLine then emits the pending line.
    void run(const std::vector<Graphics::Command>& commands) {
        for (const auto& c : commands) step(c);
        endFill();
        endLine();
    }
    std::vector<PaintItem> items;

private:
    struct Style {
        double thickness;
        std::uint32_t rgb;
        double alpha;
    };
    struct OpenFill {
        std::uint32_t rgb;
        double alpha;
        std::vector<std::vector<Point>> outlines;
        std::vector<Point> current;    // device points of the outline being drawn
        std::vector<PaintItem> lines;  // painted after the fill
    };

    void step(const Graphics::Command& c) {
        using Op = Graphics::Command::Op;
        switch (c.op) {
            case Op::LineStyle:
                // The pending line goes out first, because emitLine reads style_, which must still
                // hold the style the line was drawn with.
                endLine();
                if (c.thickness < 0)
                    style_.reset();
                else
                    style_ = Style{c.thickness, c.color, c.alpha};
                break;
            case Op::BeginFill:
                endFill();
                // The outline starts at the current pen position, so a LineTo needs no MoveTo
                // before it.
                fill_ = OpenFill{c.color, c.alpha, {}, {m_.apply(pen_)}, {}};
                break;
            case Op::EndFill:
                endFill();
                break;
            case Op::MoveTo:
                endLine();
                pen_ = {c.x, c.y};
                if (fill_) {
                    closeOutline();
                    fill_->current = {m_.apply(pen_)};
                }
                break;
            case Op::LineTo:
                to({c.x, c.y});
                break;
            case Op::CurveTo: {
                for (Point d :
                     GraphicsTessellator::flattenCurve(pen_, {c.cx, c.cy}, {c.x, c.y}, m_))
                    toDevice(d);
                // The pen moves only after the loop: toDevice needs it at the curve's start when
                // it begins a new line.
                pen_ = {c.x, c.y};
                break;
            }
            case Op::Rect: {
                const std::vector<Point> local{{c.x, c.y},
                                               {c.x + c.width, c.y},
                                               {c.x + c.width, c.y + c.height},
                                               {c.x, c.y + c.height}};
                closedShape(local);
                break;
            }
            case Op::Circle:
                closedShape(GraphicsTessellator::flattenEllipse(
                    {c.x - c.radius, c.y - c.radius, 2 * c.radius, 2 * c.radius}, m_));
                break;
            case Op::Ellipse:
                closedShape(GraphicsTessellator::flattenEllipse({c.x, c.y, c.width, c.height}, m_));
                break;
        }
    }

    void to(Point local) {
        toDevice(m_.apply(local));
        pen_ = local;
    }
    void toDevice(Point d) {
        if (fill_) fill_->current.push_back(d);
        if (style_) {
            if (line_.empty()) line_.push_back(m_.apply(pen_));
            line_.push_back(d);
        }
    }

    // Adds a complete outline apart from the pen's path. The pen ends on its first point: a circle
    // at (5, 5) with radius 2 leaves it at (7, 5), where the next outline begins.
    void closedShape(const std::vector<Point>& local) {
        endLine();
        if (fill_) closeOutline();  // the outline drawn so far stays a part of the fill
        std::vector<Point> dev;
        dev.reserve(local.size());
        for (Point p : local) dev.push_back(m_.apply(p));
        if (fill_) fill_->outlines.push_back(dev);
        if (style_) emitLine(dev, true);
        if (!local.empty()) pen_ = local.front();
        if (fill_) fill_->current = {m_.apply(pen_)};
    }

    // Needs an open fill. Fewer than three points enclose no area and are dropped. This leaves
    // current empty, so callers that keep the fill open seed it again from the pen.
    void closeOutline() {
        if (fill_->current.size() >= 3) fill_->outlines.push_back(std::move(fill_->current));
        fill_->current.clear();
    }

    void endFill() {
        if (!fill_) return;
        // Must come before the lines are moved out below: emitLine adds the pending line to them
        // while the fill is open.
        endLine();
        closeOutline();
        if (!fill_->outlines.empty())
            items.push_back({std::move(fill_->outlines), rule_, fill_->rgb, fill_->alpha});
        for (auto& l : fill_->lines) items.push_back(std::move(l));
        fill_.reset();
    }

    // Points in line_ imply that style_ is set: toDevice adds them only under a style, and
    // LineStyle empties line_ before changing it.
    void endLine() {
        if (line_.size() >= 2) emitLine(line_, false);
        line_.clear();
    }

    void emitLine(const std::vector<Point>& dev, bool closed) {
        // Thickness 3 at scale 2 gives 6 pixels; a result below one pixel, zero included, is
        // raised to 1.
        const double w = std::max(1.0, style_->thickness * lineScale(m_));
        PaintItem item{GraphicsTessellator::strokePolyline(dev, w, closed), FillRule::NonZero,
                       style_->rgb, style_->alpha, true};
        if (item.polygons.empty()) return;
        if (fill_)
            fill_->lines.push_back(std::move(item));
        else
            items.push_back(std::move(item));
    }

    Matrix m_;
    FillRule rule_;
    // In local coordinates, unlike the outlines and line_, which hold device points.
    Point pen_;
    std::optional<Style> style_;
    std::optional<OpenFill> fill_;
    std::vector<Point> line_;  // device points of the line being drawn
};
}  // namespace

std::vector<PaintItem> GraphicsTessellator::tessellate(const Graphics& graphics,
                                                       const Matrix& toDevice, FillRule fillRule) {
    Walker w(toDevice, fillRule);
    w.run(graphics.commands());
    // A member is not moved implicitly on return; without std::move the whole list would be
    // copied.
    return std::move(w.items);
}

std::vector<Point> GraphicsTessellator::flattenCurve(Point from, Point control, Point to,
                                                     const Matrix& toDevice) {
    const Point a = toDevice.apply(from), c = toDevice.apply(control), b = toDevice.apply(to);
    // The path over the control point is never shorter than the curve, so it bounds the length: 10
    // pixels give ceil(10 / 4) = 3 steps.
    const double hull = length(a, c) + length(c, b);
    const int n = std::clamp(static_cast<int>(std::ceil(hull / kStep)), 1, 256);
    std::vector<Point> out;
    out.reserve(static_cast<std::size_t>(n));
    // Starts at 1 because the caller already has the start point. At i = n, u is 0 and the point
    // is exactly b.
    for (int i = 1; i <= n; ++i) {
        const double t = static_cast<double>(i) / n, u = 1 - t;
        out.push_back({u * u * a.x + 2 * u * t * c.x + t * t * b.x,
                       u * u * a.y + 2 * u * t * c.y + t * t * b.y});
    }
    return out;
}

std::vector<Point> GraphicsTessellator::flattenEllipse(const Rect& box, const Matrix& toDevice) {
    const double rx = box.width / 2, ry = box.height / 2;
    const double cx = box.x + rx, cy = box.y + ry;
    // A device radius of 10 gives 62.8 / 4, rounded up to 16 points. The minimum of 12 keeps tiny
    // ellipses round, and 512 bounds the cost of huge ones.
    const double r = std::max(std::fabs(rx), std::fabs(ry)) * maxScale(toDevice);
    const int n =
        std::clamp(static_cast<int>(std::ceil(2 * std::numbers::pi * r / kStep)), 12, 512);
    std::vector<Point> out;
    out.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        const double t = 2 * std::numbers::pi * i / n;
        out.push_back({cx + rx * std::cos(t), cy + ry * std::sin(t)});
    }
    return out;
}

std::vector<std::vector<Point>> GraphicsTessellator::strokePolyline(const std::vector<Point>& pts,
                                                                    double width, bool closed) {
    std::vector<std::vector<Point>> quads;
    const std::size_t n = pts.size();
    if (n < 2) return quads;
    const double h = width / 2;
    const std::size_t segments = closed ? n : n - 1;
    for (std::size_t i = 0; i < segments; ++i) {
        // The modulo matters only for a closed line, whose last segment runs back to the first
        // point.
        const Point a = pts[i], b = pts[(i + 1) % n];
        const double len = length(a, b);
        // Repeated points have no direction, and dividing by their zero length would spoil the
        // quad.
        if (len <= 0) continue;
        // Unit direction and normal; ends pushed out by half the width (square ends).
        const double ux = (b.x - a.x) / len, uy = (b.y - a.y) / len;
        const double nx = -uy * h, ny = ux * h;
        // From (0, 0) to (10, 0) with width 2, h is 1 and the quad spans x from -1 to 11 and y
        // from -1 to 1.
        const Point a2{a.x - ux * h, a.y - uy * h}, b2{b.x + ux * h, b.y + uy * h};
        // Same winding for every quad, so overlaps add up under the non-zero rule.
        quads.push_back({{a2.x + nx, a2.y + ny},
                         {b2.x + nx, b2.y + ny},
                         {b2.x - nx, b2.y - ny},
                         {a2.x - nx, a2.y - ny}});
    }
    return quads;
}

}  // namespace rt::render
