/*
 * Exercises opening links at two depths. The table and the plain test give Browser a lambda as
 * launcher, so they see which URLs get through and what is recorded without starting a process.
 * The PathFixture tests use systemLauncher() with PATH cut down to one temporary folder, where a
 * test places its own xdg-open script or leaves it out. A script that runs reports through a file,
 * which the test polls for; launches that fail are judged by the return value and the log lines.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "runtime/core/Log.h"
#include "runtime/device/Browser.h"

namespace {
namespace fsys = std::filesystem;

struct UrlCase {
    const char* name;
    std::string url;
    // Stands for three results at once: what openUrl() returns, whether the launcher is called,
    // and whether the link is recorded.
    bool allowed;
};

class Links : public ::testing::TestWithParam<UrlCase> {};

TEST_P(Links, OnlyWebLinksReachTheLauncher) {
    const auto& c = GetParam();
    std::vector<std::string> launched;
    // The launcher always succeeds here, so a false from openUrl() can only come from the check of
    // the URL itself.
    rt::Browser browser([&](const std::string& url) {
        launched.push_back(url);
        return true;
    });
    EXPECT_EQ(browser.openUrl(c.url), c.allowed);
    std::vector<std::string> want;
    if (c.allowed) want.push_back(c.url);
    EXPECT_EQ(launched, want);
    EXPECT_EQ(browser.openedUrls(), want);
}

INSTANTIATE_TEST_SUITE_P(
    Table, Links,
    ::testing::Values(UrlCase{"Https", "https://api.test/api_v1/review.php?app_id=184", true},
                      UrlCase{"HttpUpperCase", "HTTP://site.test/app_p/privacy.html", true},
                      UrlCase{"ShellCharacters", "https://x.test/?q=$(id)&a;b|c`d`", true},
                      UrlCase{"Javascript", "javascript:alert(1)", false},
                      UrlCase{"File", "file:///etc/passwd", false},
                      UrlCase{"OtherScheme", "ftp://x.test/", false},
                      UrlCase{"OptionLike", "--help", false}, UrlCase{"NoHost", "https://", false},
                      UrlCase{"EmptyHost", "https:///path", false},
                      UrlCase{"Blank", "https://a.test/a b", false},
                      UrlCase{"LineBreak", "https://a.test/\n--x", false},
                      UrlCase{"Empty", "", false}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(Browser, WithoutLauncherLinksAreOnlyRecordedAndAFailedLaunchIsReported) {
    // With no launcher given, openUrl() still reports success and records the links in call order.
    rt::Browser quiet;
    EXPECT_TRUE(quiet.openUrl("https://a.test/"));
    EXPECT_TRUE(quiet.openUrl("https://b.test/"));
    EXPECT_EQ(quiet.openedUrls(), (std::vector<std::string>{"https://a.test/", "https://b.test/"}));

    std::vector<std::string> logs;
    rt::setLogSink([&](rt::LogLevel, std::string_view t) { logs.emplace_back(t); });
    rt::Browser broken([](const std::string&) { return false; });
    EXPECT_FALSE(broken.openUrl("https://a.test/"));
    rt::setLogSink({});
    EXPECT_EQ(logs, (std::vector<std::string>{
                        "[Browser] <ERROR> openUrl() @ the browser could not be started"}));
}

// The system launcher runs the first xdg-open on PATH; a stand-in script records its arguments.
struct PathFixture : ::testing::Test {
    fsys::path dir;
    std::string oldPath;
    void SetUp() override {
        // mkdtemp() replaces the six X in place, so it needs a writable buffer. A vector built
        // from the string's range has no terminator, which is why one is appended.
        std::string pattern = (fsys::temp_directory_path() / "rt-browser-XXXXXX").string();
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back('\0');
        dir = ::mkdtemp(name.data());
        // Copied into a string before setenv() runs, since that call may invalidate the pointer
        // getenv() returned. PATH then holds the test folder alone, so an installed xdg-open
        // cannot be picked up.
        oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
        ::setenv("PATH", dir.c_str(), 1);
    }
    void TearDown() override {
        ::setenv("PATH", oldPath.c_str(), 1);
        fsys::remove_all(dir);
    }
};

TEST_F(PathFixture, SystemLauncherPassesTheLinkAsOneUninterpretedArgument) {
    auto out = dir / "args";
    {
        std::ofstream script(dir / "xdg-open");
        // Writes the argument count and then each argument on its own line. The text goes to a
        // .tmp file that is moved into place, so once the final name exists its content is
        // complete. mv is called by full path because PATH no longer leads to it.
        script << "#!/bin/sh\n"
               << "printf '%s\\n' \"$#\" \"$@\" > '" << out.string() << ".tmp'\n"
               << "/bin/mv '" << out.string() << ".tmp' '" << out.string() << "'\n";
    }
    ::chmod((dir / "xdg-open").c_str(), 0755);
    // If a shell evaluated this text, the $( ) part would create a file named pwned and the & and
    // ; would split the command. The checks at the end look for that file in both the test folder
    // and the working directory.
    const std::string url = "https://x.test/?q=$(touch${IFS}pwned)&a;b|c";
    EXPECT_TRUE(rt::Browser(rt::Browser::systemLauncher()).openUrl(url));

    // The browser runs detached; wait for its record (bounded so a broken launcher fails).
    for (int i = 0; i < 500 && !fsys::exists(out); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // The wait ends after 500 rounds of 10 ms, about five seconds. If the record is still absent,
    // count and arg stay empty and the comparisons fail.
    std::ifstream in(out);
    std::string count, arg;
    std::getline(in, count);
    std::getline(in, arg);
    EXPECT_EQ(count, "1");
    EXPECT_EQ(arg, url);
    EXPECT_FALSE(fsys::exists(dir / "pwned"));
    EXPECT_FALSE(fsys::exists("pwned"));
}

// The browser gets none of the run's open files or sockets.
TEST_F(PathFixture, SystemLauncherPassesNoOpenDescriptorsOn) {
    auto out = dir / "fds";
    {
        std::ofstream script(dir / "xdg-open");
        // $$ is the process id of the script's own shell, so the listing shows the descriptors
        // that shell holds, one number per line.
        script << "#!/bin/sh\n"
               << "/bin/ls /proc/$$/fd > '" << out.string() << ".tmp'\n"
               << "/bin/mv '" << out.string() << ".tmp' '" << out.string() << "'\n";
    }
    ::chmod((dir / "xdg-open").c_str(), 0755);
    int held = ::open((dir / "held").c_str(), O_CREAT | O_RDWR, 0600);
    ASSERT_GE(held, 0);
    constexpr int kHeld = 47;
    // A fixed, high number keeps the held file apart from the low ones the shell opens for itself.
    // dup2() also leaves close-on-exec off on the copy, so 47 would survive an exec unless the
    // launcher prevents it.
    ASSERT_EQ(::dup2(held, kHeld), kHeld);
    ::close(held);
    EXPECT_TRUE(rt::Browser(rt::Browser::systemLauncher()).openUrl("https://a.test/"));
    ::close(kHeld);

    for (int i = 0; i < 500 && !fsys::exists(out); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream in(out);
    std::vector<std::string> fds;
    for (std::string line; std::getline(in, line);) fds.push_back(line);
    // Without this, a script that never ran would give an empty list and the search below would
    // pass without proving anything.
    EXPECT_FALSE(fds.empty());
    EXPECT_EQ(std::find(fds.begin(), fds.end(), std::to_string(kHeld)), fds.end());
}

// An xdg-open that cannot be run (the exec fails in the detached process) is a failed launch.
struct ExecFailCase {
    const char* name;
    std::string content;
};

// WithParamInterface is used instead of TestWithParam because PathFixture already derives from
// ::testing::Test, and a second such base would be ambiguous.
class BrowserExecFails : public PathFixture, public ::testing::WithParamInterface<ExecFailCase> {};

TEST_P(BrowserExecFails, LaunchIsReportedAsFailed) {
    {
        std::ofstream script(dir / "xdg-open");
        script << GetParam().content;
    }
    ::chmod((dir / "xdg-open").c_str(), 0755);
    std::vector<std::string> logs;
    rt::setLogSink([&](rt::LogLevel, std::string_view t) { logs.emplace_back(t); });
    // The exec fails in another process, yet the failure has to be known here before openUrl()
    // returns.
    EXPECT_FALSE(rt::Browser(rt::Browser::systemLauncher()).openUrl("https://a.test/"));
    rt::setLogSink({});
    ASSERT_EQ(logs.size(), 2u);
    // Only the start of the line is compared; the reason that follows the colon is left open. The
    // second line is the one Browser logs for a launcher that returns false, as in the test with
    // the broken lambda.
    EXPECT_EQ(logs[0].rfind("[Browser] <ERROR> openUrl() @ xdg-open could not be run: ", 0), 0u);
    EXPECT_EQ(logs[1], "[Browser] <ERROR> openUrl() @ the browser could not be started");
}

// Both files are present and executable, so the lookup on PATH finds them and the failure comes
// from exec. The plain text is something execvp() would hand to a shell as a script; the row
// expects a failed launch instead.
INSTANTIATE_TEST_SUITE_P(
    Cases, BrowserExecFails,
    ::testing::Values(ExecFailCase{"NotAProgram", "plain text, no interpreter line\n"},
                      ExecFailCase{"MissingInterpreter", "#!/nonexistent/interpreter\n"}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(PathFixture, SystemLauncherWithoutXdgOpenFailsWithAWarning) {
    std::vector<std::string> logs;
    rt::setLogSink([&](rt::LogLevel, std::string_view t) { logs.emplace_back(t); });
    EXPECT_FALSE(rt::Browser(rt::Browser::systemLauncher()).openUrl("https://a.test/"));
    rt::setLogSink({});
    ASSERT_EQ(logs.size(), 2u);
    // An absent program is logged as a warning, unlike one that is found but cannot be run, which
    // is an error.
    EXPECT_EQ(logs[0], "[Browser] <WARNING> openUrl() @ xdg-open is not installed");
}

}  // namespace
