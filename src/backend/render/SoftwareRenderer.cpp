/*
 * Turns a display tree into pixels by a recursive walk that carries a device matrix and a
 * concatenated colour transform from parent to child. Vector content ends as device-space polygons
 * that are rasterised together and filled on the canvas, while pictures and text runs are sampled
 * from images through a matrix. Masks replay the same tree geometry into a coverage plane, which
 * is then pushed as a clip around the masked content. The canvas pointer, the stage matrix and the
 * caption log are set up at the start of a render, so the drawing methods work only while one is
 * in progress. Rendered runs and laid-out captions stay cached from one render to the next.
 */
#include "backend/render/SoftwareRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "backend/render/GraphicsTessellator.h"
#include "backend/render/Rasterizer.h"
#include "runtime/display/Bitmap.h"
#include "runtime/display/Clip.h"
#include "runtime/display/ClipDef.h"
#include "runtime/display/Shape.h"
#include "runtime/display/Stage.h"
#include "runtime/display/TextDocument.h"
#include "runtime/display/TextField.h"
#include "runtime/display/TextLayout.h"
#include "runtime/display/TextUtf8.h"
#include "runtime/native/WebViewService.h"

// Sections: construction · rendering · tree · content kinds · primitives

namespace rt::render {

namespace {
// Limits the number of laid-out captions kept by captionLines; rendered runs are limited by their
// bytes instead.
constexpr std::size_t kMaxCachedRuns = 1024;
// Runs up to this long are drawn whole, as they always were; longer ones only where they show.
constexpr std::size_t kLongRunBytes = 256;
constexpr std::uint32_t kPictureFill = 0x808080;
constexpr std::uint32_t kPictureBorder = 0x404040;

// Out-of-range alpha is clamped before scaling, and halves round away from zero: 0.5 gives 127.5,
// so 128.
int toAlpha255(double a) {
    return static_cast<int>(std::lround(std::clamp(a, 0.0, 1.0) * 255.0));
}

// Black on light fills, white on dark ones.
std::uint32_t captionColorOn(std::uint32_t rgb) {
    // The weights add up to 1000, so the result stays within 0 to 255. The grey 0x808080 comes out
    // at exactly 128 and so still gets black text.
    const std::uint32_t lum =
        (299 * (rgb >> 16 & 0xFF) + 587 * (rgb >> 8 & 0xFF) + 114 * (rgb & 0xFF)) / 1000;
    return lum >= 128 ? 0x000000 : 0xFFFFFF;
}

// Nothing shows through a transform that makes every alpha 0.
bool invisible(const ColorTransform& ct) {
    // Both parts have to be tested: a positive offset can make something show even when the
    // multiplier is 0.
    return ct.alphaMultiplier <= 0 && ct.alphaOffset <= 0;
}

// The corners go round the outline in order, so a rotated or skewed rectangle remains a simple
// four-sided polygon; the rasteriser joins the last point to the first.
std::vector<Point> corners(const Rect& r, const Matrix& m) {
    return {m.apply({r.x, r.y}), m.apply({r.right(), r.y}), m.apply({r.right(), r.bottom()}),
            m.apply({r.x, r.bottom()})};
}
}  // namespace

// --- construction

SoftwareRenderer::SoftwareRenderer() : SoftwareRenderer(FontMetrics::shared()) {}

SoftwareRenderer::SoftwareRenderer(FontMetrics& metrics) : metrics_(&metrics) {}

// --- rendering

void SoftwareRenderer::render(const Stage& stage, PixelBuffer& out) {
    // Sizes round to the nearest pixel, and a negative one becomes 0, giving an empty buffer.
    const int w = static_cast<int>(std::max(0L, std::lround(stage.displayWidth())));
    const int h = static_cast<int>(std::max(0L, std::lround(stage.displayHeight())));
    // A buffer that already has the right size keeps its storage, so a caller can pass the same
    // one for each frame.
    if (out.width != w || out.height != h) out = PixelBuffer(w, h);
    Canvas canvas(out);
    canvas.clear(stage.backgroundColor());
    // Points at a local, so it is valid only until the reset at the end of this method.
    canvas_ = &canvas;
    drawn_.clear();
    // Kept in a member because a mask's placement is worked out from the root, not from the matrix
    // handed down the walk.
    stageToDevice_ = stage.displayMatrix();
    for (const auto& child : stage.children()) drawObject(*child, stageToDevice_, {});
    drawWebViews();
    canvas_ = nullptr;
}

void SoftwareRenderer::drawWebViews() {
    if (!webViews_) return;
    const Matrix screen;  // viewports are in buffer pixels already
    for (const auto& view : webViews_->liveViews()) {
        if (!view->visible()) continue;
        const PixelRect& v = view->viewport();
        const Rect box{v.x, v.y, v.width, v.height};
        if (box.isEmpty()) continue;
        // The empty colour transform leaves the placeholder's colours as they are, whatever the
        // stage's objects carry.
        fillRect(box, screen, kWebViewFill, {});
        strokeRectInside(box, kBorder, screen, kWebViewBorder, {});
        std::string caption = "web view";
        if (!view->title().empty()) caption += "\n" + view->title();
        if (!view->location().empty()) caption += "\n" + view->location();
        drawCaption(caption, kCaptionSize, kWebViewBorder, box, screen, {});
    }
}

PixelBuffer SoftwareRenderer::render(const Stage& stage) {
    PixelBuffer out;
    render(stage, out);
    return out;
}

// --- tree

void SoftwareRenderer::drawObject(const DisplayObject& obj, const Matrix& parentToDevice,
                                  const ColorTransform& parentCt) {
    // Returning here drops the whole subtree, since children are reached only through drawContent.
    if (!obj.visible() || obj.isMask()) return;
    // Local placement applies first and the parent's after it; swapping them would move and scale
    // children in the wrong space.
    const Matrix m = obj.localMatrix().then(parentToDevice);
    ColorTransform own = obj.colorTransform();
    // The object's alpha scales the offset as well as the multiplier, so an alpha of 0 hides the
    // object even if its transform adds alpha.
    own.alphaMultiplier *= obj.alpha();
    own.alphaOffset *= obj.alpha();
    const ColorTransform ct = parentCt.concat(own);
    if (invisible(ct)) return;

    // The clip wraps drawContent, so the mask limits the object's children along with its own
    // look.
    if (obj.mask()) {
        drawMasked(obj, m, ct);
        return;
    }
    drawContent(obj, m, ct);
}

void SoftwareRenderer::drawMasked(const DisplayObject& obj, const Matrix& m,
                                  const ColorTransform& ct) {
    // The coverage is complete before the clip is pushed. Push and pop must stay paired, or the
    // siblings drawn next would be clipped too.
    canvas_->pushClip(coverage(*obj.mask()));
    drawContent(obj, m, ct);
    canvas_->popClip();
}

// --- mask coverage: what DisplayObject::covers() counts, so a mask hides from drawing exactly
// what it hides from hit tests

std::vector<std::uint8_t> SoftwareRenderer::coverage(const DisplayObject& mask) {
    // The mask covers in its own placement, wherever it sits in the tree.
    const Matrix parent =
        mask.parent() ? mask.parent()->matrixTo(nullptr).then(stageToDevice_) : stageToDevice_;
    // This can run inside a coverage already begun, because coverTree calls back here when the
    // mask has a mask of its own. Each begin therefore needs its own end, in nested order.
    canvas_->beginCoverage();
    // The mask's own visible flag is not tested, so a hidden object still works as a mask. Its
    // descendants are tested in coverContent.
    coverTree(mask, mask.localMatrix().then(parent));
    return canvas_->endCoverage();
}

void SoftwareRenderer::coverTree(const DisplayObject& obj, const Matrix& m) {
    // The inner mask's plane is finished first and then clips this object's coverage, children
    // included, so the result is where both cover.
    if (obj.mask()) {
        const std::vector<std::uint8_t> inner = coverage(*obj.mask());
        canvas_->pushClip(inner);
        coverContent(obj, m);
        canvas_->popClip();
        return;
    }
    coverContent(obj, m);
}

// Colour 0, full alpha and an empty colour transform are passed throughout: only the area counts,
// and an object's transparency does not weaken its mask.
void SoftwareRenderer::coverContent(const DisplayObject& obj, const Matrix& m) {
    switch (obj.kind()) {
        case DisplayKind::Clip:
            // A look with just a border or a caption covers nothing here, though its children
            // still may.
            if (auto* clip = dynamic_cast<const Clip*>(&obj); clip && clip->def().look.fill)
                fillBox(clip->lookBox(), clip->def().look.round, m, 0, {});
            break;
        case DisplayKind::Shape:
            // Items marked as lines are skipped, and a fill covers at alpha 1 rather than at the
            // item's own alpha.
            if (auto* shape = dynamic_cast<const Shape*>(&obj))
                for (const PaintItem& item : GraphicsTessellator::tessellate(shape->graphics(), m))
                    if (!item.line) fillPolygons(item.polygons, item.rule, 0, 1, {});
            break;
        case DisplayKind::Bitmap:
        case DisplayKind::Text:
            // The whole content box counts, whatever the picture's transparent pixels or the gaps
            // between glyphs.
            fillRect(obj.contentBounds(), m, 0, {});
            break;
        case DisplayKind::Object:
        case DisplayKind::Container:
        case DisplayKind::Stage:
            break;
    }
    // This test is what makes the static_cast below valid.
    if (!obj.isContainer()) return;
    for (const auto& child : static_cast<const Container&>(obj).children())
        if (child->visible() && !child->isMask()) coverTree(*child, child->localMatrix().then(m));
}

void SoftwareRenderer::drawContent(const DisplayObject& obj, const Matrix& m,
                                   const ColorTransform& ct) {
    // An object's own look goes down before its children, so they paint over it. Kinds without a
    // look fall through to the children.
    switch (obj.kind()) {
        case DisplayKind::Clip:
            if (auto* clip = dynamic_cast<const Clip*>(&obj)) drawClipLook(*clip, m, ct);
            break;
        case DisplayKind::Bitmap:
            if (auto* bmp = dynamic_cast<const Bitmap*>(&obj)) drawBitmap(*bmp, m, ct);
            break;
        case DisplayKind::Shape:
            if (auto* shape = dynamic_cast<const Shape*>(&obj)) drawShape(*shape, m, ct);
            break;
        case DisplayKind::Text:
            if (auto* field = dynamic_cast<const TextField*>(&obj)) drawText(*field, m, ct);
            break;
        case DisplayKind::Object:
        case DisplayKind::Container:
        case DisplayKind::Stage:
            break;
    }
    if (!obj.isContainer()) return;
    const auto& kids = static_cast<const Container&>(obj).children();
    // List order is paint order: later children cover earlier ones.
    for (const auto& child : kids) drawObject(*child, m, ct);
}

// --- content kinds

void SoftwareRenderer::drawClipLook(const Clip& clip, const Matrix& m, const ColorTransform& ct) {
    const ClipDef& def = clip.def();
    const ClipDef::Look& look = def.look;
    // A symbol without a size shows no look and no caption; its children are drawn by the caller
    // regardless.
    if (def.width <= 0 || def.height <= 0) return;
    // Applies in the debug view too: a clip with no look at all gets neither name nor frame
    // counter.
    if (!look.fill && !look.border && look.caption.empty()) return;
    const Rect box = clip.lookBox();
    if (look.fill) fillBox(box, look.round, m, *look.fill, ct);
    if (look.border) strokeBoxInside(box, look.round, m, *look.border, ct);
    std::string caption = look.caption;
    if (symbolNames_ && caption.empty()) caption = def.name;
    // The counter follows whichever caption was chosen, such as " 3/12". Two ints of at most 11
    // characters, the space, the slash and the terminator need 25 bytes, so the buffer cannot
    // truncate.
    if (symbolNames_ && clip.totalFrames() > 1) {
        char frame[32];
        std::snprintf(frame, sizeof frame, " %d/%d", clip.currentFrame(), clip.totalFrames());
        caption += frame;
    }
    // Text contrasts with the fill when there is one; otherwise it takes the border's colour, or
    // light grey when there is no border either.
    const std::uint32_t color =
        look.fill ? captionColorOn(*look.fill) : look.border.value_or(0xC0C0C0);
    drawCaption(caption, look.captionSize.value_or(kCaptionSize), color, box, m, ct);
}

void SoftwareRenderer::drawBitmap(const Bitmap& bmp, const Matrix& m, const ColorTransform& ct) {
    const Rect box{0, 0, bmp.nativeWidth(), bmp.nativeHeight()};
    if (box.isEmpty()) return;
    // Pixels are used only if their count matches width times height, multiplied as size_t so
    // large pictures do not overflow int. Anything else gets the placeholder.
    if (const auto& px = bmp.pixels();
        px && px->width > 0 && px->height > 0 &&
        px->argb.size() ==
            static_cast<std::size_t>(px->width) * static_cast<std::size_t>(px->height)) {
        // Maps pixel indices to the native size before the object's matrix: a picture 100 pixels
        // wide with a native width of 50 is scaled by 0.5.
        const Matrix toDevice =
            Matrix::scaling(box.width / px->width, box.height / px->height).then(m);
        canvas_->drawArgb(px->argb.data(), px->width, px->height, toDevice,
                          {0, 0, double(px->width), double(px->height)}, ColorLut::from(ct));
        return;
    }
    std::uint32_t fill = kPictureFill, border = kPictureBorder;
    std::string caption = symbolNames_ ? bmp.picture() : std::string();
    bool round = false;
    int size = kCaptionSize;
    // Each property the picture's symbol sets replaces its default separately, so a look with only
    // a fill keeps the default border. The look's caption also wins over the picture's name.
    if (SymbolResolver* r = symbolResolver()) {
        if (const ClipDef* def = r->find(bmp.picture())) {
            fill = def->look.fill.value_or(fill);
            border = def->look.border.value_or(border);
            if (!def->look.caption.empty()) caption = def->look.caption;
            size = def->look.captionSize.value_or(size);
            round = def->look.round;
        }
    }
    fillBox(box, round, m, fill, ct);
    strokeBoxInside(box, round, m, border, ct);
    // The caption's colour is picked from the final fill, after the symbol's look has had its say.
    drawCaption(caption, size, captionColorOn(fill), box, m, ct);
}

void SoftwareRenderer::drawShape(const Shape& shape, const Matrix& m, const ColorTransform& ct) {
    // Tessellation is given the matrix and returns device-space polygons, so they go to
    // fillPolygons without another transform.
    for (const PaintItem& item : GraphicsTessellator::tessellate(shape.graphics(), m))
        fillPolygons(item.polygons, item.rule, item.rgb, item.alpha, ct);
}

void SoftwareRenderer::drawText(const TextField& field, const Matrix& m, const ColorTransform& ct) {
    const Rect box{0, 0, field.boxWidth(), field.boxHeight()};
    if (field.background()) fillRect(box, m, field.backgroundColor(), ct);
    if (field.border()) strokeRectInside(box, 1, m, field.borderColor(), ct);
    // Built once, as all the field's runs share one colour transform.
    const ColorLut lut = ColorLut::from(ct);
    for (const TextLine& line : field.visibleLines()) {
        for (const TextLineRun& r : line.runs) {
            // Runs of different sizes share the line's baseline: with a line ascent of 20 and a
            // run ascent of 12, the run's image starts 8 below the line's top.
            const FontMetrics::LineMetrics lm = metrics_->lineMetrics(r.style.size, r.style.bold);
            drawRun(r.text, r.style.size, r.style.bold, r.style.color,
                    {r.x, line.y + line.ascent - lm.ascent}, box, m, lut);
        }
    }
    if (field.type() == TextField::Type::Input && field.hasFocus()) {
        Rect caret = field.caretRect();
        // A caret without width would be an empty rectangle, which fillRect skips.
        caret.width = std::max(caret.width, 1.0);
        fillRect(caret, m, field.defaultTextFormat().color, ct);
    }
}

// --- primitives

void SoftwareRenderer::fillPolygons(const std::vector<std::vector<Point>>& device, FillRule rule,
                                    std::uint32_t rgb, double alpha, const ColorTransform& ct) {
    // All the polygons go into one rasteriser, so the fill rule works across them and overlaps are
    // painted once. That is what lets rings have holes and translucent borders have even corners.
    Rasterizer r(canvas_->width(), canvas_->height());
    for (const auto& poly : device) r.addPolygon(poly);
    canvas_->fill(r.spans(rule), ct.applyRgb(rgb), toAlpha255(ct.applyAlpha(alpha)));
}

void SoftwareRenderer::fillRect(const Rect& rect, const Matrix& m, std::uint32_t rgb,
                                const ColorTransform& ct) {
    if (rect.isEmpty()) return;
    fillPolygons({corners(rect, m)}, FillRule::NonZero, rgb, 1, ct);
}

namespace {

// The ellipse inscribed in `box`, in device space.
std::vector<Point> deviceEllipse(const Rect& box, const Matrix& m) {
    // Flattening takes the matrix but returns points still in the box's space, so they are
    // transformed here.
    std::vector<Point> out = GraphicsTessellator::flattenEllipse(box, m);
    for (Point& p : out) p = m.apply(p);
    return out;
}

}  // namespace

void SoftwareRenderer::fillBox(const Rect& box, bool round, const Matrix& m, std::uint32_t rgb,
                               const ColorTransform& ct) {
    if (!round) return fillRect(box, m, rgb, ct);
    if (box.isEmpty()) return;
    fillPolygons({deviceEllipse(box, m)}, FillRule::NonZero, rgb, 1, ct);
}

void SoftwareRenderer::strokeBoxInside(const Rect& box, bool round, const Matrix& m,
                                       std::uint32_t rgb, const ColorTransform& ct) {
    if (!round) return strokeRectInside(box, kBorder, m, rgb, ct);
    // Half the box is the most a border can take. A box 3 wide and 10 high gets 1.5 instead of 2,
    // leaving an inner width of 0.
    const double w = std::min({kBorder, box.width / 2, box.height / 2});
    if (w <= 0) return;
    // The ring between the ellipse and the one inset by the border's width.
    const Rect inner{box.x + w, box.y + w, box.width - 2 * w, box.height - 2 * w};
    std::vector<std::vector<Point>> ring{deviceEllipse(box, m)};
    // With no inner ellipse the ring is the full ellipse, so a tiny box is filled solid with the
    // border's colour.
    if (!inner.isEmpty()) ring.push_back(deviceEllipse(inner, m));
    // Even-odd leaves the middle open because it lies inside two outlines, whichever way round
    // they run.
    fillPolygons(ring, FillRule::EvenOdd, rgb, 1, ct);
}

void SoftwareRenderer::strokeRectInside(const Rect& r, double width, const Matrix& m,
                                        std::uint32_t rgb, const ColorTransform& ct) {
    // The side bands leave out the top and bottom ones. A 10 by 6 box with width 2 gives two 10 by
    // 2 bands and two 2 by 2 sides; when the width is capped at half the height, the sides shrink
    // to nothing.
    const double w = std::min({width, r.width / 2, r.height / 2});
    if (w <= 0) return;
    // Four bands inside the edge, drawn as one area so the corners are painted once.
    const std::vector<std::vector<Point>> bands{
        corners({r.x, r.y, r.width, w}, m), corners({r.x, r.bottom() - w, r.width, w}, m),
        corners({r.x, r.y + w, w, r.height - 2 * w}, m),
        corners({r.right() - w, r.y + w, w, r.height - 2 * w}, m)};
    fillPolygons(bands, FillRule::NonZero, rgb, 1, ct);
}

void SoftwareRenderer::drawRun(const std::string& text, int size, bool bold, std::uint32_t rgb,
                               Point at, const Rect& clip, const Matrix& m, const ColorLut& lut) {
    if (text.empty()) return;
    // The length is in UTF-8 bytes, not characters: 100 three-byte characters already count as
    // long.
    if (text.size() > kLongRunBytes) {
        // Only the characters around what can show are rasterised: the clip, cut to the
        // target's pixels seen in local space.
        const std::optional<Matrix> toLocal = m.inverted();
        // A matrix without an inverse flattens the text to a line or a point, which has no area to
        // show.
        if (!toLocal) return;
        // Under rotation these bounds are larger than the visible area, which costs a few extra
        // characters but loses none.
        const Rect target =
            toLocal->applyBounds({0, 0, double(canvas_->width()), double(canvas_->height())});
        const double left = std::max(clip.left(), target.left());
        const double right = std::min(clip.right(), target.right());
        if (right <= left) return;
        // False means that the part would be the whole run, which the code below then draws.
        if (drawRunPart(text, size, bold, rgb, at, left, right, clip, m, lut)) return;
    }
    // The reference points into the run cache or its single spare slot, so use it before calling
    // run again.
    const FontMetrics::Image& img = run(text, size, bold, rgb);
    if (img.width <= 0 || img.height <= 0) return;
    // The clip moved into the image's own coordinates: a clip at x 0 with the run at x 30 starts
    // at -30 in the image.
    const Rect source{clip.x - at.x, clip.y - at.y, clip.width, clip.height};
    canvas_->drawRgba(img.rgba.data(), img.width, img.height,
                      Matrix::translation(at.x, at.y).then(m), source, lut);
}

double SoftwareRenderer::leadOf(char32_t first, int size, bool bold) {
    // As the metrics measure a run's image: an ideographic space is an em of pen and no ink.
    static const std::string space = "\u3000";
    const std::string c = u32ToUtf8(std::u32string_view(&first, 1));
    // After the space, the character's ink to the left of its pen falls within the space and adds
    // no width. If the character alone measures 13, the space 12 and the pair 24, the lead is 13 -
    // (24 - 12) = 1.
    return metrics_->textWidth(c, size, bold) -
           (metrics_->textWidth(space + c, size, bold) - metrics_->textWidth(space, size, bold));
}

bool SoftwareRenderer::drawRunPart(const std::string& text, int size, bool bold, std::uint32_t rgb,
                                   Point at, double left, double right, const Rect& clip,
                                   const Matrix& m, const ColorLut& lut) {
    const std::u32string chars = utf8ToU32(text);
    // Nothing was decoded, so the caller draws the text as a whole.
    if (chars.empty()) return false;
    // Pens add up (no kerning); a glyph's ink stays within two ems of its pen.
    const double margin = 2.0 * FontMetrics::clampSize(size);
    const double lead = leadOf(chars[0], size, bold);
    constexpr std::size_t none = std::u32string::npos;
    std::size_t first = none, last = 0;
    double pen = at.x + lead, start = pen;
    // With advances of 10 from pen 0, a margin of 24 and a window of 100 to 150, the first
    // character kept is 7, whose end at 80 reaches 76. The walk stops once the pen passes 174, so
    // 17 is the last one kept.
    for (std::size_t i = 0; i < chars.size() && pen <= right + margin; ++i) {
        const double next = pen + metrics_->advance(chars[i], size, bold);
        if (next >= left - margin) {
            if (first == none) {
                first = i;
                start = pen;
            }
            last = i + 1;
        }
        pen = next;
    }
    if (first == none) return true;  // nothing of the run can show
    if (first == 0 && last == chars.size()) return false;
    const std::string part = u32ToUtf8(std::u32string_view(chars).substr(first, last - first));
    // The part's image has its own lead, from its own first character. Taking it off the pen's
    // position puts that character's pen where the full run would have it.
    const Point partAt{start - leadOf(chars[first], size, bold), at.y};
    const FontMetrics::Image& img = run(part, size, bold, rgb);
    // Still true: the part was handled, and false would make the caller render the entire run.
    if (img.width <= 0 || img.height <= 0) return true;
    const Rect source{clip.x - partAt.x, clip.y - partAt.y, clip.width, clip.height};
    canvas_->drawRgba(img.rgba.data(), img.width, img.height,
                      Matrix::translation(partAt.x, partAt.y).then(m), source, lut);
    return true;
}

void SoftwareRenderer::drawCaption(const std::string& text, int size, std::uint32_t rgb,
                                   const Rect& box, const Matrix& m, const ColorTransform& ct) {
    // In a box 100 wide the inner area is 96 and lines wrap at 94. Text starts at 4, so a full
    // line ends at 98, the inner area's right edge.
    const Rect inner{box.x + kBorder, box.y + kBorder, box.width - 2 * kBorder,
                     box.height - 2 * kBorder};
    if (text.empty() || inner.isEmpty()) return;
    // Logged before layout, so a caption counts as drawn even when little of it fits.
    drawn_.push_back(text);
    // Captions wrap at the box (a picture may carry a whole hint); what does not fit is cut.
    const auto& lines = captionLines(text, size, std::max(inner.width - kBorder, 1.0));
    const FontMetrics::LineMetrics lm = metrics_->lineMetrics(size, false);
    const ColorLut lut = ColorLut::from(ct);
    for (const TextLine& line : lines) {
        // A line that starts inside the area is drawn and cut by the clip; lines from the first
        // one starting below it are skipped.
        if (line.y >= inner.height) break;
        for (const TextLineRun& r : line.runs)
            drawRun(r.text, size, false, rgb,
                    {box.x + 2 * kBorder + r.x, box.y + kBorder + line.y + line.ascent - lm.ascent},
                    inner, m, lut);
    }
}

const std::vector<TextLine>& SoftwareRenderer::captionLines(const std::string& text, int size,
                                                            double width) {
    auto key = std::make_tuple(text, size, width);
    if (auto it = captions_.find(key); it != captions_.end()) return it->second;
    // The whole cache is dropped at the limit, so a returned reference holds only until the next
    // call. drawCaption can loop over the lines because drawRun does not touch this cache.
    if (captions_.size() >= kMaxCachedRuns) captions_.clear();
    TextFormat format;  // the colour is the run's, not the layout's
    format.size = size;
    TextDocument doc(format);
    doc.append(utf8ToU32(text), format.style());
    return captions_.emplace(std::move(key), TextLayout::layout(doc, {true, width}, *metrics_))
        .first->second;
}

const FontMetrics::Image& SoftwareRenderer::run(const std::string& text, int size, bool bold,
                                                std::uint32_t rgb) {
    // The colour is part of the key because it is rendered into the image: the same text in two
    // colours takes two entries.
    RunKey key{text, size, bold, rgb};
    if (auto it = runs_.find(key); it != runs_.end()) {
        // Splicing moves the node to the front without copying it, and the iterators held in the
        // index remain valid.
        runOrder_.splice(runOrder_.begin(), runOrder_, it->second);
        return it->second->image;
    }
    FontMetrics::Image image = metrics_->renderRun(text, size, bold, rgb);
    // The key is held twice: in the list and in the index.
    const std::size_t bytes = image.rgba.size() + 2 * (text.size() + sizeof(CachedRun));
    // An image over the limit would empty the cache and still not fit. It goes to the spare slot,
    // where the next oversized run replaces it.
    if (bytes > kRunCacheBytes) {
        uncachedRun_ = std::move(image);
        return uncachedRun_;
    }
    // Drops runs from the least recently used end. It is sure to make room, as the new entry alone
    // fits within the limit.
    while (runBytes_ + bytes > kRunCacheBytes && !runOrder_.empty()) {
        runBytes_ -= runOrder_.back().bytes;
        // The index entry goes before the list node, because the key used to find it lives in that
        // node.
        runs_.erase(runOrder_.back().key);
        runOrder_.pop_back();
    }
    // The key is copied here and moved into the index on the next line, so the order of these two
    // matters.
    runOrder_.push_front({key, std::move(image), bytes});
    runs_.emplace(std::move(key), runOrder_.begin());
    runBytes_ += bytes;
    return runOrder_.front().image;
}

}  // namespace rt::render
