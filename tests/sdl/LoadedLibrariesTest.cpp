// What a run of the executable loads: the window module (and SDL's video, audio and mixer
// libraries with it) only when a window is to open, libcurl only when a request is sent. The
// module is loaded with RTLD_NOW, so a symbol it misses in the executable fails the load here,
// display or not.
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
    std::vector<const char*> loaded;
    std::vector<const char*> notLoaded;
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
    std::string cmd =
        "env -u DISPLAY -u WAYLAND_DISPLAY LD_DEBUG=files SDL_VIDEODRIVER=x11 "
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

class LoadedLibraries : public ::testing::TestWithParam<Case> {};

TEST_P(LoadedLibraries, OnlyWhatTheRunUses) {
    const Case& c = GetParam();
    const Outcome r = runZemdo(c);
    EXPECT_EQ(r.code, c.exitCode) << r.out;
    EXPECT_NE(r.out.find(c.says), std::string::npos) << r.out;
    for (const char* lib : c.loaded) EXPECT_NE(r.out.find(lib), std::string::npos) << lib;
    for (const char* lib : c.notLoaded) EXPECT_EQ(r.out.find(lib), std::string::npos) << lib;
    EXPECT_EQ(r.out.find("cannot load"), std::string::npos) << r.out;
}

constexpr const char* kModule = "zemdo_window.so";
constexpr const char* kMixer = "libSDL2_mixer";
constexpr const char* kCurl = "libcurl";

// No case sets a host: nothing is sent, so libcurl stays unloaded in all of them.
const std::vector<Case> kCases = {
    {"Headless", ":0", "--headless --ticks 12", 0, "calling init", {}, {kModule, kMixer, kCurl}},
    {"NoDisplayFallsBackToHeadless",
     nullptr,
     "--ticks 12",
     0,
     "no display (no DISPLAY or WAYLAND_DISPLAY is set): running headless",
     {},
     {kModule, kMixer, kCurl}},
    {"WindowWithoutDisplayVariable",
     nullptr,
     "--window --ticks 1",
     1,
     "no display for a window: no DISPLAY or WAYLAND_DISPLAY is set",
     {},
     {kModule, kMixer}},
    // A display that does not exist: the module loads, then SDL's video cannot start.
    {"WindowOnAMissingServer",
     ":31999",
     "--window --ticks 1",
     1,
     "no display for a window: SDL video cannot start",
     {kModule, kMixer},
     {kCurl}},
};

INSTANTIATE_TEST_SUITE_P(Runs, LoadedLibraries, ::testing::ValuesIn(kCases),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
