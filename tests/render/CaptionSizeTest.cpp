// A look's caption size from the manifest: the caption's glyphs stand as tall as the size asks,
// on clips and on pictures, and a look without one draws exactly as one at the renderer's own.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "backend/render/PixelBuffer.h"
#include "backend/render/SoftwareRenderer.h"
#include "runtime/core/EventLoop.h"
#include "runtime/display/Bitmap.h"
#include "runtime/display/Stage.h"
#include "runtime/library/Library.h"

namespace {

using rt::render::PixelBuffer;
using rt::render::SoftwareRenderer;

constexpr std::uint32_t kFill = 0xFFFFFF, kBorder = 0x808080;

// One symbol of the kind with a 300 x 120 look whose caption is "田田田" in `size` pixels
// (0: no size given).
std::string manifest(const char* kind, int size) {
    std::string look = R"("fill": "#ffffff", "border": "#808080", "caption": "田田田")";
    if (size > 0) look += R"(, "captionSize": )" + std::to_string(size);
    return std::string(R"({"symbols": [{"name": "x.Label", "kind": ")") + kind +
           R"(", "width": 300, "height": 120, "look": {)" + look + "}}]}";
}

struct Drawn {
    PixelBuffer pixels;
    int inkTop = -1, inkBottom = -1;  // rows with caption ink, inclusive; -1 for none
};

Drawn drawLabel(const char* kind, int size) {
    auto lib = std::make_shared<rt::Library>();
    const auto report = lib->loadTexts({{"label.json", manifest(kind, size)}});
    EXPECT_TRUE(report.ok()) << ::testing::PrintToString(report.errors);
    rt::setSymbolResolver(lib);
    rt::EventLoop loop;
    auto stage = std::make_shared<rt::Stage>(loop);
    stage->setStageSize(320, 140);
    stage->setDisplaySize(320, 140);
    auto label = lib->instantiate("x.Label");
    EXPECT_TRUE(label);
    if (label) stage->addChild(label);
    SoftwareRenderer renderer;
    Drawn d{renderer.render(*stage)};
    rt::setSymbolResolver(nullptr);
    for (int y = 0; y < d.pixels.height; ++y)
        for (int x = 0; x < d.pixels.width; ++x) {
            const std::uint32_t c = d.pixels.rgbAt(x, y);
            if (c == kFill || c == kBorder || c == 0) continue;
            if (d.inkTop < 0) d.inkTop = y;
            d.inkBottom = y;
        }
    return d;
}

struct Case {
    const char* name;
    const char* kind;
    int size;       // given in the look; 0 for none
    int drawnSize;  // the size the glyphs must show
};

class CaptionSize : public ::testing::TestWithParam<Case> {};

TEST_P(CaptionSize, GlyphsStandAsTallAsTheSize) {
    const Case& c = GetParam();
    const Drawn d = drawLabel(c.kind, c.size);
    ASSERT_GE(d.inkTop, 0) << "no caption drawn";
    const int height = d.inkBottom - d.inkTop + 1;
    // A kanji's ink fills most of its em and never more.
    EXPECT_GE(height, c.drawnSize * 3 / 4) << height;
    EXPECT_LE(height, c.drawnSize) << height;
}

INSTANTIATE_TEST_SUITE_P(
    Look, CaptionSize,
    ::testing::Values(Case{"ClipWithoutASize", "clip", 0, SoftwareRenderer::kCaptionSize},
                      Case{"ClipAt20", "clip", 20, 20}, Case{"ClipAt40", "clip", 40, 40},
                      Case{"PictureWithoutASize", "picture", 0, SoftwareRenderer::kCaptionSize},
                      Case{"PictureAt20", "picture", 20, 20},
                      Case{"PictureAt40", "picture", 40, 40}),
    [](const ::testing::TestParamInfo<Case>& i) { return std::string(i.param.name); });

TEST(CaptionSizeDefault, ALookWithoutASizeDrawsAsOneAtTheRenderersOwn) {
    for (const char* kind : {"clip", "picture"}) {
        const Drawn none = drawLabel(kind, 0);
        const Drawn own = drawLabel(kind, SoftwareRenderer::kCaptionSize);
        EXPECT_TRUE(none.pixels == own.pixels) << kind;
        EXPECT_FALSE(none.pixels == drawLabel(kind, 20).pixels) << kind;
    }
}

}  // namespace
