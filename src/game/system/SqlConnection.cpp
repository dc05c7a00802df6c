#include "game/system/SqlConnection.h"

#include <sqlite3.h>

namespace zemdo {

std::string SqlError::fullText() const {
    return message + " (code " + std::to_string(code) + ": " + sqlite3_errstr(code) + ")";
}

SqlError SqlConnection::open(const std::filesystem::path& file, Mode mode) {
    close();
    int flags = mode == Mode::ReadOnly ? SQLITE_OPEN_READONLY
                                       : (SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(file.c_str(), &db, flags | SQLITE_OPEN_NOMUTEX, nullptr);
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
    // journal goes: a commit costs three syncs (journal, folder, file). FULL adds a fourth, which
    // only orders the journal's records before its header; their checksums already reject a
    // record the disk did not get. docs/runtime.md, "The store's files".
    if (mode == Mode::ReadWriteCreate)
        err = exec("PRAGMA journal_mode=DELETE; PRAGMA synchronous=NORMAL;");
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
