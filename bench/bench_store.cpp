// One store flush of 10 changed keys beside a bare SQLite transaction of the same 10 upserts on
// a file with the same journal and sync settings; the ratio of the two is the store's overhead
// (comparison, encoding, snapshot copies).

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "game/system/MySqlLite.h"
#include "runtime/core/EventLoop.h"
#include "runtime/device/Device.h"
#include "runtime/device/DeviceProfile.h"
#include "runtime/fs/FileSystem.h"
#include "runtime/platform/Platform.h"

namespace {

namespace fsys = std::filesystem;

// mkdtemp overwrites the six X characters of the pattern in place, so the path is copied into a
// writable buffer. Each benchmark run gets a folder of its own and starts from an empty database.
fsys::path tempFolder() {
    std::string pattern = (fsys::temp_directory_path() / "zemdo-bench-XXXXXX").string();
    std::vector<char> name(pattern.begin(), pattern.end());
    // The vector holds just the characters of the pattern; mkdtemp needs the terminating zero.
    name.push_back('\0');
    return fsys::path(::mkdtemp(name.data()));
}

constexpr int kKeys = 10;

void BM_StoreFlush10ChangedKeys(benchmark::State& state) {
    fsys::path root = tempFolder();
    fsys::create_directories(root / "package");  // the desktop makes its own master here
    rt::EventLoop loop;
    rt::FileSystem files(root / "data", root / "package");
    rt::Device device(*rt::DeviceProfile::named("desktop"));
    rt::Platform platform;
    platform.loop = &loop;
    platform.files = &files;
    platform.device = &device;
    rt::EventLoop::setCurrent(&loop);
    rt::Platform::publish(&platform);
    {
        // The inner block drops this handle before forgetAll runs, and forgetAll runs while the
        // loop and the files are still published. Those are locals of this function, so the global
        // pointers are cleared before they go away.
        auto so = zemdo::MySqlLite::getLocal("zemdo");
        int round = 0;
        for (auto _ : state) {
            // Counting rounds gives each key a new value every time: round 1 writes 100 to 109,
            // round 2 writes 200 to 209. With repeated values the flush would have no changes to
            // measure.
            ++round;
            for (int k = 0; k < kKeys; ++k)
                so->data.set("key" + std::to_string(k), rt::Value(round * 100 + k));
            if (!so->flush()) state.SkipWithError("flush refused");
        }
    }
    zemdo::MySqlLite::forgetAll();
    rt::Platform::publish(nullptr);
    rt::EventLoop::setCurrent(nullptr);
    fsys::remove_all(root);
}
BENCHMARK(BM_StoreFlush10ChangedKeys)->Unit(benchmark::kMicrosecond);

void BM_BareSqlite10Upserts(benchmark::State& state) {
    fsys::path root = tempFolder();
    sqlite3* db = nullptr;
    sqlite3_open_v2((root / "bare.db").c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                    nullptr);
    sqlite3_exec(db,
                 "PRAGMA journal_mode=DELETE; PRAGMA synchronous=NORMAL; CREATE TABLE t (key TEXT "
                 "NOT NULL, value TEXT, type TEXT, PRIMARY KEY (key ASC))",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* up = nullptr;
    // Prepared once, outside the timed loop, so parsing the SQL is not measured. ON CONFLICT(key)
    // relies on the primary key of the table made above.
    sqlite3_prepare_v2(db,
                       "INSERT INTO t (key, value, type) VALUES (?1, ?2, 'P') ON CONFLICT(key) DO "
                       "UPDATE SET value = excluded.value, type = excluded.type",
                       -1, &up, nullptr);
    int round = 0;
    for (auto _ : state) {
        ++round;
        // Without an explicit transaction each upsert would commit, and sync, on its own.
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        for (int k = 0; k < kKeys; ++k) {
            std::string key = "key" + std::to_string(k);
            std::string value = std::to_string(round * 100 + k);
            // SQLITE_TRANSIENT makes SQLite copy the text, because the binding outlives these
            // strings, which die at the end of each pass.
            sqlite3_bind_text(up, 1, key.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(up, 2, value.c_str(), -1, SQLITE_TRANSIENT);
            if (sqlite3_step(up) != SQLITE_DONE) state.SkipWithError("upsert failed");
            // A stepped statement must be reset before new values can be bound to it.
            sqlite3_reset(up);
        }
        if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
            state.SkipWithError("commit failed");
    }
    // sqlite3_close refuses to close a connection that still has an unfinalized statement, so this
    // comes first.
    sqlite3_finalize(up);
    sqlite3_close(db);
    fsys::remove_all(root);
}
BENCHMARK(BM_BareSqlite10Upserts)->Unit(benchmark::kMicrosecond);

}  // namespace
