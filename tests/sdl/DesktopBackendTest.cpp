/*
 * Checks the SDL desktop backend: first its scale rule and its display check, which need no
 * server, then a real window on a private X server. The window tests build a test scene, a pointer
 * dispatcher and the backend around one event loop. Input is pushed into SDL's own queue and time
 * is moved by hand, so nothing happens until backend->turn() takes the events and runs the ticks
 * that are due. The effects are then read from the loop's tick count, lifecycle signals, pointer
 * listeners, the focused text field and screenshots.
 */
#include <gtest/gtest.h>

#include <SDL.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "backend/render/PngFile.h"
#include "backend/render/SoftwareRenderer.h"
#include "backend/sdl/DesktopBackend.h"
#include "render/TestScene.h"
#include "runtime/core/EventLoop.h"
#include "runtime/core/Lifecycle.h"
#include "runtime/core/TimeSource.h"
#include "runtime/display/Clip.h"
#include "runtime/display/TextField.h"
#include "runtime/input/PointerDispatcher.h"
#include "runtime/input/PointerEvent.h"
#include "sdl/Xvfb.h"

extern char** environ;

// The session bus connection SDL opens is never given back by the bus library.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\n";
}

namespace {

using rt::sdl::DesktopBackend;
using zemdo::test::SuiteXvfb;

// --- fit scale (no display needed)

struct FitCase {
    const char* name;
    // The display's size, then the bounds it has to fit into; zero bounds stand for unknown ones.
    double w, h, bw, bh;
    double expected;
};

// GoogleTest finds this by argument lookup and prints the row's name in a failure instead of the
// struct's raw bytes.
void PrintTo(const FitCase& c, std::ostream* os) {
    *os << c.name;
}

class FitScale : public ::testing::TestWithParam<FitCase> {};

TEST_P(FitScale, WholeNumbersWhenTheDisplayFitsElseTheLargestFraction) {
    const FitCase& c = GetParam();
    EXPECT_DOUBLE_EQ(DesktopBackend::fitScale(c.w, c.h, c.bw, c.bh), c.expected);
}

// The smaller of bw/w and bh/h decides. 960/640 and 1680/1120 are both 1.5, which is rounded down
// to 1; 1500/640 is 2.34 and 2300/1120 is 2.05, which gives 2. Below 1 the fraction is kept as it
// is: 635/1270 gives 0.5 although the width has room for 2.7.
INSTANTIATE_TEST_SUITE_P(
    Window, FitScale,
    ::testing::Values(FitCase{"RoomForOneAndAHalfGivesOne", 640, 1120, 960, 1680, 1},
                      FitCase{"RoomForTwiceGivesTwo", 640, 1120, 1500, 2300, 2},
                      FitCase{"TooShortScalesDownByHeight", 640, 1270, 1728, 635, 0.5},
                      FitCase{"TooNarrowScalesDownByWidth", 640, 1120, 480, 2000, 0.75},
                      FitCase{"UnknownBoundsKeepOne", 640, 1120, 0, 0, 1}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(DisplayAvailable, IsFalseWithoutADisplayVariable) {
    const char* names[] = {"DISPLAY", "WAYLAND_DISPLAY"};
    std::vector<std::optional<std::string>> saved;
    for (const char* n : names) {
        const char* v = std::getenv(n);
        // The value is copied because the pointer from getenv need not outlive the unsetenv that
        // follows.
        saved.push_back(v ? std::optional<std::string>(v) : std::nullopt);
        ::unsetenv(n);
    }
    std::string why;
    // EXPECT rather than ASSERT, so that a failed check still reaches the loop that puts the
    // variables back for later tests.
    EXPECT_FALSE(DesktopBackend::displayAvailable(&why));
    EXPECT_NE(why.find("DISPLAY"), std::string::npos) << why;
    for (std::size_t i = 0; i < saved.size(); ++i)
        if (saved[i]) ::setenv(names[i], saved[i]->c_str(), 1);
}

// The test scene in a window on the private server, on a virtual clock the test moves.
class DesktopWindow : public ::testing::Test {
public:
    // Runs once per suite, and DesktopLifecycle inherits it together with the same server_, so the
    // server has to bear being started again after a stop.
    static void SetUpTestSuite() { server_.start(); }
    static void TearDownTestSuite() { server_.stop(); }

protected:
    void SetUp() override {
        // A machine without Xvfb skips the tests, but an installed server that did not start fails
        // them. TearDown runs after a skip too, with the three pointers still null.
        if (!server_.installed()) GTEST_SKIP() << "Xvfb is not installed";
        ASSERT_TRUE(server_.error().empty()) << server_.error();
    }
    // The backend was given the raw dispatcher pointer and the stage, and the dispatcher was given
    // the stage, so they go in the reverse of the order in which open() made them.
    void TearDown() override {
        backend.reset();
        pointer.reset();
        scene.reset();
        std::filesystem::remove_all(shots);
    }

    // Builds the scene and opens the window on a display of 640 x displayH.
    void open(double displayH = 1120) {
        scene = std::make_unique<rt::test::TestScene>(loop, 640, displayH);
        ASSERT_TRUE(scene->errors.empty()) << ::testing::PrintToString(scene->errors);
        pointer = std::make_unique<rt::PointerDispatcher>(loop, scene->stage);
        rt::sdl::DesktopOptions options;
        options.screenshotDir = shots;
        backend =
            std::make_unique<DesktopBackend>(loop, scene->stage, lifecycle, pointer.get(), options);
        std::string error;
        ASSERT_TRUE(backend->open(error)) << error;
        // Let the server's own first events (map, expose, focus) pass.
        for (int i = 0; i < 5; ++i) backend->turn(0);
    }
    // Moves the clock only; the ticks and timers that come due run in the next backend->turn().
    void advance(double ms) { clock->set(clock->nowMs() + ms); }
    // Takes the event by value to stamp it, and SDL_PushEvent copies it into the queue, so callers
    // can pass temporaries. A result of 1 means queued; 0 would mean that an event filter dropped
    // it.
    void push(SDL_Event e) {
        e.common.timestamp = SDL_GetTicks();
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }
    static SDL_Event key(SDL_Keycode k) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.state = SDL_PRESSED;
        e.key.keysym.sym = k;
        return e;
    }
    // Needs open() first, as the window's ID is part of the event.
    SDL_Event windowEvent(SDL_WindowEventID id) const {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = static_cast<Uint8>(id);
        e.window.windowID = SDL_GetWindowID(backend->window());
        return e;
    }
    // x and y are window pixels, not stage coordinates; the pressed state follows from the event
    // type.
    static SDL_Event button(Uint32 type, Uint8 which, int x, int y) {
        SDL_Event e{};
        e.type = type;
        e.button.button = which;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.x = x;
        e.button.y = y;
        return e;
    }

    static inline SuiteXvfb server_;

    // Must stay declared before loop: members are initialised in order, and loop's initialiser
    // sets this pointer. Declared after it, the pointer would be reset to null. The loop takes
    // ownership of the clock, and this is only a view of it.
    rt::VirtualTime* clock = nullptr;
    rt::EventLoop loop{[this] {
        auto t = std::make_unique<rt::VirtualTime>();
        clock = t.get();
        return t;
    }()};
    rt::Lifecycle lifecycle{loop};
    std::unique_ptr<rt::test::TestScene> scene;
    std::unique_ptr<rt::PointerDispatcher> pointer;
    std::unique_ptr<DesktopBackend> backend;
    // The process ID keeps test processes that run side by side out of each other's folder.
    std::filesystem::path shots =
        std::filesystem::temp_directory_path() / ("desktop_shots_" + std::to_string(::getpid()));
};

TEST_F(DesktopWindow, DisplayIsAvailableOnTheServer) {
    std::string why;
    EXPECT_TRUE(DesktopBackend::displayAvailable(&why)) << why;
}

TEST_F(DesktopWindow, ShowsTheSceneAndScreenshotsMatchTheHeadlessRender) {
    open();
    // 90% of 1500 is 1350 rows: 1120 fits once, while twice that, 2240, does not.
    ASSERT_DOUBLE_EQ(backend->scale(), 1);  // 1120 fits in 90% of the 1500-pixel screen
    int w = 0, h = 0;
    SDL_GetWindowSize(backend->window(), &w, &h);
    EXPECT_EQ(w, 640);
    EXPECT_EQ(h, 1120);

    const auto ticks = loop.tickCount();
    // One interval per turn gives one tick per turn, which stays below the catch-up limit.
    for (int i = 0; i < 3; ++i) {
        advance(loop.tickIntervalMs());
        backend->turn(0);
    }
    EXPECT_EQ(loop.tickCount(), ticks + 3);

    push(key(SDLK_F12));
    backend->turn(0);
    const auto first = backend->lastScreenshot();
    ASSERT_FALSE(first.empty());
    ASSERT_TRUE(std::filesystem::exists(first));
    // The clock has not moved since the screenshot, so no tick has changed the scene and the two
    // renders can be compared pixel by pixel. The same holds for the second screenshot below.
    const rt::render::PixelBuffer headless = rt::render::SoftwareRenderer().render(*scene->stage);
    EXPECT_TRUE(rt::render::readPng(first) == headless);
    EXPECT_EQ(headless.rgbAt(400, 920), 0x4477CCu);  // the scene, not an empty frame

    // The window shows the same pixels: 1:1, the texture in the buffer's byte order.
    EXPECT_TRUE(backend->readWindow() == headless);

    push(key(SDLK_p));
    backend->turn(0);
    // A new path shows that P wrote a file of its own and that the first one is not being read
    // again.
    ASSERT_NE(backend->lastScreenshot(), first);
    EXPECT_TRUE(rt::render::readPng(backend->lastScreenshot()) == headless);
}

TEST_F(DesktopWindow, CatchUpIsCappedAndTheBacklogDropped) {
    open();
    const double tick = loop.tickIntervalMs();
    auto ticks = loop.tickCount();
    // 10.5 ticks are due. The first turn runs 4 and drops the other 6 whole ones, so the second
    // turn adds none; only the half tick stays. Half a tick more then completes one, for 5 in all.
    // Were the half dropped as well, the last turn would run nothing.
    advance(tick * 10 + tick / 2);
    backend->turn(0);
    EXPECT_EQ(loop.tickCount(), ticks + 4);
    backend->turn(0);
    EXPECT_EQ(loop.tickCount(), ticks + 4);
    advance(tick / 2);  // the half tick kept from the backlog plus this one
    backend->turn(0);
    EXPECT_EQ(loop.tickCount(), ticks + 5);
}

TEST_F(DesktopWindow, FrameRateZeroRunsNoTicksButTimersAndEvents) {
    open();
    loop.setFrameRate(0);
    const auto ticks = loop.tickCount();
    bool fired = false;
    // Due at 500 ms, so the single jump of 1000 ms below passes it although no tick runs.
    loop.schedule(500, [&] { fired = true; });
    int deactivated = 0;
    lifecycle.deactivated.connect([&] { ++deactivated; });
    push(windowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
    advance(1000);
    backend->turn(0);
    EXPECT_EQ(loop.tickCount(), ticks);
    EXPECT_TRUE(fired);
    EXPECT_EQ(deactivated, 1);
}

struct LifecycleCase {
    const char* name;
    // A function, not a ready event, because the window and its ID exist only once the test has
    // called open().
    std::function<SDL_Event(SDL_Window*)> event;
    bool activated, deactivated, exiting;
};

void PrintTo(const LifecycleCase& c, std::ostream* os) {
    *os << c.name;
}

class DesktopLifecycle : public DesktopWindow,
                         public ::testing::WithParamInterface<LifecycleCase> {};

// Does the work of the fixture's windowEvent() for the table's lambdas, which have a window but no
// fixture object.
SDL_Event windowEventOf(SDL_Window* w, SDL_WindowEventID id) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = static_cast<Uint8>(id);
    e.window.windowID = SDL_GetWindowID(w);
    return e;
}

TEST_P(DesktopLifecycle, WindowEventsBecomeLifecycleEvents) {
    const LifecycleCase& c = GetParam();
    open();
    int activated = 0, deactivated = 0, exiting = 0;
    lifecycle.activated.connect([&] { ++activated; });
    lifecycle.deactivated.connect([&] { ++deactivated; });
    lifecycle.exiting.connect([&] {
        ++exiting;
        EXPECT_FALSE(loop.exitRequested());  // handlers run before the loop stops
    });
    push(c.event(backend->window()));
    backend->turn(0);
    // Only a lower bound, and no check at all for the other rows, so that a focus event sent by
    // the server itself does not fail the test. The other two signals are counted exactly.
    if (c.activated) {
        EXPECT_GE(activated, 1);
    }
    EXPECT_EQ(deactivated, c.deactivated ? 1 : 0);
    EXPECT_EQ(exiting, c.exiting ? 1 : 0);
    EXPECT_EQ(loop.exitRequested(), c.exiting);
    if (c.exiting) {
        EXPECT_EQ(backend->run(), 0);  // returns at once: the loop has been asked to exit
    }
}

INSTANTIATE_TEST_SUITE_P(
    Window, DesktopLifecycle,
    ::testing::Values(
        LifecycleCase{"FocusLost",
                      [](SDL_Window* w) { return windowEventOf(w, SDL_WINDOWEVENT_FOCUS_LOST); },
                      false, true, false},
        LifecycleCase{"FocusGained",
                      [](SDL_Window* w) { return windowEventOf(w, SDL_WINDOWEVENT_FOCUS_GAINED); },
                      true, false, false},
        LifecycleCase{"CloseButton",
                      [](SDL_Window* w) { return windowEventOf(w, SDL_WINDOWEVENT_CLOSE); }, false,
                      false, true},
        LifecycleCase{"Quit",
                      [](SDL_Window*) {
                          SDL_Event e{};
                          e.type = SDL_QUIT;
                          return e;
                      },
                      false, false, true},
        LifecycleCase{"Escape",
                      [](SDL_Window*) {
                          SDL_Event e{};
                          e.type = SDL_KEYDOWN;
                          e.key.state = SDL_PRESSED;
                          e.key.keysym.sym = SDLK_ESCAPE;
                          return e;
                      },
                      false, false, true}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(DesktopWindow, LeftButtonIsThePrimaryTouchInStageCoordinates) {
    // 1270 is still within the 1350 rows available, so the scale stays 1, and the margin is (1270
    // - 1120) / 2 = 75.
    open(1270);  // 75 rows of margin above the design rectangle
    auto ok = std::dynamic_pointer_cast<rt::Clip>(scene->scene)->child("_okBtn");
    struct Seen {
        rt::PointerEventType type;
        double x, y;
    };
    std::vector<Seen> seen;
    for (auto type :
         {rt::PointerEventType::Press, rt::PointerEventType::Release, rt::PointerEventType::Click})
        ok->addEventListener(type, this, [&](rt::PointerEvent& e) {
            seen.push_back({e.type(), e.stageX(), e.stageY()});
        });

    // The button spans stage (220, 860) to (420, 940); window row = stage row + 75.
    push(button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 320, 975));
    backend->turn(0);
    EXPECT_TRUE(seen.empty());
    push(button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 320, 975));
    // One pixel away from the press but still on the button, so a click follows the release.
    push(button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 321, 976));
    backend->turn(0);
    // A quick click: the release waits for the first turn after a tick.
    ASSERT_EQ(seen.size(), 1u);
    backend->turn(0);
    EXPECT_EQ(seen.size(), 1u) << "no tick ran";
    advance(loop.tickIntervalMs());
    // The first turn runs the tick that is due, and the second hands out the held release together
    // with its click.
    backend->turn(0);
    backend->turn(0);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].type, rt::PointerEventType::Press);
    // Positions are pixel centres: column 320 becomes 320.5, and row 975 becomes 975.5 - 75 =
    // 900.5.
    EXPECT_DOUBLE_EQ(seen[0].x, 320.5);
    EXPECT_DOUBLE_EQ(seen[0].y, 900.5);
    EXPECT_EQ(seen[1].type, rt::PointerEventType::Release);
    EXPECT_DOUBLE_EQ(seen[1].y, 901.5);
    EXPECT_EQ(seen[2].type, rt::PointerEventType::Click);

    // Row 10 is stage row 10.5 - 75 = -64.5. The button's listeners stay silent, yet the
    // dispatcher still counts the pointer as down.
    push(button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 5, 10));  // in the top margin: not the button
    backend->turn(0);
    EXPECT_EQ(seen.size(), 3u);
    EXPECT_TRUE(pointer->isDown());
}

TEST_F(DesktopWindow, TypedTextAndEditingKeysGoToTheFocusedInputField) {
    open();
    auto field = scene->stage->addChild(std::make_shared<rt::TextField>());
    field->setType(rt::TextField::Type::Input);
    field->setFocus(true);
    ASSERT_TRUE(field->hasFocus());

    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    // The event holds its text in a small fixed array; these 7 bytes of UTF-8 and the terminator
    // fit.
    SDL_strlcpy(text.text.text, "あいp", sizeof text.text.text);
    push(text);
    // Takes away the p typed just before and leaves the two kana whole. The P key that follows
    // adds no letter either, since characters arrive through text events and not through key
    // events.
    push(key(SDLK_BACKSPACE));
    push(key(SDLK_p));  // typing, not a screenshot, while a field has focus
    backend->turn(0);
    EXPECT_EQ(field->text(), "あい");
    EXPECT_TRUE(backend->lastScreenshot().empty());
    field->setFocus(false);
}

}  // namespace
