#pragma once
// Draws a stage's display tree into an RGBA8 buffer of the display size, the same bytes on every
// run for the same tree.
//
// The buffer starts as the stage's background colour (opaque). The stage's display matrix maps
// stage space to buffer pixels: in show-all the design rectangle is scaled uniformly to fit and
// centred, its top-left corner at ((display - stage * scale) / 2) on each axis; content outside
// the design rectangle is drawn wherever it lands inside the buffer, not clipped.
//
// What each object shows:
//  - a clip its symbol's placeholder look (fill, a 2-unit border inside the edge, the look's
//    caption), then its children;
//  - a bitmap its pixels stretched to its native size, or without pixels the placeholder of its
//    picture (the picture symbol's look, else grey) with the look's caption;
//  - in the debug view (setSymbolNames) a look without a caption shows its symbol's name (a
//    picture its picture's name), and a clip of several frames adds " frame/total";
//  - a text field its background, border and visible lines, clipped to its box, and a caret
//    when it is the focused input field;
//  - a shape its fills (even-odd, as the shape hit-tests) and lines;
//  - above the whole tree, each native web view that is alive, visible and not disposed, at its
//    viewport (screen pixels, the buffer's own): a placeholder filled kWebViewFill with a border
//    and the caption "web view", the page title and the location (a parked view lies outside
//    the buffer and shows nothing).
// Colour transforms and alpha concatenate down the tree; a masked object is drawn only where
// its mask covers by the hit-test rule (DisplayObject::covers: fills, boxes, filled looks, not
// lines or glyph shapes); masks themselves are not drawn. There is no anti-aliasing: a pixel
// is inside when its centre is, and pictures and text are sampled at the nearest pixel.
//
// Sections: construction · rendering · private drawing

#include <cstddef>
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "backend/render/Canvas.h"
#include "backend/render/PixelBuffer.h"
#include "runtime/display/FontMetrics.h"
#include "runtime/display/Geometry.h"
#include "runtime/display/TextLayout.h"

namespace rt {
class DisplayObject;
class Stage;
class Clip;
class Bitmap;
class Shape;
class TextField;
class WebViewService;
}  // namespace rt

namespace rt::render {

class SoftwareRenderer {
public:
    // Pixels, in the object's space, for a look that sets no caption size.
    static constexpr int kCaptionSize = 12;
    static constexpr double kBorder = 2;
    static constexpr std::uint32_t kWebViewFill = 0xDCE6F5;
    static constexpr std::uint32_t kWebViewBorder = 0x3A5A9A;
    // Bytes of rendered runs kept between renders, the least recently drawn dropped first; a
    // run image bigger than this is drawn and not kept.
    static constexpr std::size_t kRunCacheBytes = 8u << 20;

    // --- construction; the metrics must outlive the renderer
    SoftwareRenderer();
    explicit SoftwareRenderer(FontMetrics& metrics);
    SoftwareRenderer(const SoftwareRenderer&) = delete;
    SoftwareRenderer& operator=(const SoftwareRenderer&) = delete;

    // --- rendering
    // Resizes `out` to the display size when it differs, then draws the whole stage.
    void render(const Stage& stage, PixelBuffer& out);
    PixelBuffer render(const Stage& stage);
    // The web views drawn above the stage; null (the default) for none. It must outlive the
    // renders that use it.
    void setWebViews(const WebViewService* views) { webViews_ = views; }
    // Bytes held by the run cache (images and keys).
    std::size_t runCacheBytes() const { return runBytes_; }
    // The debug view of the art: symbol names and frame counters on looks without a caption.
    void setSymbolNames(bool on) { symbolNames_ = on; }
    // The captions the last render drew, in drawing order (looks, pictures, web views).
    const std::vector<std::string>& drawnCaptions() const { return drawn_; }

private:
    using RunKey = std::tuple<std::string, int, bool, std::uint32_t>;
    struct CachedRun {
        RunKey key;
        FontMetrics::Image image;
        std::size_t bytes = 0;
    };

    void drawObject(const DisplayObject& obj, const Matrix& parentToDevice,
                    const ColorTransform& parentCt);
    void drawMasked(const DisplayObject& obj, const Matrix& toDevice, const ColorTransform& ct);
    // The device pixels a mask covers, as a coverage plane.
    std::vector<std::uint8_t> coverage(const DisplayObject& mask);
    void coverTree(const DisplayObject& obj, const Matrix& toDevice);
    void coverContent(const DisplayObject& obj, const Matrix& toDevice);
    void drawContent(const DisplayObject& obj, const Matrix& toDevice, const ColorTransform& ct);
    void drawClipLook(const Clip& clip, const Matrix& m, const ColorTransform& ct);
    void drawBitmap(const Bitmap& bmp, const Matrix& m, const ColorTransform& ct);
    void drawShape(const Shape& shape, const Matrix& m, const ColorTransform& ct);
    void drawText(const TextField& field, const Matrix& m, const ColorTransform& ct);
    void drawWebViews();

    void fillRect(const Rect& r, const Matrix& m, std::uint32_t rgb, const ColorTransform& ct);
    // A look's fill and one-pixel frame: the box, or with `round` its inscribed ellipse.
    void fillBox(const Rect& box, bool round, const Matrix& m, std::uint32_t rgb,
                 const ColorTransform& ct);
    void strokeBoxInside(const Rect& box, bool round, const Matrix& m, std::uint32_t rgb,
                         const ColorTransform& ct);
    void strokeRectInside(const Rect& r, double width, const Matrix& m, std::uint32_t rgb,
                          const ColorTransform& ct);
    void fillPolygons(const std::vector<std::vector<Point>>& device, FillRule rule,
                      std::uint32_t rgb, double alpha, const ColorTransform& ct);
    // A run of text with its top-left at `at` (local space), only the part inside `clip`.
    void drawRun(const std::string& text, int size, bool bold, std::uint32_t rgb, Point at,
                 const Rect& clip, const Matrix& m, const ColorLut& lut);
    // The characters of a long run between local x `left` and `right` (with a margin for the
    // glyphs' ink), at the place and in the pixels the whole run would have; false when that is
    // the whole run.
    bool drawRunPart(const std::string& text, int size, bool bold, std::uint32_t rgb, Point at,
                     double left, double right, const Rect& clip, const Matrix& m,
                     const ColorLut& lut);
    // How far right of a run image's left edge its pen starts, from its first character.
    double leadOf(char32_t first, int size, bool bold);
    void drawCaption(const std::string& text, int size, std::uint32_t rgb, const Rect& box,
                     const Matrix& m, const ColorTransform& ct);
    const FontMetrics::Image& run(const std::string& text, int size, bool bold, std::uint32_t rgb);
    // The caption's wrapped lines for a size and width, laid out once.
    const std::vector<TextLine>& captionLines(const std::string& text, int size, double width);

    FontMetrics* metrics_;
    const WebViewService* webViews_ = nullptr;
    bool symbolNames_ = false;
    std::vector<std::string> drawn_;
    Canvas* canvas_ = nullptr;  // the canvas of the render in progress
    Matrix stageToDevice_;
    std::list<CachedRun> runOrder_;  // rendered runs, the most recently drawn first
    std::map<RunKey, std::list<CachedRun>::iterator> runs_;
    std::size_t runBytes_ = 0;
    FontMetrics::Image uncachedRun_;  // the last run too big to keep
    std::map<std::tuple<std::string, int, double>, std::vector<TextLine>> captions_;  // likewise
};

}  // namespace rt::render
