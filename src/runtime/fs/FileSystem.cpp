/*
 * Access to two folders, storage and package, goes through one gate: a relative path is checked as
 * text, joined to its root, then checked again with its links followed. The reading and querying
 * calls take either root, while writing and removing are bound to storage. Writes create their
 * folders first and then replace the file atomically, and preparing the storage folder sweeps up
 * temporaries which interrupted writes left. Failures come back as an empty optional or false.
 */
#include "runtime/fs/FileSystem.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iterator>
#include <system_error>

#include "runtime/core/Log.h"
#include "runtime/fs/AtomicFile.h"

namespace rt {
namespace fsys = std::filesystem;

namespace {

void logError(const char* where, std::string_view text) {
    logLine(LogLevel::Error,
            std::string("[FileSystem] <ERROR> ") + where + " @ " + std::string(text));
}

void logWarning(const char* where, std::string_view text) {
    logLine(LogLevel::Warning,
            std::string("[FileSystem] <WARNING> ") + where + " @ " + std::string(text));
}

// True when `p` is `base` or lies below it, component by component.
bool isWithin(const fsys::path& p, const fsys::path& base) {
    // Comparing components keeps /data2 out of /data, which a text prefix would let in. A base
    // with a trailing slash ends in an empty component, so a mismatch at that last one still
    // counts as within.
    auto [b, q] = std::mismatch(base.begin(), base.end(), p.begin(), p.end());
    return b == base.end() || (std::next(b) == base.end() && b->empty());
}

}  // namespace

FileSystem::FileSystem(fsys::path storageDir, fsys::path packageDir, FreeSpaceProbe probe)
    : storage_(std::move(storageDir)), package_(std::move(packageDir)), probe_(std::move(probe)) {}

// Looks at the text only and never touches the disk. A ".." component is refused even where it
// would cancel out, as in "a/../b", while "a..b" is an ordinary name. An empty path passes and
// stands for the root itself.
bool FileSystem::isConfined(std::string_view relative) {
    if (relative.find('\0') != std::string_view::npos) return false;
    if (!relative.empty() && relative.front() == '/') return false;
    std::size_t start = 0;
    // With <= the piece after the last slash is checked too, even when it is empty.
    while (start <= relative.size()) {
        std::size_t end = relative.find('/', start);
        if (end == std::string_view::npos) end = relative.size();
        if (relative.substr(start, end - start) == "..") return false;
        start = end + 1;
    }
    return true;
}

// The one way from a caller's relative path to a real one; the other methods rely on it for
// confinement. The file need not exist.
std::optional<fsys::path> FileSystem::resolve(FileRoot root, std::string_view relative) const {
    if (!isConfined(relative)) {
        // The logged text stops at the first zero byte, one of the things isConfined refuses.
        logError("resolve()", "refused a path outside its folder: \"" +
                                  std::string(relative.substr(0, relative.find('\0'))) + "\"");
        return std::nullopt;
    }
    const fsys::path& base = root == FileRoot::Storage ? storage_ : package_;
    if (relative.empty()) return base;
    fsys::path full = (base / fsys::path(relative)).lexically_normal();
    // The text is confined; so must be the file it names once links are followed.
    std::error_code ec;
    // weakly_canonical resolves the part that exists and keeps the rest as text, so a file about
    // to be created can be checked. The base is resolved as well, since the root may itself lie
    // behind a link.
    fsys::path realBase = fsys::weakly_canonical(base, ec);
    fsys::path realFull = ec ? fsys::path() : fsys::weakly_canonical(full, ec);
    if (ec || !isWithin(realFull, realBase)) {
        logError("resolve()", "refused a path that a link leads outside its folder: \"" +
                                  std::string(relative) + "\"");
        return std::nullopt;
    }
    // Returns the path with its links unresolved, so remove() acts on a link and not on the file
    // it points to.
    return full;
}

// Takes a bare name only. A name of ".." has no slash, but resolve() refuses it once it is joined
// to the folder.
std::optional<fsys::path> FileSystem::textFile(std::string_view name) const {
    if (name.empty() || name.find('/') != std::string_view::npos) {
        logError("textFile()", "not a file name: \"" + std::string(name) + "\"");
        return std::nullopt;
    }
    return resolve(FileRoot::Package, std::string(kTextFolder) + "/" + std::string(name));
}

// Call it while no write is under way in the storage folder: the sweep can't tell a live temporary
// from an abandoned one and would delete it before its rename.
bool FileSystem::ensureStorageDirectory() const {
    if (!createFoldersDurably(storage_)) return false;
    removeStaleTemporaries();
    return true;
}

void FileSystem::removeStaleTemporaries() const {
    std::error_code ec;
    // Paths are gathered first and removed after the walk, so the iterator never runs over folders
    // that are being changed.
    std::vector<fsys::path> stale;
    for (fsys::recursive_directory_iterator it(storage_, ec), end; !ec && it != end;
         it.increment(ec)) {
        // is_regular_file follows links, hence the separate test that leaves links alone. Folders
        // reached through links are not entered, as is the iterator's default.
        if (it->is_regular_file(ec) && !it->is_symlink(ec) &&
            isTemporaryName(it->path().filename().string()))
            stale.push_back(it->path());
    }
    for (const auto& p : stale) {
        if (fsys::remove(p, ec))
            logWarning("ensureStorageDirectory()",
                       "removed the temporary file of an interrupted write: " + p.string());
    }
}

// False covers a refused path, a dangling link and a failed query as well as a missing file.
bool FileSystem::exists(FileRoot root, std::string_view relative) const {
    auto p = resolve(root, relative);
    if (!p) return false;
    std::error_code ec;
    return fsys::exists(*p, ec);
}

std::optional<std::uint64_t> FileSystem::size(FileRoot root, std::string_view relative) const {
    auto p = resolve(root, relative);
    if (!p) return std::nullopt;
    std::error_code ec;
    auto n = fsys::file_size(*p, ec);
    if (ec) {
        logError("size()", p->string() + ": " + ec.message());
        return std::nullopt;
    }
    return static_cast<std::uint64_t>(n);
}

std::optional<double> FileSystem::modificationTimeMs(FileRoot root,
                                                     std::string_view relative) const {
    auto p = resolve(root, relative);
    if (!p) return std::nullopt;
    struct stat st {};
    if (::stat(p->c_str(), &st) != 0) {
        logError("modificationTimeMs()", p->string() + ": " + std::strerror(errno));
        return std::nullopt;
    }
    // Milliseconds since the Unix epoch, with the fraction cut to whole ones: 12 s and 345678901
    // ns give 12345.
    return static_cast<double>(st.st_mtim.tv_sec) * 1000.0 +
           static_cast<double>(st.st_mtim.tv_nsec / 1000000);
}

// Empty when no probe was given or the probe failed, so callers can tell an unknown amount from a
// full disk.
std::optional<std::uint64_t> FileSystem::freeSpace() const {
    if (!probe_) return std::nullopt;
    return probe_(storage_);
}

FileSystem::FreeSpaceProbe FileSystem::statvfsProbe() {
    return [](const fsys::path& folder) -> std::optional<std::uint64_t> {
        struct statvfs vfs {};
        if (::statvfs(folder.c_str(), &vfs) != 0) {
            logError("freeSpace()", folder.string() + ": " + std::strerror(errno));
            return std::nullopt;
        }
        // f_bavail counts the blocks open to unprivileged users, in units of f_frsize: 1000 blocks
        // of 4096 give 4096000 bytes. Both are widened first so the product is computed in 64
        // bits.
        return static_cast<std::uint64_t>(vfs.f_bavail) * static_cast<std::uint64_t>(vfs.f_frsize);
    };
}

std::optional<std::vector<std::uint8_t>> FileSystem::readBytes(FileRoot root,
                                                               std::string_view relative) const {
    auto p = resolve(root, relative);
    if (!p) return std::nullopt;
    // Not blocking: a pipe in a file's place is refused below instead of waiting for a writer.
    int fd = ::open(p->c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    struct stat st {};
    // The type is checked on the open descriptor, so it holds for the very file that is read, even
    // if the path is replaced meanwhile.
    if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        if (fd >= 0) ::close(fd);
        logError("readBytes()", "no such file: " + p->string());
        return std::nullopt;
    }
    // One byte more than the file's size, so that the read which finds the end needs no larger
    // buffer; a file that grew meanwhile is read to its end.
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(st.st_size) + 1);
    std::size_t done = 0;
    bool ok = true;
    while (true) {
        // A 10-byte file gets 11 bytes: the first read can fill 10, and the next finds the end in
        // the spare one. If the file grew to fill all 11, the buffer doubles to 22. The extra byte
        // also means doubling never starts from zero.
        if (done == bytes.size()) bytes.resize(done * 2);
        ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    ::close(fd);
    if (!ok) {
        logError("readBytes()", "read failed: " + p->string());
        return std::nullopt;
    }
    // Drops the spare room, and shortens the result if the file shrank after fstat.
    bytes.resize(done);
    return bytes;
}

// An empty path would resolve to the storage folder itself, so it is refused first. Folders come
// before the file because the temporary is created next to the target.
bool FileSystem::writeBytes(std::string_view relative, std::span<const std::uint8_t> bytes) const {
    if (relative.empty()) {
        logError("writeBytes()", "no file name");
        return false;
    }
    auto p = resolve(FileRoot::Storage, relative);
    if (!p) return false;
    if (!createFoldersDurably(p->parent_path())) return false;
    return writeFileAtomically(*p, bytes);
}

// The source is held whole in memory before the target is touched, so a failed read leaves the
// target as it was, and copying a file onto itself works.
bool FileSystem::copy(FileRoot fromRoot, std::string_view from, std::string_view to) const {
    auto bytes = readBytes(fromRoot, from);
    if (!bytes) return false;
    return writeBytes(to, *bytes);
}

// The goal is that the file is gone, so a missing file counts as success.
bool FileSystem::remove(std::string_view relative) const {
    if (relative.empty()) {
        logError("remove()", "no file name");
        return false;
    }
    auto p = resolve(FileRoot::Storage, relative);
    if (!p) return false;
    std::error_code ec;
    // Judges the entry itself: a link to a folder is not taken for a folder, and only the link is
    // removed.
    auto status = fsys::symlink_status(*p, ec);
    if (status.type() == fsys::file_type::not_found) return true;
    if (status.type() == fsys::file_type::directory) {
        logWarning("remove()", "refused to delete a folder: " + p->string());
        return false;
    }
    // remove returns false without an error when the entry vanished after the check above; that is
    // success too.
    if (!fsys::remove(*p, ec) && ec) {
        logError("remove()", p->string() + ": " + ec.message());
        return false;
    }
    return true;
}

std::optional<std::vector<std::string>> FileSystem::list(FileRoot root,
                                                         std::string_view relative) const {
    auto p = resolve(root, relative);
    if (!p) return std::nullopt;
    std::error_code ec;
    fsys::directory_iterator it(*p, ec);
    if (ec) {
        logError("list()", p->string() + ": " + ec.message());
        return std::nullopt;
    }
    std::vector<std::string> names;
    // A failed increment sets ec and turns the iterator into the end, so the loop can finish
    // without reaching the break; the check after it is what reports the error instead of a
    // partial list.
    for (; it != fsys::directory_iterator(); it.increment(ec)) {
        if (ec) break;
        names.push_back(it->path().filename().string());
    }
    if (ec) {
        logError("list()", p->string() + ": " + ec.message());
        return std::nullopt;
    }
    // Directory order is unspecified; sorting by byte value makes the result repeatable.
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace rt
