#include "game/system/SqlConnection.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <map>
#include <optional>

namespace zemdo {
namespace {

// The writer's files go through this layer over the system's. SQLite opens its journal again at
// every transaction, always with the right to create it, and syncs the folder at the first sync
// of every journal so opened (the name of a journal just made must be on disk before the
// database is overwritten). A kept journal (TRUNCATE) changes the folder only when it is made:
// once the folder was synced after this journal was made, by this connection, the layer opens
// it without that right and the commit costs no folder sync. A journal that is gone, or that is
// not the file seen synced (same device and inode), is made again and synced again.

constexpr const char* kLayerName = "zemdo-kept-journal";

struct JournalId {
    dev_t dev;
    ino_t ino;
};

// Journals whose name is on disk: the folder was synced after they were made. Never destroyed:
// connections held by other statics close during the exit, after a static map would be gone.
std::map<std::string, JournalId, std::less<>>& keptJournals() {
    static auto* const kept = new std::map<std::string, JournalId, std::less<>>;
    return *kept;
}

std::optional<JournalId> idOf(const char* name) {
    struct stat st {};
    if (::stat(name, &st) != 0) return std::nullopt;
    return JournalId{st.st_dev, st.st_ino};
}

struct LayerFile {
    sqlite3_file base;
    sqlite3_file* real;  // the system's file, in the same allocation, after this
    const char* name;    // valid until xClose (SQLite keeps it)
    bool made;           // opened with the right to create: the folder is synced at its first sync
    bool database;       // the main database file
};

sqlite3_vfs* below(sqlite3_vfs* vfs) {
    return static_cast<sqlite3_vfs*>(vfs->pAppData);
}
sqlite3_file* real(sqlite3_file* f) {
    return reinterpret_cast<LayerFile*>(f)->real;
}

int layerClose(sqlite3_file* f) {
    auto* file = reinterpret_cast<LayerFile*>(f);
    // What is known of the journal lasts as long as the connection: a restore removes the
    // journal only once the connections are closed.
    if (file->database && file->name) keptJournals().erase(sqlite3_filename_journal(file->name));
    sqlite3_file* r = file->real;
    return r->pMethods ? r->pMethods->xClose(r) : SQLITE_OK;
}
int layerRead(sqlite3_file* f, void* out, int n, sqlite3_int64 at) {
    return real(f)->pMethods->xRead(real(f), out, n, at);
}
int layerWrite(sqlite3_file* f, const void* in, int n, sqlite3_int64 at) {
    return real(f)->pMethods->xWrite(real(f), in, n, at);
}
int layerTruncate(sqlite3_file* f, sqlite3_int64 size) {
    return real(f)->pMethods->xTruncate(real(f), size);
}
int layerSync(sqlite3_file* f, int flags) {
    auto* file = reinterpret_cast<LayerFile*>(f);
    int rc = file->real->pMethods->xSync(file->real, flags);
    if (rc == SQLITE_OK && file->made) {
        file->made = false;
        if (auto id = idOf(file->name)) keptJournals()[file->name] = *id;
    }
    return rc;
}
int layerFileSize(sqlite3_file* f, sqlite3_int64* size) {
    return real(f)->pMethods->xFileSize(real(f), size);
}
int layerLock(sqlite3_file* f, int level) {
    return real(f)->pMethods->xLock(real(f), level);
}
int layerUnlock(sqlite3_file* f, int level) {
    return real(f)->pMethods->xUnlock(real(f), level);
}
int layerCheckReservedLock(sqlite3_file* f, int* out) {
    return real(f)->pMethods->xCheckReservedLock(real(f), out);
}
int layerFileControl(sqlite3_file* f, int op, void* arg) {
    return real(f)->pMethods->xFileControl(real(f), op, arg);
}
int layerSectorSize(sqlite3_file* f) {
    return real(f)->pMethods->xSectorSize(real(f));
}
int layerDeviceCharacteristics(sqlite3_file* f) {
    return real(f)->pMethods->xDeviceCharacteristics(real(f));
}
int layerShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** out) {
    return real(f)->pMethods->xShmMap(real(f), region, size, extend, out);
}
int layerShmLock(sqlite3_file* f, int offset, int n, int flags) {
    return real(f)->pMethods->xShmLock(real(f), offset, n, flags);
}
void layerShmBarrier(sqlite3_file* f) {
    real(f)->pMethods->xShmBarrier(real(f));
}
int layerShmUnmap(sqlite3_file* f, int deleteFlag) {
    return real(f)->pMethods->xShmUnmap(real(f), deleteFlag);
}
int layerFetch(sqlite3_file* f, sqlite3_int64 at, int n, void** out) {
    return real(f)->pMethods->xFetch(real(f), at, n, out);
}
int layerUnfetch(sqlite3_file* f, sqlite3_int64 at, void* p) {
    return real(f)->pMethods->xUnfetch(real(f), at, p);
}

// Version 3, as the system's: the layer passes every call on.
const sqlite3_io_methods kLayerMethods = {
    3,
    layerClose,
    layerRead,
    layerWrite,
    layerTruncate,
    layerSync,
    layerFileSize,
    layerLock,
    layerUnlock,
    layerCheckReservedLock,
    layerFileControl,
    layerSectorSize,
    layerDeviceCharacteristics,
    layerShmMap,
    layerShmLock,
    layerShmBarrier,
    layerShmUnmap,
    layerFetch,
    layerUnfetch,
};

int layerOpen(sqlite3_vfs* vfs, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
    auto* file = reinterpret_cast<LayerFile*>(f);
    file->base.pMethods = nullptr;
    file->real = reinterpret_cast<sqlite3_file*>(file + 1);
    file->real->pMethods = nullptr;
    file->name = name;
    file->made = false;
    file->database = (flags & SQLITE_OPEN_MAIN_DB) != 0;
    sqlite3_vfs* sys = below(vfs);
    const bool journal = name && (flags & SQLITE_OPEN_MAIN_JOURNAL) && (flags & SQLITE_OPEN_CREATE);
    int rc = SQLITE_CANTOPEN;
    if (journal) {
        auto& kept = keptJournals();
        auto it = kept.find(name);
        auto id = it != kept.end() ? idOf(name) : std::nullopt;
        if (id && id->dev == it->second.dev && id->ino == it->second.ino) {
            rc = sys->xOpen(sys, name, file->real, flags & ~SQLITE_OPEN_CREATE, outFlags);
            if (rc != SQLITE_OK && file->real->pMethods) file->real->pMethods->xClose(file->real);
        }
        if (rc != SQLITE_OK && it != kept.end()) kept.erase(it);
    }
    if (rc != SQLITE_OK) {
        file->real->pMethods = nullptr;
        rc = sys->xOpen(sys, name, file->real, flags, outFlags);
        file->made = journal && rc == SQLITE_OK;
    }
    if (file->real->pMethods) file->base.pMethods = &kLayerMethods;
    return rc;
}

int layerDelete(sqlite3_vfs* vfs, const char* name, int syncDir) {
    keptJournals().erase(name);
    return below(vfs)->xDelete(below(vfs), name, syncDir);
}
int layerAccess(sqlite3_vfs* vfs, const char* name, int flags, int* out) {
    return below(vfs)->xAccess(below(vfs), name, flags, out);
}
int layerFullPathname(sqlite3_vfs* vfs, const char* name, int n, char* out) {
    return below(vfs)->xFullPathname(below(vfs), name, n, out);
}
void* layerDlOpen(sqlite3_vfs* vfs, const char* name) {
    return below(vfs)->xDlOpen(below(vfs), name);
}
void layerDlError(sqlite3_vfs* vfs, int n, char* out) {
    below(vfs)->xDlError(below(vfs), n, out);
}
void (*layerDlSym(sqlite3_vfs* vfs, void* lib, const char* symbol))(void) {
    return below(vfs)->xDlSym(below(vfs), lib, symbol);
}
void layerDlClose(sqlite3_vfs* vfs, void* lib) {
    below(vfs)->xDlClose(below(vfs), lib);
}
int layerRandomness(sqlite3_vfs* vfs, int n, char* out) {
    return below(vfs)->xRandomness(below(vfs), n, out);
}
int layerSleep(sqlite3_vfs* vfs, int micros) {
    return below(vfs)->xSleep(below(vfs), micros);
}
int layerCurrentTime(sqlite3_vfs* vfs, double* out) {
    return below(vfs)->xCurrentTime(below(vfs), out);
}
int layerGetLastError(sqlite3_vfs* vfs, int n, char* out) {
    return below(vfs)->xGetLastError(below(vfs), n, out);
}
int layerCurrentTimeInt64(sqlite3_vfs* vfs, sqlite3_int64* out) {
    return below(vfs)->xCurrentTimeInt64(below(vfs), out);
}

// Registered once, over the default file layer of that moment; null when that fails (the
// writer then opens on the system's layer, with a folder sync per commit).
const char* layerName() {
    static const char* const registered = []() -> const char* {
        sqlite3_vfs* sys = sqlite3_vfs_find(nullptr);
        if (!sys || sys->iVersion < 2 || !sys->xCurrentTimeInt64) return nullptr;
        static sqlite3_vfs layer{};
        layer.iVersion = 2;
        layer.szOsFile = static_cast<int>(sizeof(LayerFile)) + sys->szOsFile;
        layer.mxPathname = sys->mxPathname;
        layer.zName = kLayerName;
        layer.pAppData = sys;
        layer.xOpen = layerOpen;
        layer.xDelete = layerDelete;
        layer.xAccess = layerAccess;
        layer.xFullPathname = layerFullPathname;
        layer.xDlOpen = layerDlOpen;
        layer.xDlError = layerDlError;
        layer.xDlSym = layerDlSym;
        layer.xDlClose = layerDlClose;
        layer.xRandomness = layerRandomness;
        layer.xSleep = layerSleep;
        layer.xCurrentTime = layerCurrentTime;
        layer.xGetLastError = layerGetLastError;
        layer.xCurrentTimeInt64 = layerCurrentTimeInt64;
        return sqlite3_vfs_register(&layer, 0) == SQLITE_OK ? kLayerName : nullptr;
    }();
    return registered;
}

}  // namespace

