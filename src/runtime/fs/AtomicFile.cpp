#include "runtime/fs/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "runtime/core/Log.h"

namespace rt {
namespace {

void logError(const char* where, const std::filesystem::path& p, int err) {
    logLine(LogLevel::Error, std::string("[FileSystem] <ERROR> ") + where + " @ " + p.string() +
                                 ": " + std::strerror(err));
}

bool syncPath(const std::filesystem::path& p, int flags) {
    int fd = ::open(p.c_str(), flags | O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

bool writeAll(int fd, std::span<const std::uint8_t> bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

std::filesystem::path folderOf(const std::filesystem::path& p) {
    auto dir = p.parent_path();
    return dir.empty() ? std::filesystem::path(".") : dir;
}

}  // namespace

bool writeFileAtomically(const std::filesystem::path& target, std::span<const std::uint8_t> bytes) {
    std::string pattern = target.string() + ".XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    int fd = ::mkstemp(name.data());
    if (fd < 0) {
        logError("writeFileAtomically()", target, errno);
        return false;
    }
    std::filesystem::path temp(name.data());
    ::fchmod(fd, 0644);
    bool ok = writeAll(fd, bytes) && ::fsync(fd) == 0;
    int err = errno;
    ok = (::close(fd) == 0) && ok;
    if (!ok) {
        logError("writeFileAtomically()", temp, err);
        ::unlink(temp.c_str());
        return false;
    }
    return commitFile(temp, target);
}

bool commitFile(const std::filesystem::path& temp, const std::filesystem::path& target) {
    if (!syncPath(temp, O_RDONLY)) {
        logError("commitFile()", temp, errno);
        ::unlink(temp.c_str());
        return false;
    }
    if (::rename(temp.c_str(), target.c_str()) != 0) {
        logError("commitFile()", target, errno);
        ::unlink(temp.c_str());
        return false;
    }
    // The rename is durable only once the folder's entry is on disk.
    if (!syncPath(folderOf(target), O_RDONLY | O_DIRECTORY)) {
        logError("commitFile()", folderOf(target), errno);
    }
    return true;
}

}  // namespace rt
