// A scripted play of the ad showcase in the real game on the desktop profile, against the fake
// API server: the same trace on every run, equal to the golden, and snapshots in which the
// dummy ads are drawn where they stand.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <variant>

#include "backend/headless/HeadlessDriver.h"
#include "backend/headless/PlayScript.h"
#include "backend/headless/ScriptRunner.h"
#include "backend/host/Host.h"
#include "backend/render/PngFile.h"
#include "backend/render/SoftwareRenderer.h"
#include "game/AdShowcase.h"
#include "game/GameEntry.h"
#include "game/Main.h"
#include "game/system/MySqlLite.h"
#include "game/tamblet/utility/Device.h"
#include "runtime/device/Settings.h"
#include "runtime/display/Stage.h"
#include "support/FakeServer.h"
#include "support/HeadlessPlay.h"
#include "support/TestCertificates.h"

namespace zemdo::test {
namespace {

namespace fs = std::filesystem;

struct Snapshot {
    std::string name;
    rt::render::PixelBuffer pixels;
};

struct Played {
    std::string trace;
    std::vector<Snapshot> snapshots;
};

std::uint32_t rgb(const rt::render::PixelBuffer& p, int x, int y) {
    return p.rgbAt(x, y);
}

Played playOnce(const fs::path& dataDir) {
    Played out;
    const auto& certs = TestCertificates::shared();
    FakeServer server(certs.server().certPath, certs.server().keyPath);
    server.reply("/api_v1/get_max.php",
                 {200, "max_in_and=INTER&max_re_and=REWARD&max_ban_and=BANNER&max_rec_and=MREC"});
    server.start();
    const std::string host = "127.0.0.1:" + std::to_string(server.port());

    rt::Settings::Inputs in;
    in.overrides = {std::string("package_dir=") + ZEMDO_BINARY_DIR + "/package",
                    "data_dir=" + dataDir.string(), "api_host=" + host, "push_host=" + host,
                    "ca_bundle=" + certs.caPath()};
    in.environment = [](const std::string&) { return std::optional<std::string>(); };
    std::string error;
    auto settings = rt::Settings::load(in, error);
    EXPECT_TRUE(settings) << error;
    if (!settings) return out;
    auto h = rt::host::Host::create(*settings, rt::host::HostOptions{}, error);
    EXPECT_TRUE(h) << error;
    if (!h) return out;
    MySqlLite::forgetAll();
    Device::forget();
    {
        // Headless, each reply lands on the turn after its request (HTTP lockstep).
        rt::headless::HeadlessDriver driver(*h);
        auto app = startGame(h->platform());
        AdShowcase::start(*app);
        auto parsed = rt::headless::PlayScript::parse(
            readText(fs::path(ZEMDO_SOURCE_DIR) / "tests/game/ads/scripts/ads_showcase.play"),
            "ads_showcase.play");
        EXPECT_TRUE(std::holds_alternative<rt::headless::PlayScript>(parsed));
        if (!std::holds_alternative<rt::headless::PlayScript>(parsed)) return out;
        rt::render::SoftwareRenderer renderer;
        const fs::path shots = fs::path(ZEMDO_BINARY_DIR) / "snapshots";
        fs::create_directories(shots);
        rt::headless::ScriptRunner runner(driver, [&](const std::string& name) {
            Snapshot s{name, renderer.render(*h->stage())};
            rt::render::writePng(shots / (name + ".png"), s.pixels);
            out.snapshots.push_back(std::move(s));
        });
        auto err = runner.run(std::get<rt::headless::PlayScript>(parsed));
        EXPECT_FALSE(err) << err->describe();
        for (const auto& l : driver.traceLines()) out.trace += l + "\n";
        h->stage()->removeChildren();
    }
    MySqlLite::forgetAll();
    Device::forget();
    server.stop();
    // The server's port differs from run to run.
    for (std::size_t at; (at = out.trace.find(host)) != std::string::npos;)
        out.trace.replace(at, host.size(), "api.test");
    return out;
}

TEST(AdShowcasePlay, TraceIsStableAndTheDummyAdsAreDrawn) {
    const fs::path data = fs::temp_directory_path() / ("zemdo-ads-" + std::to_string(::getpid()));
    Played first = playOnce(data / "1");
    Played second = playOnce(data / "2");
    fs::remove_all(data);
    ASSERT_FALSE(first.trace.empty());
    EXPECT_EQ(first.trace, second.trace);
    expectGolden(first.trace, "ads_showcase.trace");

    std::map<std::string, const rt::render::PixelBuffer*> shot;
    for (const auto& s : first.snapshots) shot[s.name] = &s.pixels;
    ASSERT_EQ(shot.size(), 5u);
    for (const auto& [name, p] : shot) ASSERT_GT(p->width, 0) << name;
    // The banner's inner face at the bottom of the stage (its look 1 leaves the corners clear).
    const auto& footer = *shot["ads-footer"];
    const int w = footer.width;
    const int h = footer.height;
    EXPECT_EQ(rgb(footer, w / 2, h - 60), 0x2E6BD1u);
    // The dummy video covers the game.
    EXPECT_NE(rgb(*shot["ads-rewarded-video"], w / 2, h / 4), rgb(footer, w / 2, h / 4));
    EXPECT_NE(rgb(*shot["ads-interstitial"], w / 2, h / 4), rgb(footer, w / 2, h / 4));
    // The rectangle darkens its slot; the idle interstitial's look covers the screen.
    EXPECT_NE(rgb(*shot["ads-rectangle"], w / 2, h * 600 / 1120),
              rgb(footer, w / 2, h * 600 / 1120));
    EXPECT_NE(rgb(*shot["ads-idle-interstitial"], 10, 10), rgb(footer, 10, 10));
}

}  // namespace
}  // namespace zemdo::test
