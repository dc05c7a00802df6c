#pragma once
// One SQLite connection on one file, closed when the object goes.
//
// open() includes a real read (a quick check of the file), because SQLite opens a file lazily
// and would otherwise report a damaged file only at the first statement. A writer uses the
// rollback journal, kept and cut to nothing at each commit (TRUNCATE), at synchronous NORMAL,
// through a file layer that syncs the folder only after the journal is made; see the source for
// why. Statements made by cached() live as long as the connection is open; close() finalizes
// them first.

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "game/system/SqlStatement.h"

struct sqlite3;

namespace zemdo {

struct SqlError {
    int code = 0;  // SQLite's extended result code; 0 for none
    std::string message;

    explicit operator bool() const { return code != 0; }
    // "<message> (code <n>: <SQLite's text of the code>)"
    std::string fullText() const;
};

class SqlConnection {
public:
    enum class Mode { ReadOnly, ReadWriteCreate };

    SqlConnection() = default;
    ~SqlConnection() { close(); }
    SqlConnection(const SqlConnection&) = delete;
    SqlConnection& operator=(const SqlConnection&) = delete;

    // Opens and checks the file; on failure the connection stays closed.
    SqlError open(const std::filesystem::path& file, Mode mode);
    // Opens the bytes of a database file, read-only in memory, and checks them as open() checks
    // a file. The bytes must outlive the connection; an empty image is refused.
    SqlError openImage(std::span<std::uint8_t> bytes);
    void close();
    bool isOpen() const { return db_ != nullptr; }
    const std::filesystem::path& file() const { return file_; }

    // Runs one or more statements without parameters.
    SqlError exec(std::string_view sql);
    // A new statement; invalid on error.
    SqlStatement prepare(std::string_view sql, SqlError& error);
    // The statement for this text, made once per opening; null on error.
    SqlStatement* cached(const std::string& sql, SqlError& error);

    // The connection's error after a failed call with this result code.
    SqlError errorOf(int rc) const;
    // "ok" when the check finds nothing, else its first finding or the error. The quick check
    // skips the index contents.
    std::string integrityCheck(bool full = false);
    // True when the schema holds a table of this name.
    bool hasTable(std::string_view name);

private:
    sqlite3* db_ = nullptr;
    std::filesystem::path file_;
    std::map<std::string, std::unique_ptr<SqlStatement>, std::less<>> cache_;
};

}  // namespace zemdo
