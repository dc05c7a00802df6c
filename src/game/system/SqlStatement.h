#pragma once
// One prepared SQLite statement, finalized when the object goes. Errors come back as SQLite's
// result codes; the connection that made the statement holds the message.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace zemdo {

class SqlStatement {
public:
    SqlStatement() = default;
    SqlStatement(sqlite3* db, sqlite3_stmt* stmt) : db_(db), stmt_(stmt) {}
    ~SqlStatement();
    SqlStatement(SqlStatement&& other) noexcept;
    SqlStatement& operator=(SqlStatement&& other) noexcept;
    SqlStatement(const SqlStatement&) = delete;
    SqlStatement& operator=(const SqlStatement&) = delete;

    bool valid() const { return stmt_ != nullptr; }

    // Clears the bindings and rewinds, ready for the next run.
    void reset();
    // Positions from 1; each answers SQLite's result code.
    int bindText(int index, std::string_view text);
    int bindNull(int index);
    // ":key" form; an unknown name answers SQLITE_RANGE.
    int bindText(const char* name, std::string_view text);
    int parameterCount() const;

    // SQLITE_ROW, SQLITE_DONE or an error code.
    int step();
    // Steps until done; SQLITE_DONE or the first error.
    int run();

    int columnCount() const;
    std::string columnName(int i) const;
    // nullopt for SQL NULL; other types in their text form.
    std::optional<std::string> columnText(int i) const;

private:
    void finalize();
    sqlite3* db_ = nullptr;
    sqlite3_stmt* stmt_ = nullptr;
};

}  // namespace zemdo
