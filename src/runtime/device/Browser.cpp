/*
 * Checks links, records the accepted ones and passes them to a launcher if one is set. openUrl()
 * records a link before launching it, so a failed launch still leaves it in the record. The system
 * launcher looks for xdg-open on PATH at each call and starts it in a detached process, waiting
 * just long enough to learn whether the exec worked.
 */
#include "runtime/device/Browser.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "runtime/core/Log.h"

namespace rt {
namespace {

// prefix must be lower case, since only s is lowered. The cast is needed because std::tolower is
// undefined for negative char values.
bool startsWithNoCase(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
    }
    return true;
}

std::optional<std::string> findOnPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    if (!path) return std::nullopt;
    std::string_view rest(path);
    while (true) {
        auto colon = rest.find(':');
        std::string dir(rest.substr(0, colon));
        // Empty pieces of PATH are skipped, so "/usr/bin::/bin" tries two folders and not the
        // current one.
        if (!dir.empty()) {
            std::string candidate = dir + "/" + program;
            if (::access(candidate.c_str(), X_OK) == 0) return candidate;
        }
        if (colon == std::string_view::npos) return std::nullopt;
        rest.remove_prefix(colon + 1);
    }
}

// Double fork: the middle child exits at once and is reaped here, so the browser process is
// never a zombie of ours and nothing waits for it. The grandchild reports a failed exec through
// a close-on-exec pipe: end of file without a byte means the exec went through.
bool spawnDetached(const std::string& program, const std::string& url) {
    std::string arg0 = "xdg-open";
    std::string arg1 = url;
    // execv() wants writable pointers and a null at the end. The strings are set up before the
    // fork, so the child has nothing to allocate for them.
    char* argv[] = {arg0.data(), arg1.data(), nullptr};
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0) return false;
    pid_t child = ::fork();
    if (child < 0) {
        ::close(report[0]);
        ::close(report[1]);
        return false;
    }
    if (child == 0) {
        ::close(report[0]);
        pid_t grandchild = ::fork();
        if (grandchild == 0) {
            int devnull = ::open("/dev/null", O_RDWR);
            if (devnull >= 0) {
                ::dup2(devnull, STDIN_FILENO);
                ::dup2(devnull, STDOUT_FILENO);
            }
            // Nothing of ours (database files, sockets) stays open in the browser; the report
            // pipe is closed by the exec itself.
            int keep = (report[1] == 3 || ::dup3(report[1], 3, O_CLOEXEC) == 3) ? 3 : -1;
            // The pipe's write end has moved to 3, so everything from 4 up can go. The loop is the
            // fallback for a system where close_range() fails.
            if (::close_range(4, ~0u, 0) != 0)
                for (int fd = 4; fd < 1024; ++fd) ::close(fd);
            ::execv(program.c_str(), argv);
            // Saved at once, because the write below may change errno.
            int err = errno;
            if (keep >= 0) (void)!::write(keep, &err, sizeof err);
            ::_exit(127);
        }
        ::_exit(grandchild < 0 ? 1 : 0);
    }
    ::close(report[1]);
    int status = 0;
    bool reaped = true;
    // A signal can interrupt the wait, which then has to be repeated or the middle child would
    // stay unreaped.
    while (::waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) {
            reaped = false;
            break;
        }
    }
    // The middle child exits with 0 only if its own fork succeeded.
    bool forked = reaped && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    int err = 0;
    ssize_t n = 0;
    if (forked) {
        // Blocks until the last write end closes or an error number arrives. The parent has to
        // close its own write end before this, or end of file would never come.
        while ((n = ::read(report[0], &err, sizeof err)) < 0 && errno == EINTR) {
        }
    }
    ::close(report[0]);
    if (n > 0) {
        logLine(LogLevel::Error,
                std::string("[Browser] <ERROR> openUrl() @ xdg-open could not be run: ") +
                    std::strerror(err));
        return false;
    }
    return forked;
}

}  // namespace

bool Browser::isAllowed(std::string_view url) {
    std::size_t hostStart = 0;
    if (startsWithNoCase(url, "https://"))
        hostStart = 8;
    else if (startsWithNoCase(url, "http://"))
        hostStart = 7;
    else
        return false;
    if (hostStart >= url.size() || url[hostStart] == '/') return false;
    for (char ch : url) {
        auto c = static_cast<unsigned char>(ch);
        // The comparison needs the unsigned value: where char is signed, bytes from 0x80 up would
        // be negative and be refused as control characters.
        if (c <= 0x20 || c == 0x7F) return false;
    }
    return true;
}

bool Browser::openUrl(std::string_view url) {
    if (!isAllowed(url)) {
        logLine(LogLevel::Warning,
                "[Browser] <WARNING> openUrl() @ refused a link that is not http or https");
        return false;
    }
    opened_.emplace_back(url);
    // Without a launcher, recording the link already counts as success.
    if (!launcher_) return true;
    if (!launcher_(opened_.back())) {
        logLine(LogLevel::Error, "[Browser] <ERROR> openUrl() @ the browser could not be started");
        return false;
    }
    return true;
}

Browser::Launcher Browser::systemLauncher() {
    return [](const std::string& url) {
        auto program = findOnPath("xdg-open");
        if (!program) {
            logLine(LogLevel::Warning, "[Browser] <WARNING> openUrl() @ xdg-open is not installed");
            return false;
        }
        return spawnDetached(*program, url);
    };
}

}  // namespace rt
