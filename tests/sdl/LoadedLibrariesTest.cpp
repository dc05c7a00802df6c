// What a run of the executable loads: the window module (and SDL's libraries with it) only when
// a window is to open, the audio module (and the mixer with it) only at the first sound of a
// window run, libcurl only when a request is sent, FreeType and libpng only when text is measured
// or a PNG written. The modules are loaded with RTLD_NOW, so a
// symbol one misses in the executable fails the load here. An audio module that is missing or
// broken costs one log line and the sound, nothing else.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "sdl/Xvfb.h"

namespace {

namespace fsys = std::filesystem;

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

// env: more variables for the run, NAME='value' each.
Outcome runZemdo(const char* display, const std::string& exe, const std::string& args,
                 const std::string& env = {}) {
    const auto data =
        fsys::temp_directory_path() / ("zemdo_window_module_" + std::to_string(::getpid()));
    // Leak checks of a sanitized child are not what is tested; SDL keeps allocations past exit.
    const char* asan = std::getenv("ASAN_OPTIONS");
    std::string cmd =
        "env -u DISPLAY -u WAYLAND_DISPLAY LD_DEBUG=files SDL_VIDEODRIVER=x11 "
        "ASAN_OPTIONS='" +
        std::string(asan ? asan : "") + ":detect_leaks=0' ";
    if (display) cmd += "DISPLAY='" + std::string(display) + "' ";
    cmd += env + " '" + exe + "' --data-dir '" + data.string() + "' ";
    cmd += args;
    cmd += " 2>&1";
    Outcome r;
    FILE* p = ::popen(cmd.c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf{};
    while (std::size_t n = std::fread(buf.data(), 1, buf.size(), p)) r.out.append(buf.data(), n);
    const int status = ::pclose(p);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::error_code ec;
    fsys::remove_all(data, ec);
    return r;
}

Outcome runZemdo(const Case& c) {
    return runZemdo(c.display, ZEMDO_EXECUTABLE, c.args);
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
constexpr const char* kAudioModule = "zemdo_audio.so";
constexpr const char* kMixer = "libSDL2_mixer";
constexpr const char* kCurl = "libcurl";
constexpr const char* kFreeType = "libfreetype";
constexpr const char* kPng = "libpng16";

// No case sets a host: nothing is sent, so libcurl stays unloaded in all of them.
const std::vector<Case> kCases = {
    {"Headless",
     ":0",
     "--headless --ticks 12",
     0,
     "calling init",
     {},
     {kModule, kAudioModule, kMixer, kCurl, kFreeType, kPng}},
    {"NoDisplayFallsBackToHeadless",
     nullptr,
     "--ticks 12",
     0,
     "no display (no DISPLAY or WAYLAND_DISPLAY is set): running headless",
     {},
     {kModule, kAudioModule, kMixer, kCurl, kFreeType, kPng}},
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
     {kModule},
     {kAudioModule, kMixer, kCurl}},
};

INSTANTIATE_TEST_SUITE_P(Runs, LoadedLibraries, ::testing::ValuesIn(kCases),
                         [](const auto& p) { return std::string(p.param.name); });

// --- FreeType and libpng: two frames of the title written as PNG files need both. One that
// cannot be loaded (a file of its name that is not a shared object, found first) costs a log line
// naming it and what it does: the text falls back to fixed metrics, no PNG is written.
struct LibraryCase {
    const char* name;
    const char* unloadable;  // the file name put first on the search path; null for none
    bool written;            // whether the PNG files are there after the run
    std::vector<const char*> saysOnce;
    std::vector<const char*> loaded;
    std::vector<const char*> notLoaded;
};

void PrintTo(const LibraryCase& c, std::ostream* os) {
    *os << c.name;
}

const std::vector<LibraryCase> kLibraryCases = {
    {"BothLoadAtTheFirstFrameWritten", nullptr, true, {}, {kFreeType, kPng}, {}},
    {"WithoutFreeTypeTheTextFallsBack",
     "libfreetype.so.6",
     true,
     {"text: cannot open a font of family IPAexGothic (cannot load libfreetype.so.6: ",
      "file too short); using fallback font metrics"},
     {kPng},
     {kFreeType}},
    // FreeType needs libpng too, so the text falls back as well.
    {"WithoutLibpngNoPngIsWritten",
     "libpng16.so.16",
     false,
     {"png: cannot load libpng16.so.16: ", "no PNG file can be read or written",
      "text: cannot open a font of family IPAexGothic"},
     {},
     {kFreeType, kPng}},
};

// Whether the loader's file log shows an object of that name initialised.
bool initialised(const std::string& log, const char* lib) {
    std::stringstream lines(log);
    for (std::string line; std::getline(lines, line);)
        if (line.find("calling init:") != std::string::npos && line.find(lib) != std::string::npos)
            return true;
    return false;
}

std::size_t count(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

class LibraryAtFirstUse : public ::testing::TestWithParam<LibraryCase> {
protected:
    void SetUp() override {
        dir_ = fsys::temp_directory_path() / ("zemdo_library_" + std::to_string(::getpid()));
        fsys::remove_all(dir_);
        fsys::create_directories(dir_ / "lib");
    }
    void TearDown() override {
        std::error_code ec;
        fsys::remove_all(dir_, ec);
    }
    fsys::path dir_;
};

TEST_P(LibraryAtFirstUse, LoadsWhenAFrameIsWrittenOrRunsOnWithoutIt) {
    const LibraryCase& c = GetParam();
    if (c.unloadable) std::ofstream(dir_ / "lib" / c.unloadable) << "not a shared object\n";
    const fsys::path shots = dir_ / "shots";
    const Outcome r = runZemdo(
        nullptr, ZEMDO_EXECUTABLE,
        "--headless --log --ticks 11 --snapshot-at 10,11 --snapshot-dir '" + shots.string() + "'",
        "LD_LIBRARY_PATH='" + (dir_ / "lib").string() + "'");
    // Snapshots that could not be written make the run end with a failure, once it has played.
    EXPECT_EQ(r.code, c.written ? 0 : 1) << r.out;
    for (const char* part : c.saysOnce) EXPECT_EQ(count(r.out, part), 1u) << part << "\n" << r.out;
    for (const char* name : {"tick-10.png", "tick-11.png"})
        EXPECT_EQ(fsys::exists(shots / name), c.written) << name;
    if (!c.written) {
        EXPECT_EQ(count(r.out, "cannot write it without libpng16.so.16"), 2u) << r.out;
    }
    for (const char* lib : c.loaded) EXPECT_TRUE(initialised(r.out, lib)) << lib;
    for (const char* lib : c.notLoaded) EXPECT_FALSE(initialised(r.out, lib)) << lib;
}

INSTANTIATE_TEST_SUITE_P(Runs, LibraryAtFirstUse, ::testing::ValuesIn(kLibraryCases),
                         [](const auto& p) { return std::string(p.param.name); });

// --- the audio module in a window on a private X server (SDL's dummy audio driver). The title
// screen starts its music at tick 11, the game's first sound.
enum class AudioModuleFile { Built, Missing, NotAnObject, WithoutItsEntry };

struct SoundCase {
    const char* name;
    int ticks;
    AudioModuleFile module;
    const char* audioLog;  // the run's one audio log line holds it; null: no audio line
    std::vector<const char*> loaded;
    std::vector<const char*> notLoaded;
};

void PrintTo(const SoundCase& c, std::ostream* os) {
    *os << c.name;
}

const std::vector<SoundCase> kSoundCases = {
    {"NothingBeforeTheFirstSound",
     8,
     AudioModuleFile::Built,
     nullptr,
     {kModule},
     {kAudioModule, kMixer}},
    {"TheFirstSoundOpensTheDevice",
     24,
     AudioModuleFile::Built,
     "[audio] audio device open on driver dummy",
     {kModule, kAudioModule, kMixer},
     {}},
    {"MissingModule",
     24,
     AudioModuleFile::Missing,
     "zemdo_audio.so: cannot open shared object file",
     {kModule},
     {kMixer}},
    {"ModuleThatIsNotAnObject",
     24,
     AudioModuleFile::NotAnObject,
     "[audio] <WARNING> no audio module (cannot load",
     {kModule},
     {kMixer}},
    {"ModuleWithoutItsEntry",
     24,
     AudioModuleFile::WithoutItsEntry,
     "has no entry point zemdo_audio_module): sounds run silent",
     {kModule},
     {kMixer}},
};

class WindowSound : public ::testing::TestWithParam<SoundCase> {
public:
    static void SetUpTestSuite() { server_.start(); }
    static void TearDownTestSuite() { server_.stop(); }

protected:
    void SetUp() override {
        if (!server_.installed())
            GTEST_SKIP() << "Xvfb is not installed: no X server can be started";
        if (!server_.error().empty())
            GTEST_SKIP() << "no X server can be started: " << server_.error();
        dir_ = fsys::temp_directory_path() / ("zemdo_window_sound_" + std::to_string(::getpid()));
        fsys::remove_all(dir_);
        fsys::create_directories(dir_);
    }
    void TearDown() override {
        std::error_code ec;
        fsys::remove_all(dir_, ec);
    }
    // The executable beside the window module and the audio module file the case wants: the
    // build's own folder, or a folder of links to its files.
    std::string executable(AudioModuleFile module) const {
        const fsys::path built(ZEMDO_EXECUTABLE);
        if (module == AudioModuleFile::Built) return built.string();
        const fsys::path folder = dir_ / "install";
        fsys::create_directories(folder);
        auto place = [&](const fsys::path& from, const char* name) {
            std::error_code ec;
            fsys::create_hard_link(from, folder / name, ec);
            if (ec) fsys::copy_file(from, folder / name);
        };
        place(built, "zemdo");
        place(built.parent_path() / kModule, kModule);
        if (module == AudioModuleFile::NotAnObject) {
            std::ofstream(folder / kAudioModule) << "not a shared object\n";
        } else if (module == AudioModuleFile::WithoutItsEntry) {
            place(built.parent_path() / kModule, kAudioModule);
        }
        return (folder / "zemdo").string();
    }

    static inline zemdo::test::SuiteXvfb server_;
    fsys::path dir_;
};

TEST_P(WindowSound, TheAudioModuleLoadsAtTheFirstSoundOrTheRunGoesOnSilent) {
    const SoundCase& c = GetParam();
    const auto trace = dir_ / "trace";
    const Outcome r = runZemdo(
        ::getenv("DISPLAY"), executable(c.module),
        "--window --log --ticks " + std::to_string(c.ticks) + " --trace '" + trace.string() + "'");
    EXPECT_EQ(r.code, 0) << r.out;
    for (const char* lib : c.loaded) EXPECT_NE(r.out.find(lib), std::string::npos) << lib;
    for (const char* lib : c.notLoaded) EXPECT_EQ(r.out.find(lib), std::string::npos) << lib;
    std::vector<std::string> audioLines;
    std::stringstream lines(r.out);
    for (std::string line; std::getline(lines, line);)
        if (line.starts_with("[audio]")) audioLines.push_back(line);
    if (c.audioLog) {
        ASSERT_EQ(audioLines.size(), 1u) << r.out;
        EXPECT_NE(audioLines[0].find(c.audioLog), std::string::npos) << audioLines[0];
    } else {
        EXPECT_TRUE(audioLines.empty()) << r.out;
    }
    std::ifstream in(trace);
    std::stringstream traced;
    traced << in.rdbuf();
    // The play went through, heard or not, and the game went on to its next tick.
    EXPECT_EQ(traced.str().find("sound play BGM_MAIN") != std::string::npos, c.ticks > 11)
        << traced.str();
}

INSTANTIATE_TEST_SUITE_P(Runs, WindowSound, ::testing::ValuesIn(kSoundCases),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
