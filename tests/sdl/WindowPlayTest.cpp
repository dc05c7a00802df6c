// The zemdo executable in a window on a private X server, driven by real X mouse events
// (xdotool): a tap on a button and a drag on the list of the helper showcase reach the game, and
// the window's trace shows both; a quick click (press and release at once) on the guest of a new
// player's first stage starts the talk. A window run also stops after --ticks.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "sdl/Xvfb.h"
#include "support/Spawn.h"

namespace {

namespace fsys = std::filesystem;
using namespace std::chrono_literals;

std::string readAll(const fsys::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

bool onPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::stringstream ss(path ? path : "/usr/bin:/bin");
    std::string dir;
    while (std::getline(ss, dir, ':'))
        if (!dir.empty() && fsys::exists(fsys::path(dir) / name)) return true;
    return false;
}

// A child process with its stdout and stderr in a file.
class Child {
public:
    Child(const std::vector<std::string>& args, const fsys::path& out)
        : pid_(zemdo::test::spawnLogged(args, out, true)) {}
    ~Child() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    bool started() const { return pid_ > 0; }
    // The exit code, or -1 when it did not end within `bound` (then it is killed).
    int wait(std::chrono::milliseconds bound) {
        const auto end = std::chrono::steady_clock::now() + bound;
        while (pid_ > 0) {
            int status = 0;
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            if (std::chrono::steady_clock::now() > end) break;
            std::this_thread::sleep_for(20ms);
        }
        return -1;
    }

private:
    pid_t pid_ = -1;
};

bool eventually(const std::function<bool()>& done, std::chrono::milliseconds bound) {
    const auto end = std::chrono::steady_clock::now() + bound;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(20ms);
    }
    return true;
}

class WindowPlay : public ::testing::Test {
public:
    static void SetUpTestSuite() { server_.start(); }
    static void TearDownTestSuite() { server_.stop(); }

protected:
    void SetUp() override {
        if (!server_.installed())
            GTEST_SKIP() << "Xvfb is not installed: no X server can be started";
        if (!server_.error().empty())
            GTEST_SKIP() << "no X server can be started: " << server_.error();
        ASSERT_TRUE(onPath("xdotool")) << "xdotool is missing (scripts/packages.txt lists it)";
        // For the children only (this process read its options at start): the X and session
        // bus libraries a window loads keep allocations past exit, some from libraries already
        // unloaded by then, which no suppression can name.
        const char* asan = std::getenv("ASAN_OPTIONS");
        ::setenv("ASAN_OPTIONS", (std::string(asan ? asan : "") + ":detect_leaks=0").c_str(), 1);
        dir = fsys::temp_directory_path() / ("zemdo_window_play_" + std::to_string(::getpid()));
        fsys::remove_all(dir);
        fsys::create_directories(dir);
    }
    void TearDown() override {
        std::error_code ec;
        fsys::remove_all(dir, ec);
    }

    std::vector<std::string> zemdo(long long ticks, bool showcase = true) const {
        std::vector<std::string> args{ZEMDO_EXECUTABLE, "--window",
                                      "--ticks",        std::to_string(ticks),
                                      "--trace",        (dir / "trace").string(),
                                      "--data-dir",     (dir / "data").string()};
        if (showcase) args.insert(args.end(), {"--set", "showcase=helpers"});
        return args;
    }
    std::string trace() const { return readAll(dir / "trace"); }
    bool traced(const std::string& part, std::chrono::milliseconds bound = 30s) const {
        return eventually([&] { return trace().find(part) != std::string::npos; }, bound);
    }
    // The tick of the first trace line holding `part`, or -1.
    long long tickOf(const std::string& part) const {
        const std::string t = trace();
        const auto at = t.find(part);
        if (at == std::string::npos) return -1;
        const auto start = t.rfind('\n', at);
        return std::stoll(t.substr(start == std::string::npos ? 0 : start + 1));
    }
    // The tick of the last trace line.
    long long lastTick() const {
        std::stringstream lines(trace());
        long long tick = -1;
        for (std::string line; std::getline(lines, line);)
            if (!line.empty()) tick = std::stoll(line);
        return tick;
    }
    // A finger's tap at a stage point (press, a pause, release), again every `every` until a
    // trace line holds `part`; whether it came.
    bool tapUntil(const std::string& window, int x, int y, const std::string& part, int tries = 8,
                  const char* every = "0.5") const {
        for (int i = 0; i < tries && trace().find(part) == std::string::npos; ++i)
            xdotool({"mousemove", "--window", window, std::to_string(x), std::to_string(y),
                     "mousedown", "1", "sleep", "0.1", "mouseup", "1", "sleep", every});
        return traced(part, 5s);
    }
    // Runs xdotool with these arguments; its output.
    std::string xdotool(std::vector<std::string> args) const {
        args.insert(args.begin(), "xdotool");
        const fsys::path out = dir / "xdotool.out";
        Child c(args, out);
        EXPECT_TRUE(c.started());
        EXPECT_EQ(c.wait(30s), 0) << readAll(out);
        return readAll(out);
    }

