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

// A row's crossing as one sortable number: x (1/256 pixel) times two, plus one for an edge that
// runs downwards, so that keys order by (x, direction) as the winding needs.
std::int64_t crossingKey(std::int64_t x, int dir) {
    return x * 2 + (dir > 0 ? 1 : 0);
}
std::int64_t crossingX(std::int64_t key) {
    return key >> 1;
}
int crossingDir(std::int64_t key) {
    return (key & 1) != 0 ? 1 : -1;
}

// The first row whose centre is at or below y, kept inside [0, height].
std::int64_t rowAt(std::int64_t y, std::int64_t height) {
    return std::clamp<std::int64_t>(firstCentreAtOrAfter(y), 0, height);
}

void sortKeys(std::int64_t* k, std::size_t n) {
    // Four is the common case (a turned box's border); a fixed network sorts it without
    // branching on the data.
    auto order = [](std::int64_t& a, std::int64_t& b) {
        const std::int64_t lo = std::min(a, b), hi = std::max(a, b);
        a = lo;
        b = hi;
    };
    if (n == 4) {
        order(k[0], k[1]);
        order(k[2], k[3]);
        order(k[0], k[2]);
        order(k[1], k[3]);
        order(k[1], k[2]);
        return;
    }
    for (std::size_t i = 1; i < n; ++i) {
        const std::int64_t v = k[i];
        std::size_t j = i;
        for (; j > 0 && v < k[j - 1]; --j) k[j] = k[j - 1];
        k[j] = v;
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
void addSpans(const std::int64_t* keys, std::size_t n, int y, std::int64_t width,
              std::vector<Span>& out) {
    int winding = 0;
    std::int64_t enter = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const std::int64_t x = crossingX(keys[i]);
        const bool wasIn = inside<rule>(winding);
        winding += rule == FillRule::NonZero ? crossingDir(keys[i]) : 1;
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

    // An edge crosses the centres of rows [rowAt(y0), rowAt(y1)).
    std::int64_t rowBegin = height_, rowEnd = 0;
    for (const Edge& e : edges_) {
        const std::int64_t r0 = rowAt(e.y0, height_), r1 = rowAt(e.y1, height_);
        if (r0 >= r1) continue;
        rowBegin = std::min(rowBegin, r0);
        rowEnd = std::max(rowEnd, r1);
    }
    if (rowBegin >= rowEnd) return out;
    const auto rows = static_cast<std::size_t>(rowEnd - rowBegin);

    // Each edge puts its crossings of all its rows into the rows' places at once: stepping one
    // edge down keeps its whole state in registers. next[r] starts as where row r's crossings
    // begin and ends as where they end.
    std::vector<std::size_t> next(rows + 1, 0);
    for (const Edge& e : edges_) {
        const std::int64_t r0 = rowAt(e.y0, height_), r1 = rowAt(e.y1, height_);
        if (r0 >= r1) continue;
        ++next[static_cast<std::size_t>(r0 - rowBegin)];
        --next[static_cast<std::size_t>(r1 - rowBegin)];
    }
    std::size_t total = 0, crossing = 0;
    for (std::size_t r = 0; r < rows; ++r) {
        crossing += next[r];  // the edges crossing row r (the counts wrap back as edges end)
        next[r] = total;
        total += crossing;
    }
    std::vector<std::int64_t> keys(total);
    for (const Edge& e : edges_) {
        const std::int64_t r0 = rowAt(e.y0, height_), r1 = rowAt(e.y1, height_);
        if (r0 >= r1) continue;
        // x at a row centre yc is x0 + floor(n / dy) for n = (yc - y0) * dx, kept as a whole
        // part and a remainder and stepped one row (kOne * dx) at a time, which gives the same
        // x as dividing at every row. The remainder is kept less dy, in [-dy, 0), so that its
        // sign alone tells when it carries.
        const std::int64_t dx = e.x1 - e.x0, dy = e.y1 - e.y0;
        const std::int64_t n = (r0 * kOne + kHalf - e.y0) * dx, step = kOne * dx;
        const std::int64_t q = floorDiv(n, dy), stepX = floorDiv(step, dy);
        const std::int64_t stepRem = step - stepX * dy;
        std::int64_t key = crossingKey(e.x0 + q, e.dir), rem = n - q * dy - dy;
        std::size_t* at = next.data() + (r0 - rowBegin);
        for (std::int64_t r = r0; r < r1; ++r, ++at) {
            keys[(*at)++] = key;
            rem += stepRem;
            // Whether the remainder carries follows the edge's slope, not a pattern a branch
            // predicts well: all ones when it does.
            const std::int64_t carry = ~(rem >> 63);
            rem -= dy & carry;
            key += 2 * (stepX - carry);
        }
    }

    // Most outlines give a span or two a row; growing one span at a time would copy them over
    // and over.
    out.reserve(rows * 2);
    std::size_t from = 0;
    for (std::size_t r = 0; r < rows; ++r) {
        std::int64_t* const k = keys.data() + from;
        const std::size_t n = next[r] - from;
        from = next[r];
        const int y = static_cast<int>(rowBegin + static_cast<std::int64_t>(r));
        if (n == 2) {
            // Closed outlines cross a row as often upwards as downwards, so two crossings enter
            // and leave under either rule: the row's one span lies between them.
            const std::int64_t a = crossingX(k[0]), b = crossingX(k[1]);
            const std::int64_t lo = std::min(a, b), hi = std::max(a, b);
            const std::int64_t c0 = std::max<std::int64_t>(0, firstCentreAtOrAfter(lo));
            const std::int64_t c1 = std::min<std::int64_t>(width_, firstCentreAtOrAfter(hi));
            if (c0 < c1) out.push_back({y, static_cast<int>(c0), static_cast<int>(c1)});
            continue;
        }
        if (n == 0) continue;
        sortKeys(k, n);
        if (n == 4) {
            // A turned box's border crosses most rows four times. The directions sum to zero,
            // so unless the first two run the same way the winding falls back to zero between
            // them, under either rule.
            if (rule == FillRule::EvenOdd || crossingDir(k[0]) + crossingDir(k[1]) == 0) {
                addSpan(crossingX(k[0]), crossingX(k[1]), y, width_, out);
                addSpan(crossingX(k[2]), crossingX(k[3]), y, width_, out);
            } else {
                addSpan(crossingX(k[0]), crossingX(k[3]), y, width_, out);
            }
            continue;
        }
        if (rule == FillRule::NonZero)
            addSpans<FillRule::NonZero>(k, n, y, width_, out);
        else
            addSpans<FillRule::EvenOdd>(k, n, y, width_, out);
    }
    return out;
}

}  // namespace rt::render
