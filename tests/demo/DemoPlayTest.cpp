// The demonstration that scripts/play runs where no display exists (scripts/demo.play), played
// by the zemdo executable from a fresh install against the fake API server: it reaches the
// result dialog, sends the verdict's vote, its trace equals its golden, and its snapshots equal
// the README's pictures in docs/images/ (ZEMDO_UPDATE_GOLDEN=1 rewrites both).

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "backend/render/PngFile.h"
#include "support/FakeServer.h"
#include "support/HeadlessPlay.h"
#include "support/Spawn.h"

namespace zemdo::test {
namespace {

namespace fs = std::filesystem;

// The shares scripts/demo-api answers, for stage 1's vote number (3).
constexpr const char* kShares = "1_1_3=30&1_2_3=70&2_1_3=55&2_2_3=45";
constexpr const char* kGetPath = "/app_api/zemdo/get_zemdo_event.php";
constexpr const char* kSendPath = "/app_api/zemdo/send_zemdo_event.php";

// Runs the executable to its end with its output going to `log`; answers its exit code, or -1.
int run(const std::vector<std::string>& args, const fs::path& log) {
    const pid_t pid = spawnLogged(args, log);
    const bool started = pid > 0;
    int status = 0;
    if (!started || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

class DemoPlay : public ::testing::Test {
protected:
    fs::path root = fs::temp_directory_path() / ("zemdo-demo-" + std::to_string(::getpid()));
    FakeServer server;

    void SetUp() override {
        fs::remove_all(root);
        fs::create_directories(root);
        server.reply(kGetPath, {200, kShares});
        server.reply(kSendPath, {200, ""});
        server.start();
    }
    ~DemoPlay() override {
        server.stop();
        fs::remove_all(root);
    }

    std::string host() const { return "127.0.0.1:" + std::to_string(server.port()); }

    // The run's trace with the server's port, which changes from run to run, named PORT.
    std::string play() {
        const int code = run({ZEMDO_EXECUTABLE, "--headless", "--script",
                              std::string(ZEMDO_SOURCE_DIR) + "/scripts/demo.play", "--trace",
                              (root / "trace.txt").string(), "--data-dir", (root / "data").string(),
                              "--snapshot-dir", root.string(), "--set", "api_host=" + host()},
                             root / "log");
        EXPECT_EQ(code, 0) << readText(root / "log");
        std::string trace = readText(root / "trace.txt");
        for (auto at = trace.find(host()); at != std::string::npos; at = trace.find(host(), at))
            trace.replace(at, host().size(), "127.0.0.1:PORT");
        return trace;
    }
};

TEST_F(DemoPlay, ReachesTheResultDialogAndDrawsTheReadmePictures) {
    const std::string trace = play();
    EXPECT_NE(trace.find("ResultPop buttons live"), std::string::npos) << "no result dialog";
    expectGolden(trace, "demo.trace");

    // The verdict 許す by a man reached the server as stage 1's vote.
    int votes = 0;
    for (const auto& r : server.requests()) {
        if (r.path != kSendPath) continue;
        ++votes;
        EXPECT_EQ(r.queryField("sex"), "1");
        EXPECT_EQ(r.queryField("yurusu"), "1");
        EXPECT_EQ(r.queryField("stage"), "3");
    }
    EXPECT_EQ(votes, 1);

    const char* u = std::getenv("ZEMDO_UPDATE_GOLDEN");
    const bool update = u && std::string(u) == "1";
    const fs::path images = fs::path(ZEMDO_SOURCE_DIR) / "docs/images";
    for (const char* name : {"title", "talk", "box", "vote", "result"}) {
        const fs::path shot = root / (std::string(name) + ".png");
        const fs::path picture = images / (std::string(name) + ".png");
        if (update) fs::copy_file(shot, picture, fs::copy_options::overwrite_existing);
        const auto drawn = rt::render::readPng(shot);
        const auto shown = rt::render::readPng(picture);
        ASSERT_GT(drawn.width, 0) << "no snapshot " << name;
        EXPECT_TRUE(drawn == shown) << shot << " differs from " << picture
                                    << "; rerun with ZEMDO_UPDATE_GOLDEN=1 and look at it";
    }
}

}  // namespace
}  // namespace zemdo::test