std::string SqlError::fullText() const {
    return message + " (code " + std::to_string(code) + ": " + sqlite3_errstr(code) + ")";
}

SqlError SqlConnection::open(const std::filesystem::path& file, Mode mode) {
    close();
    int flags = mode == Mode::ReadOnly ? SQLITE_OPEN_READONLY
                                       : (SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    sqlite3* db = nullptr;
    const char* layer = mode == Mode::ReadWriteCreate ? layerName() : nullptr;
    int rc = sqlite3_open_v2(file.c_str(), &db, flags | SQLITE_OPEN_NOMUTEX, layer);
    if (rc != SQLITE_OK) {
        SqlError e{db ? sqlite3_extended_errcode(db) : rc,
                   db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)};
        if (e.code == 0) e.code = rc;
        sqlite3_close(db);
        return e;
    }
    sqlite3_extended_result_codes(db, 1);
    db_ = db;
    file_ = file;
    SqlError err;
    // A rollback journal synced once before the file is written and the file synced before the
    // journal is cut to nothing, the commit point: a commit costs two syncs (journal, file). The
    // journal is kept, so no commit makes or removes a name in the folder, and the folder is
    // synced only after the journal is made (the layer above). FULL would add a sync that only
    // orders the journal's records before its header (their checksums already reject a record
    // the disk did not get) and one after the cut. docs/runtime.md, "The store's files".
    if (mode == Mode::ReadWriteCreate)
        err = exec("PRAGMA journal_mode=TRUNCATE; PRAGMA synchronous=NORMAL;");
    if (!err) {
        std::string check = integrityCheck();
        if (check != "ok") err = SqlError{SQLITE_CORRUPT, "quick_check: " + check};
    }
    if (err) close();
    return err;
}

