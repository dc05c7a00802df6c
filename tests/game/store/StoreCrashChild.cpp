// Helper of the crash test: opens the store in <root>/data (package <root>/package) and writes
// generation after generation until it is killed. After each flush that returned it prints
// "<generation>\n"; every third generation it also makes the backup copy.
//
// A generation g holds gen = g, k0..k9 = "<g>-<i>" and arr = [g, "<g>"]; a padding key of a few
// megabytes, written once, makes every backup copy take long enough to be killed midway.
//
// With "install" after the root it first starts as the app does on a first start: it prints
// "start\n", opens the store inside a start-up scope, writes the install keys (i0..i21 =
// "install-<i>" and the padding) in three flushes as the app's start-up does, and prints
// "installed\n" once the scope has committed them and made the first backup copy.
//
// With "kill-at <point>" it writes generation 1, prints "1\n", and kills itself with SIGKILL at
// that point of generation 2's commit: "journal-sync", "database-write" and "database-sync"
// (each as the call starts), "cut" (as the journal is cut to nothing) or "after-cut" (as that
// call returns). A file layer under the store's, made the default before the store opens,
// watches the calls.
//
// With "journal-opens", once the store is open, it flushes twice, deletes the journal, flushes
// twice, puts another empty file in the journal's place and flushes twice more, printing "create"
// or "keep" for every opening of the journal for writing (with the right to create it, or without).

#include <signal.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

#include "game/system/MySqlLite.h"
#include "runtime/core/EventLoop.h"
#include "runtime/device/Device.h"
#include "runtime/device/DeviceProfile.h"
#include "runtime/fs/FileSystem.h"
#include "runtime/platform/Platform.h"

namespace {

// The kill point while generation 2 is written; empty before.
std::string_view armedPoint;
bool armed(std::string_view point) {
    return armedPoint == point;
}
[[noreturn]] void die() {
    ::raise(SIGKILL);
    ::_exit(9);
}

sqlite3_vfs* systemVfs = nullptr;
// The system's tables (journals have their own, without locks) and the watching copies.
const sqlite3_io_methods* journalSystem = nullptr;
const sqlite3_io_methods* databaseSystem = nullptr;
sqlite3_io_methods journalMethods{}, databaseMethods{};

int journalSync(sqlite3_file* f, int flags) {
    if (armed("journal-sync")) die();
    return journalSystem->xSync(f, flags);
}
int journalTruncate(sqlite3_file* f, sqlite3_int64 size) {
    if (armed("cut")) die();
    int rc = journalSystem->xTruncate(f, size);
    if (armed("after-cut")) die();
    return rc;
}
int databaseWrite(sqlite3_file* f, const void* in, int n, sqlite3_int64 at) {
    if (armed("database-write")) die();
    return databaseSystem->xWrite(f, in, n, at);
}
int databaseSync(sqlite3_file* f, int flags) {
    if (armed("database-sync")) die();
    return databaseSystem->xSync(f, flags);
}

bool reportJournalOpens = false;

// The system's files with the calls above in their tables.
int watchingOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* out) {
    if (reportJournalOpens && (flags & SQLITE_OPEN_MAIN_JOURNAL) &&
        (flags & SQLITE_OPEN_READWRITE)) {
        std::string_view line = (flags & SQLITE_OPEN_CREATE) ? "create\n" : "keep\n";
        if (::write(1, line.data(), line.size()) != static_cast<ssize_t>(line.size())) ::_exit(5);
    }
    int rc = systemVfs->xOpen(systemVfs, name, f, flags, out);
    if (rc != SQLITE_OK || !f->pMethods) return rc;
    if ((flags & SQLITE_OPEN_MAIN_JOURNAL) && (!journalSystem || f->pMethods == journalSystem)) {
        if (!journalSystem) {
            journalSystem = f->pMethods;
            journalMethods = *journalSystem;
            journalMethods.xSync = journalSync;
            journalMethods.xTruncate = journalTruncate;
        }
        f->pMethods = &journalMethods;
    }
    if ((flags & SQLITE_OPEN_MAIN_DB) && (!databaseSystem || f->pMethods == databaseSystem)) {
        if (!databaseSystem) {
            databaseSystem = f->pMethods;
            databaseMethods = *databaseSystem;
            databaseMethods.xWrite = databaseWrite;
            databaseMethods.xSync = databaseSync;
        }
        f->pMethods = &databaseMethods;
    }
    return rc;
}

