// Native web views lie above the stage; the renderer draws a placeholder at each one that shows.

#include <gtest/gtest.h>

#include <memory>

#include "backend/render/PixelBuffer.h"
#include "backend/render/SoftwareRenderer.h"
#include "runtime/core/EventLoop.h"
#include "runtime/display/Shape.h"
#include "runtime/display/Stage.h"
#include "runtime/native/DesktopWebViewService.h"

namespace {

using rt::render::SoftwareRenderer;

// Viewport coordinates in these tests can be read straight off as pixels, because the constructor
// gives the stage and its display the same 200 by 200 size. The green shape fills all of it, so a
// pixel that is not 0x00FF00 can only come from a placeholder.
struct WebViewPlaceholder : ::testing::Test {
    WebViewPlaceholder() {
        stage->setStageSize(200, 200);
        stage->setDisplaySize(200, 200);
        // A stage child under the view: the view covers it.
        auto s = std::make_shared<rt::Shape>();
        s->graphics().beginFill(0x00FF00);
        s->graphics().drawRect(0, 0, 200, 200);
        s->graphics().endFill();
        stage->addChild(s);
        renderer.setWebViews(&service);
    }
    // The loop is declared first because the stage and the service are built from it; members are
    // destroyed in reverse, so it also goes last.
    rt::EventLoop loop;
    std::shared_ptr<rt::Stage> stage = std::make_shared<rt::Stage>(loop);
    rt::DesktopWebViewService service{loop};
    SoftwareRenderer renderer;
};

TEST_F(WebViewPlaceholder, ShownViewIsDrawnAtItsViewportAboveTheStage) {
    auto view = service.create({20, 40, 120, 80});
    ASSERT_TRUE(view);
    auto b = renderer.render(*stage);
    // The viewport is x, y, width, height: 20 + 120 gives 140 and 40 + 80 gives 120, both
    // exclusive. Pixel (20, 40) is its first corner and must carry the border colour, while (19,
    // 40) is one pixel outside.
    EXPECT_EQ(b.rgbAt(20, 40), SoftwareRenderer::kWebViewBorder);
    EXPECT_EQ(b.rgbAt(130, 110), SoftwareRenderer::kWebViewFill) << "inside, off the caption";
    EXPECT_EQ(b.rgbAt(19, 40), 0x00FF00u);
    EXPECT_EQ(b.rgbAt(140, 120), 0x00FF00u) << "the viewport ends at 140, 120";
}

struct HiddenCase {
    const char* name;
    // Takes a live view and puts it in the state under test.
    void (*hide)(rt::WebView&);
};

class WebViewHidden : public WebViewPlaceholder,
                      public ::testing::WithParamInterface<HiddenCase> {};

TEST_P(WebViewHidden, DrawsNothing) {
    auto view = service.create({20, 40, 120, 80});
    GetParam().hide(*view);
    auto b = renderer.render(*stage);
    // A step of 5 pixels is far smaller than the 120 by 80 view, so a placeholder drawn at the
    // created viewport could not slip between the samples.
    for (int y = 0; y < b.height; y += 5)
        for (int x = 0; x < b.width; x += 5) ASSERT_EQ(b.rgbAt(x, y), 0x00FF00u) << x << "," << y;
}

INSTANTIATE_TEST_SUITE_P(
    Rows, WebViewHidden,
    ::testing::Values(HiddenCase{"Parked",
                                 [](rt::WebView& v) {
                                     // Still flagged visible, but its rows run from -2000 to
                                     // -1920, all above the stage.
                                     v.setViewport({20, -2000, 120, 80});
                                 }},
                      HiddenCase{"Invisible", [](rt::WebView& v) { v.setVisible(false); }},
                      HiddenCase{"Disposed", [](rt::WebView& v) { v.dispose(); }}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(WebViewPlaceholder, ViewsOfAnEndedServiceAreGone) {
    // The handle is held through the render, so the view must vanish because its service ended and
    // not because its owner let go.
    auto view = service.create({0, 0, 200, 200});
    service.dispose();
    EXPECT_EQ(renderer.render(*stage).rgbAt(100, 100), 0x00FF00u);
}

}  // namespace
