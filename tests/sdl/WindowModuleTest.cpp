// The executable loads the window module only when a window is to open: a headless run maps
// neither it nor the mixer, and a window run resolves every symbol of the module from the
// executable (it is loaded with RTLD_NOW, so a missing one fails the load here, display or not).
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace {

struct Case {
    const char* name;
    const char* display;  // DISPLAY for the run; null leaves it unset
    const char* args;
    int exitCode;
    const char* says;  // a part of the output
    bool loadsModule;
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

// Output (stdout, stderr and the loader's file log) and exit code of one run.
struct Outcome {
    std::string out;
    int code = -1;
};

Outcome runZemdo(const Case& c) {
    const auto data = std::filesystem::temp_directory_path() /
                      ("zemdo_window_module_" + std::to_string(::getpid()));
    // Leak checks of a sanitized child are not what is tested; SDL keeps allocations past exit.
    const char* asan = std::getenv("ASAN_OPTIONS");
    std::string cmd = "env -u DISPLAY -u WAYLAND_DISPLAY LD_DEBUG=files SDL_VIDEODRIVER=x11 "
                      "ASAN_OPTIONS='" +
                      std::string(asan ? asan : "") + ":detect_leaks=0' ";
    if (c.display) cmd += "DISPLAY='" + std::string(c.display) + "' ";
    cmd += "'" ZEMDO_EXECUTABLE "' --data-dir '" + data.string() + "' ";
    cmd += c.args;
    cmd += " 2>&1";
    Outcome r;
    FILE* p = ::popen(cmd.c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf{};
    while (std::size_t n = std::fread(buf.data(), 1, buf.size(), p)) r.out.append(buf.data(), n);
    const int status = ::pclose(p);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::error_code ec;
    std::filesystem::remove_all(data, ec);
    return r;
}

class WindowModule : public ::testing::TestWithParam<Case> {};

TEST_P(WindowModule, LoadsOnlyForAWindow) {
    const Case& c = GetParam();
    const Outcome r = runZemdo(c);
    EXPECT_EQ(r.code, c.exitCode) << r.out;
    EXPECT_NE(r.out.find(c.says), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("zemdo_window.so") != std::string::npos, c.loadsModule) << r.out;
    EXPECT_EQ(r.out.find("libSDL2_mixer") != std::string::npos, c.loadsModule) << r.out;
    EXPECT_EQ(r.out.find("cannot load"), std::string::npos) << r.out;
}

const std::vector<Case> kCases = {
    {"Headless", ":0", "--headless --ticks 12", 0, "calling init", false},
    {"NoDisplayFallsBackToHeadless", nullptr, "--ticks 12", 0,
     "no display (no DISPLAY or WAYLAND_DISPLAY is set): running headless", false},
    {"WindowWithoutDisplayVariable", nullptr, "--window --ticks 1", 1,
     "no display for a window: no DISPLAY or WAYLAND_DISPLAY is set", false},
    // A display that does not exist: the module loads, then SDL's video cannot start.
    {"WindowOnAMissingServer", ":31999", "--window --ticks 1", 1,
     "no display for a window: SDL video cannot start", true},
};

INSTANTIATE_TEST_SUITE_P(Runs, WindowModule, ::testing::ValuesIn(kCases),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
