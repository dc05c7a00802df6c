/*
 * Records drawing calls as a list of commands and works out from that list, on demand, the area
 * they cover and whether a point lies in a fill. Drawing methods only append a command and mark
 * the derived data stale. The first bounds() or hitTestFill() after that replays the whole list in
 * rebuild(), following the pen, the line style and the open fill, and caches the outlines and
 * bounds for later queries. The replay depends on command order, because a style or a fill affects
 * only what comes after it.
 */
#include "runtime/display/Graphics.h"

// Sections: drawing · read-back (outlines, bounds, fill hit test)

namespace rt {

namespace {
// Each curve is flattened into this many straight segments for bounds and hit tests.
constexpr int kCurveSteps = 16;

// Casts a ray from p towards larger x and flips on each edge it crosses. j starts at the last
// point, which supplies the closing edge. An edge counts only when its ends lie on different sides
// of p.y, so a horizontal edge never reaches the division by b.y - a.y.
bool insidePolygon(const std::vector<Point>& poly, Point p) {
    bool in = false;
    for (std::size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        const Point& a = poly[i];
        const Point& b = poly[j];
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
            in = !in;
    }
    return in;
}

bool insideEllipse(const Rect& box, Point p) {
    double rx = box.width / 2, ry = box.height / 2;
    // A box without area holds no point, and leaving here also avoids dividing by zero.
    if (rx <= 0 || ry <= 0) return false;
    double dx = (p.x - box.x - rx) / rx, dy = (p.y - box.y - ry) / ry;
    return dx * dx + dy * dy <= 1;
}
}  // namespace

// --- drawing

void Graphics::clear() {
    commands_.clear();
    dirty_ = true;
}

void Graphics::lineStyle(double thickness, std::uint32_t color, double alpha) {
    Command c;
    c.op = Command::Op::LineStyle;
    // A negative thickness is the mark noLineStyle() stores for "no line", so a negative argument
    // is raised to 0 and still counts as a line.
    c.thickness = thickness < 0 ? 0 : thickness;
    c.color = color;
    c.alpha = alpha;
    push(c);
}

void Graphics::noLineStyle() {
    Command c;
    c.op = Command::Op::LineStyle;
    c.thickness = -1;
    push(c);
}

void Graphics::beginFill(std::uint32_t color, double alpha) {
    Command c;
    c.op = Command::Op::BeginFill;
    c.color = color;
    c.alpha = alpha;
    push(c);
}

void Graphics::endFill() {
    Command c;
    c.op = Command::Op::EndFill;
    push(c);
}

void Graphics::moveTo(double x, double y) {
    Command c;
    c.op = Command::Op::MoveTo;
    c.x = x;
    c.y = y;
    push(c);
}

void Graphics::lineTo(double x, double y) {
    Command c;
    c.op = Command::Op::LineTo;
    c.x = x;
    c.y = y;
    push(c);
}

void Graphics::curveTo(double controlX, double controlY, double x, double y) {
    Command c;
    c.op = Command::Op::CurveTo;
    c.cx = controlX;
    c.cy = controlY;
    c.x = x;
    c.y = y;
    push(c);
}

void Graphics::drawRect(double x, double y, double width, double height) {
    Command c;
    c.op = Command::Op::Rect;
    c.x = x;
    c.y = y;
    c.width = width;
    c.height = height;
    push(c);
}

void Graphics::drawCircle(double x, double y, double radius) {
    Command c;
    c.op = Command::Op::Circle;
    c.x = x;
    c.y = y;
    c.radius = radius;
    push(c);
}

void Graphics::drawEllipse(double x, double y, double width, double height) {
    Command c;
    c.op = Command::Op::Ellipse;
    c.x = x;
    c.y = y;
    c.width = width;
    c.height = height;
    push(c);
}

// --- read-back

void Graphics::rebuild() const {
    if (!dirty_) return;
    dirty_ = false;
    fills_.clear();
    bounds_ = {};
    bool anyBounds = false;
    double line = -1;  // no line until a line style is set
    bool filling = false;
    Fill fill;
    std::vector<Point> poly;
    Point pen;

    // Grows the bounds by one piece, which counts only if it is filled or stroked. A line from (0,
    // 0) to (10, 0) with thickness 2 contributes {-1, -1, 12, 2}.
    auto include = [&](Rect r, bool filled) {
        bool stroked = line >= 0;
        if (!filled && !stroked) return;
        if (stroked) r = {r.x - line / 2, r.y - line / 2, r.width + line, r.height + line};
        // Until a piece with some extent has been seen, each piece replaces the bounds instead of
        // joining them.
        bounds_ = anyBounds ? bounds_.united(r) : r;
        if (r.width > 0 || r.height > 0) anyBounds = true;
    };
    auto closePoly = [&] {
        // Fewer than three points enclose no area, so they are dropped. The clear() is needed in
        // both cases, as a moved-from vector has no guaranteed content.
        if (poly.size() >= 3) fill.outlines.push_back({std::move(poly), std::nullopt});
        poly.clear();
    };
    auto closeFill = [&] {
        if (!filling) return;
        closePoly();
        if (!fill.outlines.empty()) fills_.push_back(std::move(fill));
        fill = {};
        filling = false;
    };
    auto segment = [&](Point to) {
        if (filling) {
            // The pen becomes the outline's first point only once an edge is drawn, so a moveTo on
            // its own adds nothing.
            if (poly.empty()) poly.push_back(pen);
            poly.push_back(to);
        }
        include(Rect::fromCorners(pen, to), filling);
        pen = to;
    };
    auto shape = [&](const Rect& box, bool ellipse) {
        if (filling) {
            // Ends the polygon in progress, so that its points and a later lineTo from the shape's
            // pen position form separate outlines.
            closePoly();
            if (ellipse)
                fill.outlines.push_back({{}, box});
            else
                fill.outlines.push_back({{{box.x, box.y},
                                          {box.right(), box.y},
                                          {box.right(), box.bottom()},
                                          {box.x, box.bottom()}},
                                         std::nullopt});
        }
        include(box, filling);
        // The pen moves to the shape's first point: a rectangle's top left, an ellipse's
        // rightmost point.
        pen = ellipse ? Point{box.x + box.width, box.y + box.height / 2} : Point{box.x, box.y};
    };

    using Op = Command::Op;
    for (const Command& c : commands_) {
        switch (c.op) {
            case Op::LineStyle:
                line = c.thickness;
                break;
            case Op::BeginFill:
                closeFill();
                filling = true;
                break;
            case Op::EndFill:
                closeFill();
                break;
            case Op::MoveTo:
                // Starts a new outline within the same fill, which is how a fill gets holes: the
                // outlines are combined even-odd later.
                if (filling) closePoly();
                pen = {c.x, c.y};
                break;
            case Op::LineTo:
                segment({c.x, c.y});
                break;
            case Op::CurveTo: {
                // segment() moves the pen on every step, so the curve's start has to be kept
                // aside. With start 0, control 10 and end 0, step 8 (t = 0.5) lies at 2 * 0.5 *
                // 0.5 * 10 = 5.
                Point from = pen;
                for (int i = 1; i <= kCurveSteps; ++i) {
                    double t = static_cast<double>(i) / kCurveSteps, u = 1 - t;
                    segment({u * u * from.x + 2 * u * t * c.cx + t * t * c.x,
                             u * u * from.y + 2 * u * t * c.cy + t * t * c.y});
                }
                break;
            }
            case Op::Rect:
                shape(Rect{c.x, c.y, c.width, c.height}, false);
                break;
            case Op::Circle:
                shape(Rect{c.x - c.radius, c.y - c.radius, 2 * c.radius, 2 * c.radius}, true);
                break;
            case Op::Ellipse:
                shape(Rect{c.x, c.y, c.width, c.height}, true);
                break;
        }
    }
    // A fill without an endFill still counts, closed at the end of the list.
    closeFill();
    // Pieces without extent may have left a position behind; this returns the bounds to the
    // default rectangle.
    if (!anyBounds) bounds_ = {};
}

Rect Graphics::bounds() const {
    rebuild();
    return bounds_;
}

// Even-odd works inside one fill only. A circle within a rectangle of the same fill is a hole, but
// drawn as a second fill it is hit like the rectangle.
bool Graphics::hitTestFill(Point p) const {
    rebuild();
    for (const Fill& f : fills_) {
        bool in = false;
        for (const Outline& o : f.outlines)
            if (o.ellipse ? insideEllipse(*o.ellipse, p) : insidePolygon(o.points, p)) in = !in;
        if (in) return true;
    }
    return false;
}

}  // namespace rt