SqlError SqlConnection::openImage(std::span<std::uint8_t> bytes) {
    close();
    if (bytes.empty()) return SqlError{SQLITE_NOTADB, "the image is empty"};
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc == SQLITE_OK) {
        auto size = static_cast<sqlite3_int64>(bytes.size());
        rc = sqlite3_deserialize(db, "main", bytes.data(), size, size, SQLITE_DESERIALIZE_READONLY);
    }
    if (rc != SQLITE_OK) {
        SqlError e{rc, db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)};
        sqlite3_close(db);
        return e;
    }
    sqlite3_extended_result_codes(db, 1);
    db_ = db;
    file_.clear();
    SqlError err;
    if (std::string check = integrityCheck(); check != "ok")
        err = SqlError{SQLITE_CORRUPT, "quick_check: " + check};
    if (err) close();
    return err;
}

void SqlConnection::close() {
    cache_.clear();
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
}

SqlError SqlConnection::errorOf(int rc) const {
    if (rc == SQLITE_OK || rc == SQLITE_DONE || rc == SQLITE_ROW) return {};
    if (!db_) return SqlError{rc, sqlite3_errstr(rc)};
    int code = sqlite3_extended_errcode(db_);
    return SqlError{code != 0 ? code : rc, sqlite3_errmsg(db_)};
}

