/*
 * Holds the one owner of a prepared statement handle and passes calls on to SQLite. Callers bind
 * values, then step row by row and read columns while step() answers SQLITE_ROW, or call run()
 * when no rows are wanted; reset() comes before the next use. An empty or moved-from object never
 * reaches SQLite: binding and stepping answer SQLITE_MISUSE, and the column reads answer zero, an
 * empty text or nullopt.
 */
#include "game/system/SqlStatement.h"

#include <sqlite3.h>

#include <utility>

namespace zemdo {

SqlStatement::~SqlStatement() {
    finalize();
}

SqlStatement::SqlStatement(SqlStatement&& other) noexcept
    : db_(std::exchange(other.db_, nullptr)), stmt_(std::exchange(other.stmt_, nullptr)) {}

SqlStatement& SqlStatement::operator=(SqlStatement&& other) noexcept {
    if (this != &other) {
        finalize();
        db_ = std::exchange(other.db_, nullptr);
        stmt_ = std::exchange(other.stmt_, nullptr);
    }
    return *this;
}

void SqlStatement::finalize() {
    if (stmt_) sqlite3_finalize(stmt_);
    stmt_ = nullptr;
    db_ = nullptr;
}

void SqlStatement::reset() {
    if (!stmt_) return;
    sqlite3_reset(stmt_);
    // sqlite3_reset() keeps the bindings, so without this a parameter left unbound in the next run
    // would reuse its old value.
    sqlite3_clear_bindings(stmt_);
}

int SqlStatement::bindText(int index, std::string_view text) {
    if (!stmt_) return SQLITE_MISUSE;
    // SQLITE_TRANSIENT makes SQLite copy the bytes before returning, so the view may end right
    // after the call.
    return sqlite3_bind_text64(stmt_, index, text.data(), text.size(), SQLITE_TRANSIENT,
                               SQLITE_UTF8);
}

int SqlStatement::bindNull(int index) {
    if (!stmt_) return SQLITE_MISUSE;
    return sqlite3_bind_null(stmt_, index);
}

int SqlStatement::bindText(const char* name, std::string_view text) {
    if (!stmt_) return SQLITE_MISUSE;
    int index = sqlite3_bind_parameter_index(stmt_, name);
    if (index == 0) return SQLITE_RANGE;
    return bindText(index, text);
}

int SqlStatement::parameterCount() const {
    return stmt_ ? sqlite3_bind_parameter_count(stmt_) : 0;
}

int SqlStatement::step() {
    if (!stmt_) return SQLITE_MISUSE;
    return sqlite3_step(stmt_);
}

int SqlStatement::run() {
    int rc;
    do {
        rc = step();
    } while (rc == SQLITE_ROW);
    return rc;
}

int SqlStatement::columnCount() const {
    return stmt_ ? sqlite3_column_count(stmt_) : 0;
}

std::string SqlStatement::columnName(int i) const {
    const char* n = stmt_ ? sqlite3_column_name(stmt_, i) : nullptr;
    return n ? n : "";
}

std::optional<std::string> SqlStatement::columnText(int i) const {
    if (!stmt_ || sqlite3_column_type(stmt_, i) == SQLITE_NULL) return std::nullopt;
    const auto* p = sqlite3_column_text(stmt_, i);
    // Asked after sqlite3_column_text(), because that call may convert the value and the count
    // must be that of the converted text.
    int n = sqlite3_column_bytes(stmt_, i);
    if (!p) return std::string();
    return std::string(reinterpret_cast<const char*>(p), static_cast<std::size_t>(n));
}

}  // namespace zemdo
