// Every way out of the game keeps the play data's last change: a change made between two ticks,
// then at once a suspend, a play script's exit, the window's close (the exiting event the
// desktop backend posts) or a SIGTERM sent to a child process running the game; the database
// file, read with SQLite, and its backup copy hold the change. The executable ends on SIGTERM
// and SIGINT through the game's exit.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <ostream>
#include <string>
#include <thread>
#include <variant>

#include "StoreFile.h"
#include "WayOut.h"
#include "backend/headless/PlayScript.h"
#include "backend/headless/ScriptRunner.h"
#include "support/FakeServer.h"
#include "support/Spawn.h"

namespace zemdo::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

enum class Way { Suspend, ScriptExit, WindowClose, Sigterm };

struct WayCase {
    const WayOutChange* change;
    Way way;
};

const char* wayName(Way w) {
    switch (w) {
        case Way::Suspend:
            return "Suspend";
        case Way::ScriptExit:
            return "ScriptExit";
        case Way::WindowClose:
            return "WindowClose";
        case Way::Sigterm:
            return "Sigterm";
    }
    return "?";
}

void PrintTo(const WayCase& c, std::ostream* os) {
    *os << c.change->name << " " << wayName(c.way);
}

std::vector<WayCase> allCases() {
    std::vector<WayCase> out;
    for (const auto& c : wayOutChanges())
        for (Way w : {Way::Suspend, Way::ScriptExit, Way::WindowClose, Way::Sigterm})
            out.push_back({&c, w});
    return out;
}

class WayOut : public ::testing::TestWithParam<WayCase> {
public:
    static void SetUpTestSuite() {
        server_.reply(WAY_OUT_VOTE_PATH, {200, ""});
        server_.start();
    }
    static void TearDownTestSuite() { server_.stop(); }

protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "zemdo-way-out-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        data_ = root_ / "data";
        fs::create_directories(data_);
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(root_, ec);
    }

    std::string apiHost() const { return "127.0.0.1:" + std::to_string(server_.port()); }

    // The same play in this process; the way out with no tick between it and the change.
    void leaveInProcess(const WayOutChange& change, Way way) {
        WayOutRun run(data_, apiHost());
        makeWayOutChange(run, change);
        auto& lifecycle = run.host->lifecycle();
        switch (way) {
            case Way::Suspend:
                lifecycle.postDeactivate();
                run.driver->step();
                break;
            case Way::ScriptExit: {
                auto parsed = rt::headless::PlayScript::parse("exit 3\n", "way-out.play");
                ASSERT_TRUE(std::holds_alternative<rt::headless::PlayScript>(parsed));
                rt::headless::ScriptRunner runner(*run.driver);
                EXPECT_FALSE(runner.run(std::get<rt::headless::PlayScript>(parsed)));
                EXPECT_EQ(run.host->loop().exitCode(), 3);
                break;
            }
            case Way::WindowClose:
                // What the desktop backend does on the close button, the quit event and Esc.
                lifecycle.postExiting();
                EXPECT_FALSE(run.driver->step()) << "the game ends on exiting";
                break;
            case Way::Sigterm:
                break;
        }
    }

    // A child process plays up to the change, then waits for the signal.
    void leaveBySignal(const WayOutChange& change) {
        const fs::path log = root_ / "child.log";
        const pid_t pid = spawnLogged({WAY_OUT_CHILD, data_.string(), apiHost(), change.name}, log);
        ASSERT_GT(pid, 0);
        const auto end = std::chrono::steady_clock::now() + 60s;
        while (readText(log).find("ready") == std::string::npos &&
               std::chrono::steady_clock::now() < end) {
            int status = 0;
            if (::waitpid(pid, &status, WNOHANG) == pid) FAIL() << "child ended: " << readText(log);
            std::this_thread::sleep_for(10ms);
        }
        ASSERT_NE(readText(log).find("ready"), std::string::npos) << readText(log);
        ASSERT_EQ(::kill(pid, SIGTERM), 0);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFEXITED(status)) << "ended by the signal itself: " << readText(log);
        EXPECT_EQ(WEXITSTATUS(status), 128 + SIGTERM) << readText(log);
    }

    void expectHeld(const fs::path& file, const WayOutChange& c) {
        SCOPED_TRACE(file.filename().string());
        std::string error;
        auto store = StoreFile::read(file, error);
        ASSERT_TRUE(store) << error;
        if (c.cell < 0) {
            EXPECT_EQ(store->scalar(c.key), c.value);
        } else {
            EXPECT_EQ(std::to_string(store->cell(c.key, static_cast<std::size_t>(c.cell))), c.value)
                << c.key << "[" << c.cell << "]";
        }
    }

    static inline FakeServer server_;
    fs::path root_, data_;
};

