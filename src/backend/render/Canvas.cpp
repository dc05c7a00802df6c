#include "backend/render/Canvas.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <type_traits>

namespace rt::render {

namespace {
constexpr double kFixed = 65536.0;  // image coordinates in 16.16 while stepping along a row

std::int64_t toFixed(double v) {
    if (!(v == v)) return 0;
    return std::llround(std::clamp(v, -1e9, 1e9) * kFixed);
}

std::uint8_t div255(int v) {
    return static_cast<std::uint8_t>((v + 127) / 255);
}

// Source-over of one colour with alpha 1..255 onto an opaque pixel.
inline void blendOver(std::uint8_t* d, std::uint8_t r, std::uint8_t g, std::uint8_t b, int a) {
    if (a >= 255) {
        d[0] = r;
        d[1] = g;
        d[2] = b;
        d[3] = 0xFF;
        return;
    }
    const int inv = 255 - a;
    d[0] = div255(r * a + d[0] * inv);
    d[1] = div255(g * a + d[1] * inv);
    d[2] = div255(b * a + d[2] * inv);
}

// The four bytes of an opaque pixel, in memory order.
std::uint32_t opaquePixel(std::uint32_t rgb) {
    const std::uint8_t bytes[4] = {static_cast<std::uint8_t>(rgb >> 16),
                                   static_cast<std::uint8_t>(rgb >> 8),
                                   static_cast<std::uint8_t>(rgb), 0xFF};
    std::uint32_t v;
    std::memcpy(&v, bytes, 4);
    return v;
}

// ceil(a / d) for one d > 0 and many a, without dividing: a guess from the reciprocal put right
// by the exact test. |a| stays below 2^48 (coordinates are clamped), so the product is off by
// far less than one and its truncation by one at most either way: one step each way suffices.
class CeilDivider {
public:
    explicit CeilDivider(std::int64_t d) : d_(d), inverse_(1.0 / static_cast<double>(d)) {}
    std::int64_t operator()(std::int64_t a) const {
        auto q = static_cast<std::int64_t>(static_cast<double>(a) * inverse_);
        q += q * d_ < a ? 1 : 0;
        q -= (q - 1) * d_ >= a ? 1 : 0;
        return q;
    }

private:
    std::int64_t d_;
    double inverse_;
};

// [first, end) of the steps k where start + k * step lies in [lo, hi), for step != 0; byStep
// divides by |step|.
std::pair<std::int64_t, std::int64_t> stepRange(std::int64_t start, std::int64_t step,
                                                const CeilDivider& byStep, std::int64_t lo,
                                                std::int64_t hi) {
    if (step > 0) return {byStep(lo - start), byStep(hi - start)};
    // start + k*step >= lo  <=>  k <= (start - lo) / -step; < hi  <=>  k > (start - hi) / -step
    return {byStep(start - hi + 1), byStep(start - lo + 1)};
}

constexpr std::size_t kLine = 64;  // bytes of a cache line
// Bytes of image rows fetched ahead of a turned draw; more would push out what it reads first.
constexpr std::size_t kWarmBytes = 256u << 10;
// Rows of a turned draw whose target pixels are fetched before they are painted.
constexpr int kRowsAhead = 4;

void prefetchRead(const std::uint8_t* p, std::size_t n) {
    for (std::size_t i = 0; i < n; i += kLine) __builtin_prefetch(p + i, 0);
}

// Every cache line that [p, p + n) touches.
void prefetchWrite(std::uint8_t* p, std::size_t n) {
    const std::uintptr_t end = reinterpret_cast<std::uintptr_t>(p + n);
    for (std::uintptr_t a = reinterpret_cast<std::uintptr_t>(p) & ~(kLine - 1); a < end; a += kLine)
        __builtin_prefetch(reinterpret_cast<const void*>(a), 1);
}
}  // namespace

// --- painting

void Canvas::clear(std::uint32_t rgb) {
    const std::uint32_t v = opaquePixel(rgb);
    auto& px = target_->rgba;
    for (std::size_t i = 0; i + 3 < px.size(); i += 4) std::memcpy(&px[i], &v, 4);
}

void Canvas::put(std::size_t pixel, std::uint8_t r, std::uint8_t g, std::uint8_t b, int a) {
    if (a <= 0) return;
    if (!clips_.empty() && clips_.back()[pixel] == 0) return;
    blendOver(&target_->rgba[pixel * 4], r, g, b, a);
}

void Canvas::fill(const std::vector<Span>& spans, std::uint32_t rgb, int alpha) {
    const auto w = static_cast<std::size_t>(target_->width);
    if (recording()) {
        auto& plane = recordings_.back().plane;
        for (const Span& s : spans)
            for (int x = s.x0; x < s.x1; ++x) {
                const std::size_t i =
                    static_cast<std::size_t>(s.y) * w + static_cast<std::size_t>(x);
                if (clips_.empty() || clips_.back()[i] != 0) plane[i] = 0xFF;
            }
        return;
    }
    if (alpha <= 0) return;
    const auto r = static_cast<std::uint8_t>(rgb >> 16), g = static_cast<std::uint8_t>(rgb >> 8),
               b = static_cast<std::uint8_t>(rgb);
    std::uint8_t* const dst = target_->rgba.data();
    const std::uint8_t* const clip = clips_.empty() ? nullptr : clips_.back().data();
    if (alpha >= 255 && !clip) {
        const std::uint32_t v = opaquePixel(rgb);
        for (const Span& s : spans) {
            std::uint8_t* d =
                dst + (static_cast<std::size_t>(s.y) * w + static_cast<std::size_t>(s.x0)) * 4;
            for (int x = s.x0; x < s.x1; ++x, d += 4) std::memcpy(d, &v, 4);
        }
        return;
    }
    for (const Span& s : spans) {
        const std::size_t row = static_cast<std::size_t>(s.y) * w;
        for (std::size_t i = row + static_cast<std::size_t>(s.x0);
             i < row + static_cast<std::size_t>(s.x1); ++i)
            if (!clip || clip[i] != 0) blendOver(dst + i * 4, r, g, b, alpha);
    }
}

template <class Fetch>
void Canvas::drawSampled(int w, int h, const Matrix& toDevice, const Rect& source,
                         const ColorLut& lut, const SourceRows& rows, Fetch fetch) {
    if (w <= 0 || h <= 0) return;
    const double sx0 = std::max(0.0, source.x), sy0 = std::max(0.0, source.y);
    const double sx1 = std::min(static_cast<double>(w), source.right());
    const double sy1 = std::min(static_cast<double>(h), source.bottom());
    if (sx0 >= sx1 || sy0 >= sy1) return;
    const std::optional<Matrix> inv = toDevice.inverted();
    if (!inv) return;

    const Rect dev = toDevice.applyBounds({sx0, sy0, sx1 - sx0, sy1 - sy0});
    const int x0 = static_cast<int>(std::clamp(std::floor(dev.x), 0.0, double(target_->width)));
    const int x1 =
        static_cast<int>(std::clamp(std::ceil(dev.right()), 0.0, double(target_->width)));
    const int y0 = static_cast<int>(std::clamp(std::floor(dev.y), 0.0, double(target_->height)));
    const int y1 =
        static_cast<int>(std::clamp(std::ceil(dev.bottom()), 0.0, double(target_->height)));
    if (x0 >= x1 || y0 >= y1) return;

    const std::int64_t u0 = toFixed(sx0), u1 = toFixed(sx1), v0 = toFixed(sy0), v1 = toFixed(sy1);
    const std::int64_t du = toFixed(inv->a), dv = toFixed(inv->b);
    const auto stride = static_cast<std::size_t>(target_->width);
    std::uint8_t* const dst = target_->rgba.data();
    const std::uint8_t* const clip = clips_.empty() ? nullptr : clips_.back().data();
    std::uint8_t* const plane = recording() ? recordings_.back().plane.data() : nullptr;

    // n pixels from buffer pixel i on, the first sampling the image at (u, v).
    enum Mode { kRecord, kPlain, kMapped };
    auto row = [&](auto mode, std::size_t i, std::int64_t n, std::int64_t u, std::int64_t v) {
        for (std::int64_t k = 0; k < n; ++k, ++i, u += du, v += dv) {
            const std::uint8_t* p = fetch(static_cast<int>(u >> 16), static_cast<int>(v >> 16));
            if constexpr (decltype(mode)::value == kRecord) {
                if (p[3] != 0 && (!clip || clip[i] != 0)) plane[i] = 0xFF;
            } else if constexpr (decltype(mode)::value == kPlain) {
                if (p[3] != 0 && (!clip || clip[i] != 0))
                    blendOver(dst + i * 4, p[0], p[1], p[2], p[3]);
            } else {
                const int a = lut.a[p[3]];
                if (a != 0 && (!clip || clip[i] != 0))
                    blendOver(dst + i * 4, lut.r[p[0]], lut.g[p[1]], lut.b[p[2]], a);
            }
        }
    };

    // Where row y's run of pixels starts and how many it has: pixel k of the row samples
    // (uStart + k du, vStart + k dv); only the steps that land inside the source on both axes
    // are visited.
    const CeilDivider byDu(du == 0 ? 1 : std::abs(du)), byDv(dv == 0 ? 1 : std::abs(dv));
    struct Run {
        std::size_t first = 0;
        std::int64_t n = 0, u = 0, v = 0;
    };
    auto place = [&](int y) {
        const double cy = y + 0.5, cx = x0 + 0.5;
        const std::int64_t uStart = toFixed(inv->a * cx + inv->c * cy + inv->tx);
        const std::int64_t vStart = toFixed(inv->b * cx + inv->d * cy + inv->ty);
        std::int64_t k0 = 0, k1 = x1 - x0;
        auto keepInside = [&](std::int64_t start, std::int64_t step, const CeilDivider& byStep,
                              std::int64_t lo, std::int64_t hi) {
            if (step == 0) {
                if (start < lo || start >= hi) k1 = k0;
                return;
            }
            const auto [first, end] = stepRange(start, step, byStep, lo, hi);
            k0 = std::max(k0, first);
            k1 = std::min(k1, end);
        };
        keepInside(uStart, du, byDu, u0, u1);
        keepInside(vStart, dv, byDv, v0, v1);
        Run r;
        if (k0 >= k1) return r;
        r.first = static_cast<std::size_t>(y) * stride + static_cast<std::size_t>(x0 + k0);
        r.n = k1 - k0;
        r.u = uStart + k0 * du;
        r.v = vStart + k0 * dv;
        return r;
    };
    auto paint = [&](const Run& r) {
        if (r.n <= 0) return;
        if (plane)
            row(std::integral_constant<Mode, kRecord>{}, r.first, r.n, r.u, r.v);
        else if (lut.identity)
            row(std::integral_constant<Mode, kPlain>{}, r.first, r.n, r.u, r.v);
        else
            row(std::integral_constant<Mode, kMapped>{}, r.first, r.n, r.u, r.v);
    };

    if (dv == 0) {
        // Each row reads one image row in memory order, which the cache fetches ahead by itself.
        for (int y = y0; y < y1; ++y) paint(place(y));
        return;
    }
    // A turned row crosses the image's rows, touching each cache line of the image far from the
    // last, and covers a short piece of each target row: the cache fetches neither ahead, so
    // every line would be waited for. The image's rows are asked for at once, in memory order,
    // and the target's (and clip's) pixels a few rows before they are painted.
    const auto firstRow = static_cast<std::size_t>(sy0);
    const auto endRow = static_cast<std::size_t>(std::ceil(sy1));
    if (rows.data && (endRow - firstRow) * rows.bytes <= kWarmBytes)
        prefetchRead(rows.data + firstRow * rows.bytes, (endRow - firstRow) * rows.bytes);
    Run ahead[kRowsAhead];
    auto fetchAhead = [&](int y) {
        Run& r = ahead[(y - y0) % kRowsAhead];
        r = place(y);
        if (r.n <= 0) return;
        if (clip) prefetchRead(clip + r.first, static_cast<std::size_t>(r.n));
        if (plane)
            prefetchWrite(plane + r.first, static_cast<std::size_t>(r.n));
        else
            prefetchWrite(dst + r.first * 4, static_cast<std::size_t>(r.n) * 4);
    };
    for (int y = y0; y < std::min(y1, y0 + kRowsAhead); ++y) fetchAhead(y);
    for (int y = y0; y < y1; ++y) {
        const Run r = ahead[(y - y0) % kRowsAhead];
        if (y + kRowsAhead < y1) fetchAhead(y + kRowsAhead);
        paint(r);
    }
}

void Canvas::drawRgba(const std::uint8_t* rgba, int w, int h, const Matrix& toDevice,
                      const Rect& source, const ColorLut& lut) {
    const auto stride = static_cast<std::size_t>(w);
    drawSampled(w, h, toDevice, source, lut, {rgba, stride * 4}, [rgba, stride](int x, int y) {
        return rgba + (static_cast<std::size_t>(y) * stride + static_cast<std::size_t>(x)) * 4;
    });
}

void Canvas::drawArgb(const std::uint32_t* argb, int w, int h, const Matrix& toDevice,
                      const Rect& source, const ColorLut& lut) {
    const auto stride = static_cast<std::size_t>(w);
    std::uint8_t px[4];
    const SourceRows rows{reinterpret_cast<const std::uint8_t*>(argb), stride * 4};
    drawSampled(w, h, toDevice, source, lut, rows, [&](int x, int y) -> const std::uint8_t* {
        const std::uint32_t v =
            argb[static_cast<std::size_t>(y) * stride + static_cast<std::size_t>(x)];
        px[0] = static_cast<std::uint8_t>(v >> 16);
        px[1] = static_cast<std::uint8_t>(v >> 8);
        px[2] = static_cast<std::uint8_t>(v);
        px[3] = static_cast<std::uint8_t>(v >> 24);
        return px;
    });
}

// --- masks

void Canvas::beginCoverage() {
    Recording r;
    r.plane.assign(
        static_cast<std::size_t>(target_->width) * static_cast<std::size_t>(target_->height), 0);
    r.outerClips = std::move(clips_);
    clips_.clear();
    recordings_.push_back(std::move(r));
}

std::vector<std::uint8_t> Canvas::endCoverage() {
    if (recordings_.empty()) throw std::logic_error("Canvas::endCoverage without beginCoverage");
    Recording r = std::move(recordings_.back());
    recordings_.pop_back();
    clips_ = std::move(r.outerClips);
    return std::move(r.plane);
}

void Canvas::pushClip(const std::vector<std::uint8_t>& coverage) {
    const std::size_t n =
        static_cast<std::size_t>(target_->width) * static_cast<std::size_t>(target_->height);
    if (coverage.size() != n) throw std::invalid_argument("Canvas::pushClip: wrong plane size");
    std::vector<std::uint8_t> plane = coverage;
    if (!clips_.empty())
        for (std::size_t i = 0; i < n; ++i) plane[i] = plane[i] & clips_.back()[i];
    clips_.push_back(std::move(plane));
}

void Canvas::popClip() {
    if (clips_.empty()) throw std::logic_error("Canvas::popClip without pushClip");
    clips_.pop_back();
}

}  // namespace rt::render
