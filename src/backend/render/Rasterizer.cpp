#include "backend/render/Rasterizer.h"

#include <algorithm>
#include <cmath>
#include <limits>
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

// The first pixel (row or column) whose centre is at or after v: ceil((v - kHalf) / kOne), the
// shift rounding down (C++20 defines it so for negative values too).
std::int64_t firstCentreAtOrAfter(std::int64_t v) {
    static_assert(kOne == 256);
    return (v - kHalf + kOne - 1) >> 8;
}
}  // namespace

void Rasterizer::addPolygon(const std::vector<Point>& points) {
    const std::size_t n = points.size();
    if (n < 3) return;
    edges_.reserve(edges_.size() + n);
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

namespace {

// An edge crossing the rows: x at the current row centre is x0 + floor(n / dy) for
// n = (yc - y0) * dx, kept as a whole part and a remainder and stepped one row (kOne * dx) at a
// time, which gives the same x as dividing at every row. The remainder is kept less dy, in
// [-dy, 0), so that its sign alone tells when it carries.
struct Crossing {
    std::int64_t x, rem, stepX, stepRem, dy, y1;
    int dir;
};

// Sorts by (x, dir). Kept sorted from row to row, the crossings change places only where edges
// cross, so this does little more than compare neighbours.
void sortCrossings(std::vector<Crossing>& active) {
    auto before = [](const Crossing& l, const Crossing& r) {
        return l.x != r.x ? l.x < r.x : l.dir < r.dir;
    };
    for (std::size_t i = 1; i < active.size(); ++i) {
        if (!before(active[i], active[i - 1])) continue;
        const Crossing c = active[i];
        std::size_t j = i;
        for (; j > 0 && before(c, active[j - 1]); --j) active[j] = active[j - 1];
        active[j] = c;
    }
}

template <FillRule rule>
bool inside(int winding) {
    if constexpr (rule == FillRule::NonZero)
        return winding != 0;
    else
        return (winding & 1) != 0;
}

// The pixels of row y whose centres lie in [l, r), joined to the row's last span where they
// touch it. Inlined: a call costs as much as the work, several times a row.
[[gnu::always_inline]] inline void addSpan(std::int64_t l, std::int64_t r, int y,
                                           std::int64_t width, std::vector<Span>& out) {
    const std::int64_t c0 = std::max<std::int64_t>(0, firstCentreAtOrAfter(l));
    const std::int64_t c1 = std::min<std::int64_t>(width, firstCentreAtOrAfter(r));
    if (c0 >= c1) return;
    // One test, rarely true: whether the row has a span already is not predictable.
    if (!out.empty() && ((out.back().y == y) & (out.back().x1 >= c0)))
        out.back().x1 = std::max(out.back().x1, static_cast<int>(c1));
    else
        out.push_back({y, static_cast<int>(c0), static_cast<int>(c1)});
}

// The spans of one row from its sorted crossings.
template <FillRule rule>
void addSpans(const std::vector<Crossing>& active, int y, std::int64_t width,
              std::vector<Span>& out) {
    int winding = 0;
    std::int64_t enter = 0;
    for (const Crossing& c : active) {
        const std::int64_t x = c.x;
        const int dir = c.dir;
        const bool wasIn = inside<rule>(winding);
        winding += rule == FillRule::NonZero ? dir : 1;
        const bool isIn = inside<rule>(winding);
        if (!wasIn && isIn)
            enter = x;
        else if (wasIn && !isIn)
            addSpan(enter, x, y, width, out);
    }
}

}  // namespace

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
    // By top, edges with the same top in the order they were added.
    std::sort(order.begin(), order.end(),
              [](const Edge* l, const Edge* r) { return l->y0 != r->y0 ? l->y0 < r->y0 : l < r; });

    const std::int64_t rowBegin = std::max<std::int64_t>(0, firstCentreAtOrAfter(top));
    const std::int64_t rowEnd = std::min<std::int64_t>(height_, firstCentreAtOrAfter(bottom));

    std::vector<Crossing> active;  // sorted by (x, dir) once a row's crossings are placed
    active.reserve(edges_.size());
    // Most outlines give a span or two a row; growing one span at a time would copy them over
    // and over.
    if (rowEnd > rowBegin) out.reserve(static_cast<std::size_t>(rowEnd - rowBegin) * 2);
    // The top of the next edge to enter, past every row once all have entered.
    constexpr std::int64_t kNone = std::numeric_limits<std::int64_t>::max();
    std::size_t next = 0;
    std::int64_t nextTop = order.front()->y0;
    for (std::int64_t row = rowBegin; row < rowEnd; ++row) {
        const std::int64_t yc = row * kOne + kHalf;
        // Edges ending above this centre leave; the others step down a row.
        std::size_t kept = 0;
        for (std::size_t i = 0; i < active.size(); ++i) {
            Crossing& c = active[i];
            if (c.y1 <= yc) continue;
            c.rem += c.stepRem;
            // Whether the remainder carries follows the edge's slope, not a pattern a branch
            // predicts well: all ones when it does.
            const std::int64_t carry = ~(c.rem >> 63);
            c.rem -= c.dy & carry;
            c.x += c.stepX - carry;
            if (kept != i) active[kept] = c;  // moved only once an edge before it has left
            ++kept;
        }
        active.resize(kept);
        while (nextTop <= yc) {
            const Edge* e = order[next++];
            nextTop = next < order.size() ? order[next]->y0 : kNone;
            if (e->y1 <= yc) continue;
            const std::int64_t dx = e->x1 - e->x0, dy = e->y1 - e->y0;
            const std::int64_t n = (yc - e->y0) * dx, step = kOne * dx;
            const std::int64_t q = floorDiv(n, dy), sq = floorDiv(step, dy);
            active.push_back({e->x0 + q, n - q * dy - dy, sq, step - sq * dy, dy, e->y1, e->dir});
        }

        if (active.size() == 2) {
            // Closed outlines cross a row as often upwards as downwards, so two crossings enter
            // and leave under either rule: the row's one span lies between them.
            const auto [l, r] = std::minmax(active[0].x, active[1].x);
            const std::int64_t c0 = std::max<std::int64_t>(0, firstCentreAtOrAfter(l));
            const std::int64_t c1 = std::min<std::int64_t>(width_, firstCentreAtOrAfter(r));
            if (c0 < c1)
                out.push_back({static_cast<int>(row), static_cast<int>(c0), static_cast<int>(c1)});
            continue;
        }
        sortCrossings(active);
        if (active.size() == 4) {
            // A turned box's border crosses most rows four times. The directions sum to zero,
            // so unless the first two run the same way the winding falls back to zero between
            // them, under either rule.
            const Crossing* c = active.data();
            const int y = static_cast<int>(row);
            if (rule == FillRule::EvenOdd || c[0].dir + c[1].dir == 0) {
                addSpan(c[0].x, c[1].x, y, width_, out);
                addSpan(c[2].x, c[3].x, y, width_, out);
            } else {
                addSpan(c[0].x, c[3].x, y, width_, out);
            }
            continue;
        }
        if (rule == FillRule::NonZero)
            addSpans<FillRule::NonZero>(active, static_cast<int>(row), width_, out);
        else
            addSpans<FillRule::EvenOdd>(active, static_cast<int>(row), width_, out);
    }
    return out;
}

}  // namespace rt::render