TEST_P(WayOut, TheDatabaseHoldsTheLastChange) {
    const WayCase& c = GetParam();
    if (c.way == Way::Sigterm) {
        leaveBySignal(*c.change);
    } else {
        leaveInProcess(*c.change, c.way);
    }
    if (HasFatalFailure()) return;
    expectHeld(data_ / "zemdoDB.db", *c.change);
    expectHeld(data_ / "zemdoDB_BACKUP.db", *c.change);
}

INSTANTIATE_TEST_SUITE_P(Game, WayOut, ::testing::ValuesIn(allCases()), [](const auto& row) {
    return std::string(row.param.change->name) + "_" + wayName(row.param.way);
});

// The executable itself, running headless until a signal comes: the run ends through the game's
// exit, which flushes the store, and the process exits with 128 plus the signal's number.
struct SignalCase {
    const char* name;
    int signal;
};

void PrintTo(const SignalCase& c, std::ostream* os) {
    *os << c.name;
}

class ExecutableSignal : public ::testing::TestWithParam<SignalCase> {};

TEST_P(ExecutableSignal, EndsTheRunThroughTheGamesExit) {
    std::string pattern = (fs::temp_directory_path() / "zemdo-signal-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    const fs::path root = pattern;
    const fs::path log = root / "run.log", trace = root / "run.trace";
    const pid_t pid = spawnLogged(
        {ZEMDO_EXECUTABLE, "--headless", "--log", "--ticks", "100000000", "--data-dir",
         (root / "data").string(), "--trace", trace.string(), "--set", "api_host=127.0.0.1:9",
         "--set", "push_host=127.0.0.1:9", "--set", "site_host=example.invalid"},
        log);
    ASSERT_GT(pid, 0);
    // The log goes out line by line; the title screen has started once the start hook has run.
    const auto end = std::chrono::steady_clock::now() + 60s;
    while (readText(log).find("appStartCallback") == std::string::npos &&
           std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(10ms);
    ASSERT_NE(readText(log).find("appStartCallback"), std::string::npos) << readText(log);
    ASSERT_EQ(::kill(pid, GetParam().signal), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by the signal itself";
    EXPECT_EQ(WEXITSTATUS(status), 128 + GetParam().signal);
    EXPECT_NE(readText(log).find("exitCallback"), std::string::npos) << readText(log);
    const std::string t = readText(trace);
    const auto caught = t.find(" signal " + std::to_string(GetParam().signal) + "\n");
    const auto exiting = t.find(" lifecycle exiting\n", caught);
    ASSERT_NE(caught, std::string::npos);
    ASSERT_NE(exiting, std::string::npos);
    EXPECT_NE(t.find(" store flush ", exiting), std::string::npos) << "the exit flushes the store";
    std::string error;
    EXPECT_TRUE(StoreFile::read(root / "data" / "zemdoDB.db", error)) << error;
    std::error_code ec;
    fs::remove_all(root, ec);
}

INSTANTIATE_TEST_SUITE_P(Process, ExecutableSignal,
                         ::testing::Values(SignalCase{"Sigterm", SIGTERM},
                                           SignalCase{"Sigint", SIGINT}),
                         [](const auto& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace zemdo::test
