// A scripted play of the helper showcase gives the same trace on every run, equal to the golden
// file (ZEMDO_UPDATE_GOLDEN=1 rewrites it), and a snapshot that shows the scene as played.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <variant>

#include "backend/headless/HeadlessDriver.h"
#include "backend/headless/PlayScript.h"
#include "backend/headless/ScriptRunner.h"
#include "backend/host/Host.h"
#include "backend/render/PngFile.h"
#include "backend/render/SoftwareRenderer.h"
#include "game/HelperShowcase.h"
#include "game/mc/FadeMC.h"
#include "runtime/library/Library.h"
#include "support/HeadlessPlay.h"

namespace zemdo::test {
namespace {

namespace fs = std::filesystem;

// What one run leaves behind: the trace lines joined with newlines, and the picture of the last
// snapshot the script asked for.
struct Played {
    std::string trace;
    rt::render::PixelBuffer snapshot;
};

// Builds a host, starts the showcase, plays the script and collects the result. A failed setup is
// recorded and answered with an empty Played; ASSERT cannot be used here, because it needs a
// function that returns void.
Played playOnce(const fs::path& dataDir) {
    std::string error;
    auto host = headlessHost(dataDir, error);
    EXPECT_TRUE(host) << error;
    if (!host) return {};
    rt::headless::HeadlessDriver driver(*host);
    // Registered before the scene starts, so that its overlay symbol can be built as a FadeMC.
    host->library().classes().registerClass<FadeMC>(FadeMC::SYMBOL);
    // Held in a local so that the scene outlives the script run.
    auto scene = HelperShowcase::start(host->platform());

    Played out;
    rt::render::SoftwareRenderer renderer;
    // Called for each snapshot in the script. The pixels go into the result for the checks, and a
    // PNG in the build folder lets a person look at them.
    rt::headless::ScriptRunner runner(driver, [&](const std::string& name) {
        renderer.render(*host->stage(), out.snapshot);
        rt::render::writePng(fs::path(ZEMDO_BINARY_DIR) / (name + ".png"), out.snapshot);
    });
    auto parsed = rt::headless::PlayScript::parse(
        readText(fs::path(ZEMDO_SOURCE_DIR) / "tests/game/helpers/scripts/helpers.play"),
        "helpers.play");
    EXPECT_TRUE(std::holds_alternative<rt::headless::PlayScript>(parsed));
    if (!std::holds_alternative<rt::headless::PlayScript>(parsed)) return {};
    auto err = runner.run(std::get<rt::headless::PlayScript>(parsed));
    EXPECT_FALSE(err) << err->describe();
    for (const auto& l : driver.traceLines()) out.trace += l + "\n";
    return out;
}

class HelperShowcasePlay : public ::testing::Test {
protected:
    // The process id in the name keeps test processes running side by side out of each other's
    // folder.
    fs::path data = fs::temp_directory_path() / ("zemdo-showcase-" + std::to_string(::getpid()));
    ~HelperShowcasePlay() override { fs::remove_all(data); }
};

// Both runs use the same data folder, so the second starts with whatever the first left there and
// must still give the same trace.
TEST_F(HelperShowcasePlay, TraceIsStableAndMatchesTheGolden) {
    const Played first = playOnce(data);
    const Played second = playOnce(data);
    // Two failed runs would both be empty and compare equal, so an empty trace ends the test
    // first.
    ASSERT_FALSE(first.trace.empty());
    EXPECT_EQ(first.trace, second.trace);
    EXPECT_EQ(first.snapshot, second.snapshot);
    expectGolden(first.trace, "helpers_showcase.trace");
}

// Probes single pixels at places where a wrong mask, scroll position or reel cell would change the
// colour.
TEST_F(HelperShowcasePlay, SnapshotShowsTheSceneAsPlayed) {
    const Played p = playOnce(data);
    const auto& s = p.snapshot;
    ASSERT_EQ(s.width, 640);
    ASSERT_EQ(s.height, 1120);
    const std::uint32_t background = 0xF4F0E8;
    EXPECT_EQ(s.rgbAt(300, 660), background) << "the list is cut at its window";
    EXPECT_NE(s.rgbAt(300, 500), background) << "rows show inside the window";
    // the pie: 35 % clockwise from twelve o'clock around (460, 920)
    EXPECT_EQ(s.rgbAt(503, 895), 0xE04060u);
    EXPECT_EQ(s.rgbAt(410, 920), background);
    EXPECT_EQ(s.rgbAt(118, 880), 0xD0FFFFu) << "the reel shows cell 5 in its window";
    EXPECT_EQ(s.rgbAt(118, 1000), background);
    bool inked = false;
    // Any pixel along the row will do, so the check does not depend on the exact shape of the
    // letters.
    for (int x = 44; x < 400 && !inked; ++x) inked = s.rgbAt(x, 700) != background;
    EXPECT_TRUE(inked) << "the written text";
}

}  // namespace
}  // namespace zemdo::test
