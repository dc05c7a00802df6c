// A scripted play of the runtime's test scene gives the same trace on every run, equal to the
// golden file (ZEMDO_UPDATE_GOLDEN=1 rewrites it).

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
#include "runtime/core/Log.h"
#include "runtime/display/Clip.h"
#include "runtime/display/Stage.h"
#include "runtime/input/PointerEvent.h"
#include "runtime/library/Library.h"
#include "support/HeadlessPlay.h"

namespace {

namespace fs = std::filesystem;

using zemdo::test::readText;

// Answers null after reporting the error, so callers check the result before using it. A fatal
// ASSERT is not possible here, since it needs a function that returns void.
std::unique_ptr<rt::host::Host> makeHost(const fs::path& dataDir) {
    std::string error;
    auto host = zemdo::test::headlessHost(dataDir, error);
    EXPECT_TRUE(host) << error;
    return host;
}

// Wires the scene's objects to trace what the pointer and the timeline do.
void buildScene(rt::host::Host& host) {
    auto scene = std::dynamic_pointer_cast<rt::Clip>(host.library().instantiate("test.TestScene"));
    ASSERT_TRUE(scene);
    // The name makes the scene reachable from the stage, as in the path root/_blinker/_nothing
    // further down.
    scene->setName("root");
    host.stage()->addChild(scene);
    // Only the address is used, as the key the tracing listeners are registered under. Static
    // storage keeps that address valid after this function returns.
    static int key;
    auto traceEvents = [](const std::shared_ptr<rt::DisplayObject>& obj, const std::string& who) {
        for (auto type : {rt::PointerEventType::Press, rt::PointerEventType::Release,
                          rt::PointerEventType::Click, rt::PointerEventType::RollOver,
                          rt::PointerEventType::RollOut}) {
            // The name is captured by copy because the listener outlives this call.
            obj->addEventListener(type, &key, [who](rt::PointerEvent& e) {
                std::ostringstream s;
                s << who << " " << rt::pointerEventTypeName(e.type()) << " at " << e.localX() << ","
                  << e.localY();
                rt::trace(s.str());
            });
        }
    };
    auto ok = scene->child<rt::Clip>("_okBtn");
    traceEvents(ok, "okBtn");
    // The button holds this listener, so capturing a shared pointer to the button would make it
    // keep itself alive. The key is the host, apart from the tracing listener for the same event
    // type.
    ok->addEventListener(rt::PointerEventType::Press, &host, [w = std::weak_ptr(ok)](auto&) {
        if (auto b = w.lock()) b->gotoAndStop("down");
    });
    ok->addEventListener(rt::PointerEventType::Release, &host, [w = std::weak_ptr(ok)](auto&) {
        if (auto b = w.lock()) b->gotoAndStop("up");
    });
    traceEvents(scene->child<rt::Clip>("_face"), "face");
    traceEvents(scene->child<rt::DisplayObject>("_picture"), "picture");
    auto blinker = scene->child<rt::Clip>("_blinker");
    // Label and frame number go into the trace, so a timeline that drifts by a frame changes the
    // trace even when no pointer event does.
    blinker->addFrameScript(7, [w = std::weak_ptr(blinker)] {
        if (auto b = w.lock())
            rt::trace("blinker " + b->currentLabel() + " frame " +
                      std::to_string(b->currentFrame()));
    });
    // Suspending and resuming are written to the same trace as the input, which fixes their order
    // relative to it.
    host.lifecycle().deactivated.connect([] { rt::trace("scene paused"); });
    host.lifecycle().activated.connect([] { rt::trace("scene resumed"); });
}

// Builds a new host, driver and scene on each call, but leaves the data directory in place for the
// caller to remove. The second play therefore starts with the files the first one left.
std::string playOnce(const fs::path& dataDir) {
    auto host = makeHost(dataDir);
    if (!host) return {};
    rt::headless::HeadlessDriver driver(*host);
    buildScene(*host);
    auto parsed = rt::headless::PlayScript::parse(
        readText(fs::path(ZEMDO_SOURCE_DIR) / "tests/backend/scripts/test_scene.play"),
        "test_scene.play");
    EXPECT_TRUE(std::holds_alternative<rt::headless::PlayScript>(parsed));
    rt::headless::ScriptRunner runner(driver);
    auto err = runner.run(std::get<rt::headless::PlayScript>(parsed));
    EXPECT_FALSE(err) << err->describe();
    std::string out;
    // The last line gets its line break too, so the result compares as a text file that ends with
    // one.
    for (const auto& l : driver.traceLines()) out += l + "\n";
    return out;
}

TEST(TestScenePlay, TraceIsStableAndMatchesTheGolden) {
    // The process id keeps test runs that go on at the same time out of each other's data.
    fs::path data = fs::temp_directory_path() / ("zemdo-play-" + std::to_string(::getpid()));
    std::string first = playOnce(data);
    std::string second = playOnce(data);
    fs::remove_all(data);
    // playOnce answers an empty string when it gets no host. Two such answers would be equal, so
    // this check must come before the comparison.
    ASSERT_FALSE(first.empty());
    // Comparing the two plays first tells an unstable trace from one that is stable but differs
    // from the golden.
    EXPECT_EQ(first, second);
    zemdo::test::expectGolden(first, "test_scene.trace");
}

// A path that names nothing fails with its line and the first name not found, below the
// part of the path that was found.
struct MissCase {
    const char* name;
    const char* path;
    // The end of the expected message, after the quoted path.
    const char* why;
};

class PathThatNamesNothing : public ::testing::TestWithParam<MissCase> {};

TEST_P(PathThatNamesNothing, FailsWithItsLineAndTheNameNotFound) {
    const MissCase& c = GetParam();
    fs::path data = fs::temp_directory_path() /
                    ("zemdo-play-miss-" + std::string(c.name) + "-" + std::to_string(::getpid()));
    auto host = makeHost(data);
    ASSERT_TRUE(host);
    rt::headless::HeadlessDriver driver(*host);
    buildScene(*host);
    auto parsed =
        rt::headless::PlayScript::parse("wait 1\ntap " + std::string(c.path) + "\n", "miss.play");
    rt::headless::ScriptRunner runner(driver);
    auto err = runner.run(std::get<rt::headless::PlayScript>(parsed));
    // Removed before the assertions, since a failing ASSERT would leave the function and the
    // directory behind.
    fs::remove_all(data);
    ASSERT_TRUE(err);
    EXPECT_EQ(err->line, 2);
    EXPECT_EQ(err->describe(), "miss.play:2: tap: \"" + std::string(c.path) + "\": " + c.why);
}

// A path may start at a child of the scene or at the stage, as root/_blinker does. For
// _blinker/_lamp/_x/_y the message names _x, the first name not found, and quotes only
// _blinker/_lamp as the part that was.
INSTANTIATE_TEST_SUITE_P(
    Paths, PathThatNamesNothing,
    ::testing::Values(
        MissCase{"FirstName", "_nothing", "no child \"_nothing\" in the stage"},
        MissCase{"BelowTheRoot", "_face/_nothing", "no child \"_nothing\" in \"_face\""},
        MissCase{"TwoDown", "_cover/_in/_nothing", "no child \"_nothing\" in \"_cover/_in\""},
        MissCase{"FromTheStage", "root/_blinker/_nothing",
                 "no child \"_nothing\" in \"root/_blinker\""},
        MissCase{"BelowAPicture", "_picture/_x", "no child \"_x\" in \"_picture\""},
        MissCase{"BeforeTheLastName", "_blinker/_lamp/_x/_y",
                 "no child \"_x\" in \"_blinker/_lamp\""}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(TestScenePlay, UnmetConditionFailsAtItsBound) {
    fs::path data = fs::temp_directory_path() / ("zemdo-play-wait-" + std::to_string(::getpid()));
    auto host = makeHost(data);
    ASSERT_TRUE(host);
    rt::headless::HeadlessDriver driver(*host);
    buildScene(*host);
    // Nothing in the scene traces the word, so the wait runs to its bound of 5.
    auto parsed = rt::headless::PlayScript::parse("wait-until trace \"never\" 5\n", "w.play");
    rt::headless::ScriptRunner runner(driver);
    auto err = runner.run(std::get<rt::headless::PlayScript>(parsed));
    fs::remove_all(data);
    ASSERT_TRUE(err);
    // The driver's count equals the bound exactly: building the scene used no turn, and the
    // failing wait took none beyond its fifth.
    EXPECT_EQ(driver.turn(), 5u);
    EXPECT_NE(err->message.find("not seen after 5 ticks"), std::string::npos);
}

}  // namespace
