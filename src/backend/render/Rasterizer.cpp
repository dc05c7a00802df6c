#include "backend/render/Rasterizer.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace rt::render {

namespace {
constexpr std::int64_t kOne = 256;  // sub-pixel steps per pixel
constexpr std::int64_t kHalf = kOne / 2;
// Far enough off any display; keeps the products below within 64 bits.
constexpr double kLimit = 1 << 20;

std::int64_t toFixed(double v) {
    if (!(v == v)) return 0;  // NaN
    return std::llround(std::clamp(v, -kLimit, kLimit) * static_cast<double>(kOne));
}

std::int64_t floorDiv(std::int64_t a, std::int64_t d) {
    std::int64_t q = a / d;
    if ((a % d != 0) && ((a < 0) != (d < 0))) --q;
    return q;
}

std::int64_t ceilDiv(std::int64_t a, std::int64_t d) {
    return -floorDiv(-a, d);
}

// The first pixel (row or column) whose centre is at or after v.
std::int64_t firstCentreAtOrAfter(std::int64_t v) {
    return ceilDiv(v - kHalf, kOne);
}
}  // namespace

void Rasterizer::addPolygon(const std::vector<Point>& points) {
    const std::size_t n = points.size();
    if (n < 3) return;
    for (std::size_t i = 0; i < n; ++i) {
        const Point& a = points[i];
        const Point& b = points[(i + 1) % n];
        std::int64_t ax = toFixed(a.x), ay = toFixed(a.y), bx = toFixed(b.x), by = toFixed(b.y);
        if (ay == by) continue;  // horizontal edges cross no row centre
        if (ay < by)
            edges_.push_back({ax, ay, bx, by, 1});
        else
            edges_.push_back({bx, by, ax, ay, -1});
    }
}

std::vector<Span> Rasterizer::spans(FillRule rule) const {
    std::vector<Span> out;
    if (edges_.empty() || width_ <= 0 || height_ <= 0) return out;

    std::vector<const Edge*> order;
    order.reserve(edges_.size());
    std::int64_t top = edges_.front().y0, bottom = edges_.front().y1;
    for (const Edge& e : edges_) {
        order.push_back(&e);
        top = std::min(top, e.y0);
        bottom = std::max(bottom, e.y1);
    }
    std::stable_sort(order.begin(), order.end(),
                     [](const Edge* l, const Edge* r) { return l->y0 < r->y0; });

    const std::int64_t rowBegin = std::max<std::int64_t>(0, firstCentreAtOrAfter(top));
    const std::int64_t rowEnd = std::min<std::int64_t>(height_, firstCentreAtOrAfter(bottom));

    // An edge crossing the rows: x at the current row centre is x0 + floor(n / dy) for
    // n = (yc - y0) * dx, kept as a whole part and a remainder in [0, dy) and stepped one row
    // (kOne * dx) at a time, which gives the same x as dividing at every row.
    struct Crossing {
        const Edge* e;
        std::int64_t x, rem, stepX, stepRem;
    };
    std::vector<Crossing> active;
    std::vector<std::pair<std::int64_t, int>> cross;
    std::size_t next = 0;
    for (std::int64_t row = rowBegin; row < rowEnd; ++row) {
        const std::int64_t yc = row * kOne + kHalf;
        std::erase_if(active, [yc](const Crossing& c) { return c.e->y1 <= yc; });
        for (Crossing& c : active) {
            c.x += c.stepX;
            c.rem += c.stepRem;
            if (c.rem >= c.e->y1 - c.e->y0) {
                c.rem -= c.e->y1 - c.e->y0;
                ++c.x;
            }
        }
        while (next < order.size() && order[next]->y0 <= yc) {
            const Edge* e = order[next++];
            if (e->y1 <= yc) continue;
            const std::int64_t dx = e->x1 - e->x0, dy = e->y1 - e->y0;
            const std::int64_t n = (yc - e->y0) * dx, step = kOne * dx;
            const std::int64_t q = floorDiv(n, dy), sq = floorDiv(step, dy);
            active.push_back({e, e->x0 + q, n - q * dy, sq, step - sq * dy});
        }

        cross.clear();
        for (const Crossing& c : active) cross.emplace_back(c.x, c.e->dir);
        std::sort(cross.begin(), cross.end());

        int winding = 0;
        std::int64_t enter = 0;
        for (const auto& [x, dir] : cross) {
            const bool wasIn = rule == FillRule::NonZero ? winding != 0 : (winding & 1) != 0;
            winding += rule == FillRule::NonZero ? dir : 1;
            const bool isIn = rule == FillRule::NonZero ? winding != 0 : (winding & 1) != 0;
            if (!wasIn && isIn) {
                enter = x;
            } else if (wasIn && !isIn) {
                const std::int64_t c0 = std::max<std::int64_t>(0, firstCentreAtOrAfter(enter));
                const std::int64_t c1 = std::min<std::int64_t>(width_, firstCentreAtOrAfter(x));
                if (c0 >= c1) continue;
                const int y = static_cast<int>(row);
                if (!out.empty() && out.back().y == y && out.back().x1 >= c0)
                    out.back().x1 = std::max(out.back().x1, static_cast<int>(c1));
                else
                    out.push_back({y, static_cast<int>(c0), static_cast<int>(c1)});
            }
        }
    }
    return out;
}

}  // namespace rt::render
