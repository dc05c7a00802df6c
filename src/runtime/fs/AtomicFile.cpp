/*
 * Durability here rests on order: a file's data is synced before its rename, and the folder after
 * it, because a rename is a change to the folder. Both the in-memory writer and the commit of a
 * ready-made temporary end in the same rename step. Folder creation follows the same pattern from
 * the top down, syncing the parent after each new level. The temporaries have a recognizable name,
 * so that leftovers can be found later.
 */
#include "runtime/fs/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "runtime/core/Log.h"

namespace rt {
namespace {

void logError(const char* where, const std::filesystem::path& p, int err) {
    logLine(LogLevel::Error, std::string("[FileSystem] <ERROR> ") + where + " @ " + p.string() +
                                 ": " + std::strerror(err));
}

// The function-local static is built on first use; the reference lets the setter replace it in
// place.
std::function<void(const std::filesystem::path&)>& folderSyncObserver() {
    static std::function<void(const std::filesystem::path&)> observer;
    return observer;
}

// With O_DIRECTORY in flags, open fails on anything but a folder. The observer hears only of
// folder syncs that succeeded.
bool syncPath(const std::filesystem::path& p, int flags) {
    int fd = ::open(p.c_str(), flags | O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = ::fsync(fd) == 0;
    ::close(fd);
    if (ok && (flags & O_DIRECTORY) && folderSyncObserver()) folderSyncObserver()(p);
    return ok;
}

constexpr std::string_view kTempMarker = ".tmp-";
constexpr std::size_t kTempRandom = 6;        // mkstemp's XXXXXX
constexpr std::size_t kTempNamePrefix = 200;  // bytes of the target's name kept

// ".<name>.tmp-XXXXXX" with the name cut to kTempNamePrefix bytes on a UTF-8 boundary.
std::string temporaryPattern(const std::filesystem::path& target) {
    // The full name is at most 1 + 200 + 5 + 6 = 212 bytes, whatever the target's length.
    std::string name = target.filename().string();
    if (name.size() > kTempNamePrefix) {
        // If a three-byte character starts at byte 199, byte 200 is a continuation byte, so the
        // cut moves back to 199 and drops the character whole.
        std::size_t cut = kTempNamePrefix;
        while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
        name.resize(cut);
    }
    std::string file = "." + name + std::string(kTempMarker) + std::string(kTempRandom, 'X');
    return (target.parent_path() / file).string();
}

// write may take only part of the buffer, so the loop resumes at the first unwritten byte; a
// signal before any byte was taken just repeats the call. Empty input succeeds without a write.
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

// Renames a synced temporary over its target and syncs the folder; removes temp on failure.
bool renameSynced(const std::filesystem::path& temp, const std::filesystem::path& target);

}  // namespace

// Must stay in step with temporaryPattern: a leading dot, the marker, then six letters or digits
// in place of the X's. ".a.tmp-Ab3dE9" passes. It judges the name alone, so any other file named
// in this shape passes too.
bool isTemporaryName(std::string_view name) {
    const std::size_t tail = kTempMarker.size() + kTempRandom;
    if (name.size() < 1 + tail || name.front() != '.') return false;
    if (name.substr(name.size() - tail, kTempMarker.size()) != kTempMarker) return false;
    for (char c : name.substr(name.size() - kTempRandom)) {
        if (!std::isalnum(static_cast<unsigned char>(c))) return false;
    }
    return true;
}

void setFolderSyncObserver(std::function<void(const std::filesystem::path&)> observer) {
    folderSyncObserver() = std::move(observer);
}

bool createFoldersDurably(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> missing;
    std::error_code ec;
    // Collects missing levels from the deepest up. symlink_status does not follow links, so a
    // dangling link counts as present and is left for the folder check at the end.
    for (auto p = folder;
         !p.empty() && !std::filesystem::exists(std::filesystem::symlink_status(p, ec));
         p = p.parent_path()) {
        missing.push_back(p);
        if (p == p.parent_path()) break;
    }
    // Parents first: if only a exists, a/b/c makes a/b, syncs a, makes a/b/c, then syncs a/b.
    // EEXIST is accepted because another process may have made the folder in between.
    for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
        if (::mkdir(it->c_str(), 0755) != 0 && errno != EEXIST) {
            logError("createFoldersDurably()", *it, errno);
            return false;
        }
        // The new folder's entry is durable only once its parent is synced.
        if (!syncPath(folderOf(*it), O_RDONLY | O_DIRECTORY)) {
            logError("createFoldersDurably()", folderOf(*it), errno);
            return false;
        }
    }
    // Catches a file, or a link to no folder, standing where the folder should be; neither mkdir's
    // EEXIST nor the walk above tells them apart.
    if (!std::filesystem::is_directory(folder, ec)) {
        logError("createFoldersDurably()", folder, ENOTDIR);
        return false;
    }
    return true;
}

bool writeFileAtomically(const std::filesystem::path& target, std::span<const std::uint8_t> bytes) {
    std::string pattern = temporaryPattern(target);
    // mkstemp writes the chosen name over the X's, so it needs a writable buffer ending in a zero
    // byte.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    int fd = ::mkstemp(name.data());
    if (fd < 0) {
        logError("writeFileAtomically()", target, errno);
        return false;
    }
    // mkstemp creates the file readable by its owner only; the mode is widened before the rename,
    // so the target never appears with the narrow one.
    std::filesystem::path temp(name.data());
    ::fchmod(fd, 0644);
    bool ok = writeAll(fd, bytes) && ::fsync(fd) == 0;
    int err = errno;
    // close stands first so that it runs even when the write or sync failed.
    ok = (::close(fd) == 0) && ok;
    if (!ok) {
        logError("writeFileAtomically()", temp, err);
        ::unlink(temp.c_str());
        return false;
    }
    // Synced above, through the descriptor that wrote it: one sync of the file, not two.
    return renameSynced(temp, target);
}

// The writer must have finished with temp: it is opened anew here just to be synced.
bool commitFile(const std::filesystem::path& temp, const std::filesystem::path& target) {
    if (!syncPath(temp, O_RDONLY)) {
        logError("commitFile()", temp, errno);
        ::unlink(temp.c_str());
        return false;
    }
    return renameSynced(temp, target);
}

namespace {

// Once rename succeeds, temp no longer exists and target holds the new content, so a failed folder
// sync is logged but the result stays true.
bool renameSynced(const std::filesystem::path& temp, const std::filesystem::path& target) {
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

}  // namespace

}  // namespace rt
