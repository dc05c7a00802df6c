// One scripted play of the game against the fake API server, run 20 times, 8 at once, as
// separate processes of the zemdo executable: every run gives the same trace, though the
// server answers after a random delay and the machine is loaded.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "support/FakeServer.h"
#include "support/HeadlessPlay.h"
#include "support/Spawn.h"

namespace zemdo::test {
namespace {

namespace fs = std::filesystem;

constexpr int kRuns = 20;
constexpr int kAtOnce = 8;

// Starts the executable with its output going to `log`; answers the child's id, or -1.
pid_t spawn(const std::vector<std::string>& args, const fs::path& log) {
    return zemdo::test::spawnLogged(args, log);
}

class HttpLockstepPlay : public ::testing::Test {
protected:
    fs::path root = fs::temp_directory_path() / ("zemdo-lockstep-" + std::to_string(::getpid()));
    FakeServer server;

    void SetUp() override {
        fs::create_directories(root);
        server.respond("/app_api/zemdo/get_zemdo_event.php", [](const RecordedRequest&) {
            thread_local std::mt19937 rng{std::random_device{}()};
            return FakeReply{.status = 200,
                             .body = "1_1_1=12&1_2_1=30&2_1_1=7",
                             .delay = std::chrono::milliseconds(rng() % 40)};
        });
        server.start();
    }
    ~HttpLockstepPlay() override {
        server.stop();
        fs::remove_all(root);
    }

    std::vector<std::string> args(int run) const {
        const std::string host = "127.0.0.1:" + std::to_string(server.port());
        const fs::path dir = root / std::to_string(run);
        return {ZEMDO_EXECUTABLE,
                "--headless",
                "--script",
                std::string(ZEMDO_SOURCE_DIR) + "/tests/backend/scripts/http_lockstep.play",
                "--trace",
                (dir / "trace").string(),
                "--data-dir",
                (dir / "data").string(),
                "--set",
                "api_host=" + host,
                "--set",
                "push_host=" + host,
                "--set",
                "site_host=" + host};
    }
};

TEST_F(HttpLockstepPlay, TwentyRunsEightAtOnceGiveOneTrace) {
    std::vector<pid_t> running;
    auto reap = [&] {
        int status = 0;
        pid_t pid = ::wait(&status);
        ASSERT_GT(pid, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a run failed: " << status;
        std::erase(running, pid);
    };
    for (int run = 0; run < kRuns; ++run) {
        if (running.size() == kAtOnce) reap();
        fs::create_directories(root / std::to_string(run));
        pid_t pid = spawn(args(run), root / std::to_string(run) / "log");
        ASSERT_GT(pid, 0) << "cannot start " << ZEMDO_EXECUTABLE;
        running.push_back(pid);
    }
    while (!running.empty()) reap();

    const std::string first = readText(root / "0" / "trace");
    ASSERT_NE(first.find("http 200 GET"), std::string::npos) << first;
    for (int run = 1; run < kRuns; ++run)
        EXPECT_EQ(readText(root / std::to_string(run) / "trace"), first)
            << "run " << run
            << " differs; its log: " << readText(root / std::to_string(run) / "log");
    // The statistics request of each run (the HTTPS install ping never gets past the handshake).
    EXPECT_EQ(server.requestCount(), static_cast<std::size_t>(kRuns));

    // The server's port changes from test to test; the golden names it PORT.
    std::string named = first;
    const std::string host = "127.0.0.1:" + std::to_string(server.port());
    for (auto at = named.find(host); at != std::string::npos; at = named.find(host, at))
        named.replace(at, host.size(), "127.0.0.1:PORT");
    expectGolden(named, "http_lockstep.trace");
}

}  // namespace
}  // namespace zemdo::test
