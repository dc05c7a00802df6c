// The judge stand, the vote result with its pie charts, the result dialog and the hint dialog,
// played headless on the test stage and, at each snapshot, shown in a desktop window on a
// private X server: the window's pixels equal the headless render and its golden.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "StagePlay.h"
#include "backend/headless/HeadlessDriver.h"
#include "backend/headless/PlayScript.h"
#include "backend/headless/ScriptRunner.h"
#include "backend/host/Host.h"
#include "backend/render/PngFile.h"
#include "backend/render/SoftwareRenderer.h"
#include "backend/sdl/DesktopBackend.h"
#include "runtime/core/EventLoop.h"
#include "runtime/core/Lifecycle.h"
#include "runtime/display/Stage.h"
#include "sdl/Xvfb.h"

// The session bus connection SDL opens is never given back by the bus library.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\n";
}

namespace zemdo::test {
namespace {

namespace fs = std::filesystem;

struct WindowCase {
    const char* name;
    const char* script;
    std::vector<std::string> snapshots;  // each also a golden in tests/golden/play
};

void PrintTo(const WindowCase& c, std::ostream* os) {
    *os << c.name;
}

struct Shown {
    rt::render::PixelBuffer headless, window;
    double scale = 0;
};

class WindowSnapshots : public ::testing::TestWithParam<WindowCase> {
public:
    static void SetUpTestSuite() { server_.start(); }
    static void TearDownTestSuite() { server_.stop(); }

protected:
    void SetUp() override {
        if (!server_.installed())
            GTEST_SKIP() << "Xvfb is not installed: no X server can be started";
        ASSERT_TRUE(server_.error().empty()) << server_.error();
    }

    static inline SuiteXvfb server_;
};

std::string readText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

TEST_P(WindowSnapshots, TheWindowDrawsTheHeadlessPixels) {
    const WindowCase& c = GetParam();
    std::map<std::string, Shown> shown;
    std::string error;
    StagePlay play;
    play.seedPlayed();
    const StagePlayed out = play.run([&](rt::headless::HeadlessDriver& driver, Main&, GameScene&) {
        auto stage = driver.host().stage();
        rt::headless::ScriptRunner runner(driver, [&](const std::string& name) {
            Shown& s = shown[name];
            rt::render::SoftwareRenderer().render(*stage, s.headless);
            // A window opened on the running stage for this one frame; the play goes on
            // headless once it is closed.
            rt::Lifecycle lifecycle(*rt::EventLoop::current());
            rt::sdl::DesktopBackend window(*rt::EventLoop::current(), stage, lifecycle, nullptr);
            std::string why;
            if (!window.open(why)) {
                error = "no window: " + why;
                return;
            }
            s.scale = window.scale();
            s.window = window.readWindow();
        });
        const std::string file = "tests/game/play/scripts/" + std::string(c.script);
        auto parsed =
            rt::headless::PlayScript::parse(readText(fs::path(ZEMDO_SOURCE_DIR) / file), file);
        if (auto* e = std::get_if<rt::headless::ScriptError>(&parsed))
            error = e->describe();
        else if (auto err = runner.run(std::get<rt::headless::PlayScript>(parsed)))
            error = err->describe();
    });
    ASSERT_EQ(out.error, "");
    ASSERT_EQ(error, "");
    for (const std::string& name : c.snapshots) {
        ASSERT_TRUE(shown.contains(name)) << name;
        const Shown& s = shown[name];
        ASSERT_EQ(s.scale, 1) << "the window shows the stage 1:1 on the test server";
        const auto golden =
            rt::render::readPng(fs::path(ZEMDO_SOURCE_DIR) / "tests/golden/play" / (name + ".png"));
        ASSERT_EQ(s.window.width, golden.width) << name;
        ASSERT_EQ(s.window.height, golden.height) << name;
        EXPECT_TRUE(s.window == s.headless) << name << ": the window differs from the render";
        EXPECT_TRUE(s.window == golden) << name << ": the window differs from its golden";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Plays, WindowSnapshots,
    ::testing::Values(
        WindowCase{"Verdict",
                   "verdict_stage.play",
                   {"verdict_judge_stand", "verdict_vote_offer", "verdict_result"}},
        WindowCase{"Hint", "hint_dialog.play", {"hint_locked", "hint_page", "hint_answer_offer"}}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace zemdo::test
