#pragma once
// A private X server for the window tests: Xvfb on a display number it picks itself.

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

extern char** environ;

namespace zemdo::test {

class Xvfb {
public:
    static bool installed() {
        for (const char* dir : {"/usr/bin", "/usr/local/bin", "/bin"})
            if (std::filesystem::exists(std::filesystem::path(dir) / "Xvfb")) return true;
        return false;
    }
    // Starts a server on a free display number (the server picks it and reports it on a pipe
    // once it accepts connections); empty error when it runs.
    std::string start() {
        int fds[2];
        if (::pipe(fds) != 0) return "pipe() failed";
        const std::string fd = std::to_string(fds[1]);
        std::vector<std::string> args{"Xvfb", "-displayfd",   fd,          "-screen",
                                      "0",    "1000x1500x24", "-nolisten", "tcp"};
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        const int rc = ::posix_spawnp(&pid_, "Xvfb", &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        if (rc != 0) {
            ::close(fds[0]);
            pid_ = 0;
            return "posix_spawnp(Xvfb) failed";
        }
        std::string number;
        pollfd p{fds[0], POLLIN, 0};
        while (::poll(&p, 1, 15000) > 0) {
            char buf[16];
            const ssize_t n = ::read(fds[0], buf, sizeof buf);
            if (n <= 0) break;
            number.append(buf, static_cast<std::size_t>(n));
            if (number.find('\n') != std::string::npos) break;
        }
        ::close(fds[0]);
        while (!number.empty() && (number.back() == '\n' || number.back() == ' '))
            number.pop_back();
        if (number.empty()) {
            stop();
            return "Xvfb did not report a display";
        }
        display_ = ":" + number;
        return {};
    }
    void stop() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGTERM);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = 0;
    }
    const std::string& display() const { return display_; }

private:
    pid_t pid_ = 0;
    std::string display_;
};

// This process's windowing library (and the programs it starts) on `display`: X11, a silent
// audio device, and SDL's own software renderer and window surface, so no GL driver is loaded:
// a window's pixels are exact and the leak checker sees only our code and SDL's.
inline void useDisplay(const std::string& display) {
    ::setenv("DISPLAY", display.c_str(), 1);
    ::unsetenv("WAYLAND_DISPLAY");
    ::setenv("SDL_VIDEODRIVER", "x11", 1);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    ::setenv("SDL_RENDER_DRIVER", "software", 1);
    ::setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 1);
}

// One server for a test suite: start() in SetUpTestSuite, stop() in TearDownTestSuite.
class SuiteXvfb {
public:
    // Starts a server where Xvfb is installed and points this process at it (useDisplay).
    void start() {
        if (!Xvfb::installed()) return;
        server_.emplace();
        error_ = server_->start();
        if (error_.empty()) useDisplay(server_->display());
    }
    void stop() {
        if (server_) server_->stop();
        server_.reset();
    }
    bool installed() const { return server_.has_value(); }
    // Why the server did not start; empty when it runs.
    const std::string& error() const { return error_; }

private:
    std::optional<Xvfb> server_;
    std::string error_;
};

}  // namespace zemdo::test
