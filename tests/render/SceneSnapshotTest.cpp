/*
 * Renders a small scene in software to a 640 by 1270 buffer and checks the pixels and the PNG
 * files made from them. The fixture builds the scene and runs one tick before each test body, so
 * tests start from the same frame. They render its stage, then compare whole buffers, sample known
 * points or send the buffer through a PNG in a temporary folder. Teardown removes that folder and
 * resets the log sink.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "backend/render/PixelBuffer.h"
#include "backend/render/PngFile.h"
#include "backend/render/SoftwareRenderer.h"
#include "render/TestScene.h"
#include "runtime/core/EventLoop.h"
#include "runtime/core/Log.h"
#include "runtime/display/Container.h"
#include "runtime/display/FontMetrics.h"

namespace {

using rt::render::PixelBuffer;

constexpr std::uint32_t kSceneFill = 0xE8F0FF;
constexpr std::uint32_t kTitleColor = 0x203040;
constexpr int kMarginTop = 75;  // (1270 - 1120) / 2

// Binary mode keeps the bytes unchanged for comparison. A file that can't be opened reads as an
// empty string.
std::string slurp(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct SceneSnapshot : ::testing::Test {
    // A failed assertion here skips the test body but still runs TearDown, where remove_all
    // accepts a folder that was never created.
    void SetUp() override {
        ASSERT_TRUE(scene.errors.empty()) << ::testing::PrintToString(scene.errors);
        ASSERT_NE(scene.scene, nullptr);
        std::filesystem::create_directories(dir);
    }
    void TearDown() override {
        std::filesystem::remove_all(dir);
        // The fault test's sink refers to a local vector that is gone by now, so it is replaced
        // before the scene is destroyed.
        rt::setLogSink({});
    }

    // Declared before scene, which is built on it; members are destroyed in reverse, so the loop
    // outlives the scene.
    rt::EventLoop loop;
    rt::test::TestScene scene{loop, 640, 1270};
    // The process id keeps test processes running side by side out of each other's folder.
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("render_snapshot_" + std::to_string(::getpid()));
};

TEST_F(SceneSnapshot, RendersTheSameBytesTwiceWithRealGlyphs) {
    rt::render::SoftwareRenderer first, second;
    const PixelBuffer a = first.render(*scene.stage);
    const PixelBuffer b = second.render(*scene.stage);
    ASSERT_EQ(a.width, 640);
    ASSERT_EQ(a.height, 1270);
    EXPECT_TRUE(a == b);
    EXPECT_TRUE(first.render(*scene.stage) == a);  // and again from the run cache

    ASSERT_TRUE(rt::FontMetrics::shared().hasFont()) << "the fallback font is in use";
    EXPECT_FALSE(rt::FontMetrics::shared().resolvedFile().empty());

    // Real glyphs are blended at their edges, so besides ink the title's box holds many
    // in-between colours (fallback boxes have none).
    auto sceneClip = std::dynamic_pointer_cast<rt::Container>(scene.scene);
    ASSERT_NE(sceneClip, nullptr);
    auto title = sceneClip->getChildByName("_title");
    ASSERT_NE(title, nullptr);
    // Placed at its slot (0, 80) plus its box offset (0, 0), once.
    EXPECT_EQ(title->y(), 80);
    const rt::Rect box = scene.stage->displayMatrix().applyBounds(title->getBounds(nullptr));
    // The loops below read every row of this box, so it must lie inside the buffer.
    ASSERT_GE(box.y, 0);
    ASSERT_LE(box.bottom(), 1270);
    int ink = 0, blended = 0;
    for (int y = static_cast<int>(box.y); y < static_cast<int>(box.bottom()); ++y)
        for (int x = 0; x < 640; ++x) {
            const std::uint32_t c = a.rgbAt(x, y);
            // Columns run across the full width, so anything in these rows that isn't the scene's
            // fill counts as ink, not just the title.
            if (c == kSceneFill) continue;
            ++ink;
            blended += c != kTitleColor;
        }
    EXPECT_GT(ink, 1500);
    EXPECT_GT(blended, 200);
}

TEST_F(SceneSnapshot, ShowsTheSceneInTheDesignRectangleAndBlackMargins) {
    const PixelBuffer a = rt::render::SoftwareRenderer().render(*scene.stage);
    // The scene fills rows 75 to 1194, so rows 74 and 1195 are the margin rows touching it.
    // Checking right at the border catches a shift of one pixel.
    for (int x = 0; x < 640; x += 7) {
        EXPECT_EQ(a.rgbAt(x, kMarginTop - 1), 0u) << x;
        EXPECT_EQ(a.rgbAt(x, kMarginTop + 1120), 0u) << x;
    }
    EXPECT_EQ(a.rgbAt(30, kMarginTop + 700), kSceneFill);  // the cover hid itself on frame 1
    EXPECT_EQ(a.rgbAt(400, kMarginTop + 320), 0x88AA66u);  // the picture's placeholder fill
    EXPECT_EQ(a.rgbAt(220, kMarginTop + 200), 0x335522u);  // and its border
    EXPECT_EQ(a.rgbAt(400, kMarginTop + 920), 0x4477CCu);  // the button, up
}

TEST_F(SceneSnapshot, PngBytesAreStableAndReadBackToTheSamePixels) {
    const PixelBuffer a = rt::render::SoftwareRenderer().render(*scene.stage);
    ASSERT_TRUE(rt::render::writePng(dir / "a.png", a));
    ASSERT_TRUE(rt::render::writePng(dir / "b.png", a));
    const std::string bytes = slurp(dir / "a.png");
    EXPECT_EQ(bytes, slurp(dir / "b.png"));
    // A tIME chunk stores a modification time, which would make the bytes depend on when the file
    // was written.
    EXPECT_EQ(bytes.find("tIME"), std::string::npos);
    // The PNG signature starts with a non-text byte, so the letters begin at index 1.
    EXPECT_EQ(bytes.substr(1, 3), "PNG");
    EXPECT_TRUE(rt::render::readPng(dir / "a.png") == a);
}

TEST_F(SceneSnapshot, PngFaultsAreLoggedAndAnsweredFalse) {
    std::vector<std::string> lines;
    rt::setLogSink([&](rt::LogLevel, std::string_view t) { lines.emplace_back(t); });
    EXPECT_FALSE(rt::render::writePng(dir / "missing" / "x.png", PixelBuffer(4, 4)));
    EXPECT_FALSE(rt::render::writePng(dir / "empty.png", PixelBuffer()));
    EXPECT_FALSE(std::filesystem::exists(dir / "empty.png"));
    // The temporary stream closes at the end of this statement, so the text is on disk before
    // readPng opens it.
    std::ofstream(dir / "junk.png") << "not a png";
    EXPECT_EQ(rt::render::readPng(dir / "junk.png").width, 0);
    // One line is expected per fault: two failed writes and one failed read. This must stop the
    // test on a mismatch, since lines[0] is read next.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_NE(lines[0].find("missing"), std::string::npos);
}

}  // namespace
