#pragma once
// Paints spans and images onto an opaque PixelBuffer (clear it first): source-over blending in
// integer arithmetic, nearest-neighbour sampling, masks as coverage planes.
//
// A mask is recorded by drawing it between beginCoverage and endCoverage: meanwhile nothing is
// painted, every pixel a fill covers (or an image pixel with some alpha) is marked instead.
// pushClip then limits painting to the marked pixels (intersected with the clip before it).
//
// Sections: painting · masks

#include <cstdint>
#include <vector>

#include "backend/render/ColorLut.h"
#include "backend/render/PixelBuffer.h"
#include "backend/render/Rasterizer.h"
#include "runtime/display/Geometry.h"

namespace rt::render {

class Canvas {
public:
    explicit Canvas(PixelBuffer& target) : target_(&target) {}

    int width() const { return target_->width; }
    int height() const { return target_->height; }

    // --- painting
    // Every pixel set to an opaque colour, ignoring clips.
    void clear(std::uint32_t rgb);
    // A solid colour (0xRRGGBB) with alpha 0..255 over the spans.
    void fill(const std::vector<Span>& spans, std::uint32_t rgb, int alpha);
    // Straight RGBA bytes, rows top down. toDevice maps image pixels to buffer pixels; only
    // the part of the image inside `source` (image pixels) is drawn. Colours go through lut.
    void drawRgba(const std::uint8_t* rgba, int w, int h, const Matrix& toDevice,
                  const Rect& source, const ColorLut& lut);
    // The same for 0xAARRGGBB pixels.
    void drawArgb(const std::uint32_t* argb, int w, int h, const Matrix& toDevice,
                  const Rect& source, const ColorLut& lut);

    // --- masks
    void beginCoverage();
    std::vector<std::uint8_t> endCoverage();
    bool recording() const { return !recordings_.empty(); }
    void pushClip(const std::vector<std::uint8_t>& coverage);
    void popClip();

private:
    struct Recording {
        std::vector<std::uint8_t> plane;
        std::vector<std::vector<std::uint8_t>> outerClips;  // put back by endCoverage
    };

    // An image's pixel rows in memory, for reading them in ahead of sampling.
    struct SourceRows {
        const std::uint8_t* data = nullptr;
        std::size_t bytes = 0;  // a row's, rows back to back
    };

    void put(std::size_t pixel, std::uint8_t r, std::uint8_t g, std::uint8_t b, int a);
    template <class Fetch>
    void drawSampled(int w, int h, const Matrix& toDevice, const Rect& source, const ColorLut& lut,
                     const SourceRows& rows, Fetch fetch);

    PixelBuffer* target_;
    std::vector<std::vector<std::uint8_t>> clips_;  // each already intersected with the one below
    std::vector<Recording> recordings_;
};

}  // namespace rt::render