    static inline zemdo::test::SuiteXvfb server_;
    fsys::path dir;
};

TEST_F(WindowPlay, RealMouseTapAndDragReachTheShowcaseAndItsTrace) {
    Child game(zemdo(24 * 60), dir / "zemdo.out");
    ASSERT_TRUE(game.started());
    std::string window = xdotool({"search", "--sync", "--name", "^zemdo$"});
    window = window.substr(0, window.find('\n'));
    ASSERT_FALSE(window.empty());
    ASSERT_TRUE(traced("showcase fade end")) << trace();

    // A tap on the OK button (stage 170,150; the window shows the stage at scale 1).
    xdotool({"mousemove", "--window", window, "170", "150", "mousedown", "1", "sleep", "0.1",
             "mouseup", "1"});
    ASSERT_TRUE(traced("showcase button 1")) << trace();

    // A drag up the list, one step every few ticks.
    std::vector<std::string> drag{"mousemove", "--window", window, "300", "560", "mousedown", "1"};
    for (int y = 520; y >= 330; y -= 38) {
        for (std::string a : {"sleep", "0.06", "mousemove", "--window"}) drag.push_back(a);
        drag.push_back(window);
        drag.push_back("300");
        drag.push_back(std::to_string(y));
    }
    for (std::string a : {"sleep", "0.06", "mouseup", "1"}) drag.push_back(a);
    xdotool(drag);
    ASSERT_TRUE(traced("showcase list at")) << trace();

    xdotool({"windowfocus", "--sync", window, "key", "Escape"});
    EXPECT_EQ(game.wait(60s), 0) << readAll(dir / "zemdo.out");
}

// A fresh install from the title: the title's own ad closed, the start button, 男性, then the
// opening and the first block read through with taps on the text window, the tutorial panel's
// button, and one quick click on the guest's head, its press and release in one X request.
TEST_F(WindowPlay, QuickClickOnTheGuestStartsTheTalk) {
    Child game(zemdo(24 * 240, false), dir / "zemdo.out");
    ASSERT_TRUE(game.started());
    std::string window = xdotool({"search", "--sync", "--name", "^zemdo$"});
    window = window.substr(0, window.find('\n'));
    ASSERT_FALSE(window.empty());
    ASSERT_TRUE(traced("TitleScene")) << trace();

    // Stage points (the window shows the stage at scale 1). Without an API server the title
    // opens no own ad, so its start button takes the first tap.
    ASSERT_TRUE(tapUntil(window, 320, 740, "TitleScene sex question")) << trace();
    ASSERT_TRUE(tapUntil(window, 190, 650, "SexPop sex 1")) << trace();
    ASSERT_TRUE(traced("GameScene block scenario_-1")) << trace();
    ASSERT_TRUE(tapUntil(window, 320, 965, "GameScene tutorial panel\n", 400, "0.3")) << trace();
    ASSERT_TRUE(tapUntil(window, 320, 600, "GameScene tutorial panel closed", 20)) << trace();

    // The guest takes taps a second after the panel has gone.
    const long long closed = tickOf("GameScene tutorial panel closed");
    ASSERT_TRUE(eventually([&] { return lastTick() >= closed + 30; }, 30s)) << trace();
    ASSERT_EQ(trace().find("GameScene block talk_1_1"), std::string::npos) << trace();
    xdotool({"mousemove", "--window", window, "320", "400", "click", "1"});
    EXPECT_TRUE(traced("GameScene block talk_1_1", 10s)) << trace();

    xdotool({"windowfocus", "--sync", window, "key", "Escape"});
    EXPECT_EQ(game.wait(60s), 0) << readAll(dir / "zemdo.out");
}

TEST_F(WindowPlay, WindowRunStopsAfterItsTicksAndTracesThem) {
    Child game(zemdo(24), dir / "zemdo.out");
    ASSERT_TRUE(game.started());
    EXPECT_EQ(game.wait(60s), 0) << readAll(dir / "zemdo.out");
    const std::string t = trace();
    EXPECT_NE(t.find("24 showcase fade end\n"), std::string::npos) << t;
    std::stringstream lines(t);
    std::string line;
    while (std::getline(lines, line)) EXPECT_LE(std::stoll(line), 24) << line;
}

}  // namespace
