// The worked example of docs/screens.md, played through the real start-up: its trace equals
// the golden file (ZEMDO_UPDATE_GOLDEN=1 rewrites it), the snapshot shows the screen as played,
// and its art meets what its code asks.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "ExampleScene.h"
#include "game/system/SceneController.h"
#include "runtime/display/Stage.h"
#include "runtime/library/ArtRequests.h"
#include "runtime/library/Library.h"
#include "support/GamePlay.h"

namespace zemdo::test {
namespace {

namespace fs = std::filesystem;

const fs::path kHere = fs::path(ZEMDO_SOURCE_DIR) / "tests/game/screens";

// The example's art joins the package's, its classes the game's; right after start-up the
// change to the title screen is replaced by one to the example.
void useExample(GamePlay& play) {
    play.beforeStart = [](rt::host::Host& host) {
        auto report = host.library().loadFolder(kHere / "art");
        ASSERT_TRUE(report.ok()) << report.errors.front();
        ExampleScene::registerClasses(host.library().classes());
    };
    play.afterStart = [](Main& app) {
        app.sceneController->registScence(ExampleScene::cls());
        app.sceneController->toScene(ExampleScene::cls());
    };
}

// The example has no server: its lines and the run's, without the requests and their ends.
std::string withoutHttp(const std::string& trace) {
    std::istringstream in(trace);
    std::string line, out;
    while (std::getline(in, line))
        if (line.find(" http ") == std::string::npos) out += line + "\n";
    return out;
}

class ExampleScenePlay : public ::testing::Test {
protected:
    fs::path data = fs::temp_directory_path() / ("zemdo-example-" + std::to_string(::getpid()));
    ~ExampleScenePlay() override { fs::remove_all(data); }
};

TEST_F(ExampleScenePlay, TraceIsStableAndMatchesTheGolden) {
    std::string traces[2];
    for (std::string& t : traces) {
        fs::remove_all(data);
        GamePlay play(data);
        useExample(play);
        ASSERT_TRUE(play.run(kHere / "scripts/example.play")) << play.error << "\n" << play.trace;
        t = withoutHttp(play.trace);
    }
    EXPECT_EQ(traces[0], traces[1]);
    expectGolden(traces[0], "example_scene.trace");
}

TEST_F(ExampleScenePlay, SnapshotShowsTheOpenDialogOverTheScreen) {
    GamePlay play(data);
    useExample(play);
    ASSERT_TRUE(play.run(kHere / "scripts/example.play")) << play.error << "\n" << play.trace;
    const auto& shot = play.snapshots.at("open");
    const rt::Matrix toDevice = play.host->stage()->displayMatrix();
    auto centre = [&](const char* path) {
        std::string why;
        auto obj = rt::headless::ScriptRunner(*play.driver).resolve(path, why);
        EXPECT_TRUE(obj) << why;
        const rt::Rect b = toDevice.applyBounds(obj->getBounds(nullptr));
        return rt::Point{b.x + b.width / 2, b.y + b.height / 2};
    };
    auto colourAt = [&](rt::Point p) {
        return shot.rgbAt(static_cast<int>(p.x), static_cast<int>(p.y));
    };
    // The panel over the screen; the close button on it.
    const rt::Point panel = centre("ExampleScene/_examplePop/_dialogMC");
    EXPECT_EQ(colourAt({panel.x - 150, panel.y - 150}), 0xFFFFFFu);
    EXPECT_EQ(colourAt(centre("ExampleScene/_examplePop/_dialogMC/_closeBtn")) & 0xF0F0F0,
              0xA04040u & 0xF0F0F0);
    // The invisible tap area is not drawn: the screen's fill shows there.
    const rt::Point area = centre("ExampleScene/_tapArea");
    EXPECT_EQ(colourAt({area.x - 250, area.y}), 0xF0F4E8u);
    // The dial, turned by 90° about its centre, still covers the square around (320, 800).
    const rt::Point dial = toDevice.apply({320 + 50, 800 + 50});
    EXPECT_EQ(colourAt(dial), 0xC08040u);
}

TEST(ExampleArt, MeetsWhatTheExampleAsks) {
    rt::Library library;
    ASSERT_TRUE(library.loadFolder(kHere / "art").ok());
    ExampleScene::registerClasses(library.classes());
    library.classes().registerClass<ExampleScene>(ExampleScene::SYMBOL);
    rt::ArtRequests wanted;
    ExampleScene::requestArt(wanted);
    EXPECT_EQ(library.checkRequested(wanted.entries()), std::vector<std::string>{});
}

}  // namespace
}  // namespace zemdo::test