bool watchFiles() {
    static sqlite3_vfs watching{};
    systemVfs = sqlite3_vfs_find(nullptr);
    if (!systemVfs) return false;
    watching = *systemVfs;
    watching.zName = "kill-at";
    watching.xOpen = watchingOpen;
    return sqlite3_vfs_register(&watching, 1) == SQLITE_OK;
}

}  // namespace

int main(int argc, char** argv) {
    const bool install = argc == 3 && std::string_view(argv[2]) == "install";
    const bool killAt = argc == 4 && std::string_view(argv[2]) == "kill-at";
    const bool journalOpens = argc == 3 && std::string_view(argv[2]) == "journal-opens";
    if (argc != 2 && !install && !killAt && !journalOpens) {
        std::fprintf(stderr,
                     "usage: store_crash_child <root> [install | kill-at <point> | "
                     "journal-opens]\n");
        return 2;
    }
    if ((killAt || journalOpens) && !watchFiles()) return 6;
    auto say = [](std::string_view line) {
        return ::write(1, line.data(), line.size()) == static_cast<ssize_t>(line.size());
    };
    std::filesystem::path root(argv[1]);
    rt::EventLoop loop;
    rt::FileSystem files(root / "data", root / "package",
                         [](const std::filesystem::path&) { return std::uint64_t{1} << 40; });
    rt::Device device(*rt::DeviceProfile::named("desktop"));
    rt::Platform platform;
    platform.loop = &loop;
    platform.files = &files;
    platform.device = &device;
    rt::EventLoop::setCurrent(&loop);
    rt::Platform::publish(&platform);

    if (install) {
        if (!say("start\n")) return 5;
        zemdo::MySqlLite::StartUp startUp;
        auto so = zemdo::MySqlLite::getLocal("zemdo");
        if (so->engine().stopped()) return 3;
        so->data.set("pad", rt::Value(std::string(1 << 20, 'p')));
        int key = 0;
        for (int keys : {1, 3, 18}) {
            for (int i = 0; i < keys; ++i, ++key)
                so->data.set("i" + std::to_string(key),
                             rt::Value("install-" + std::to_string(key)));
            if (!so->flush()) return 4;
        }
    }
    if (install && !say("installed\n")) return 5;
    auto so = zemdo::MySqlLite::getLocal("zemdo");
    if (so->engine().stopped()) return 3;
    if (journalOpens) {
        const std::filesystem::path journal = root / "data" / "zemdoDB.db-journal";
        reportJournalOpens = true;
        for (int step = 0; step < 6; ++step) {
            if (step == 2) std::filesystem::remove(journal);
            if (step == 4) {
                // Moved aside, not deleted, so that the new file cannot have its number.
                std::filesystem::rename(journal, root / "aside");
                std::FILE* other = std::fopen(journal.c_str(), "w");
                if (!other) return 9;
                std::fclose(other);
            }
            so->data.set("step", rt::Value(step));
            if (!so->flush()) return 4;
        }
        return 0;
    }
    if (!so->data.contains("pad")) so->data.set("pad", rt::Value(std::string(1 << 20, 'p')));
    int g = so->data.get("gen").toInt();
    if (killAt && g != 0) return 7;  // a fresh folder each time
    while (true) {
        if (killAt && g == 1) armedPoint = argv[3];
        ++g;
        std::string gs = std::to_string(g);
        so->data.set("gen", rt::Value(g));
        for (int i = 0; i < 10; ++i)
            so->data.set("k" + std::to_string(i), rt::Value(gs + "-" + std::to_string(i)));
        so->data.set("arr", rt::Value(rt::Array{rt::Value(g), rt::Value(gs)}));
        if (!so->flush()) return 4;
        if (!say(gs + "\n")) return 5;
        if (killAt && g > 1) return 8;  // the point was never reached
        if (g % 3 == 0) so->backupEXE();
    }
}