SqlError SqlConnection::exec(std::string_view sql) {
    if (!db_) return SqlError{SQLITE_MISUSE, "connection is closed"};
    std::string text(sql);
    char* msg = nullptr;
    int rc = sqlite3_exec(db_, text.c_str(), nullptr, nullptr, &msg);
    SqlError e;
    if (rc != SQLITE_OK) {
        e.code = sqlite3_extended_errcode(db_);
        if (e.code == 0) e.code = rc;
        e.message = msg ? msg : sqlite3_errstr(rc);
    }
    sqlite3_free(msg);
    return e;
}

SqlStatement SqlConnection::prepare(std::string_view sql, SqlError& error) {
    error = {};
    if (!db_) {
        error = SqlError{SQLITE_MISUSE, "connection is closed"};
        return {};
    }
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &stmt, nullptr);
    if (rc != SQLITE_OK) {
        error = errorOf(rc);
        sqlite3_finalize(stmt);
        return {};
    }
    if (!stmt) {
        error = SqlError{SQLITE_MISUSE, "empty statement"};
        return {};
    }
    return SqlStatement(db_, stmt);
}

SqlStatement* SqlConnection::cached(const std::string& sql, SqlError& error) {
    error = {};
    auto it = cache_.find(sql);
    if (it != cache_.end()) return it->second.get();
    SqlStatement stmt = prepare(sql, error);
    if (error) return nullptr;
    auto owned = std::make_unique<SqlStatement>(std::move(stmt));
    SqlStatement* p = owned.get();
    cache_.emplace(sql, std::move(owned));
    return p;
}

std::string SqlConnection::integrityCheck(bool full) {
    SqlError err;
    SqlStatement stmt = prepare(full ? "PRAGMA integrity_check" : "PRAGMA quick_check", err);
    if (err) return err.fullText();
    int rc = stmt.step();
    if (rc != SQLITE_ROW) return errorOf(rc).fullText();
    return stmt.columnText(0).value_or("");
}

bool SqlConnection::hasTable(std::string_view name) {
    SqlError err;
    SqlStatement stmt =
        prepare("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?1", err);
    if (err) return false;
    stmt.bindText(1, name);
    return stmt.step() == SQLITE_ROW;
}

}  // namespace zemdo
