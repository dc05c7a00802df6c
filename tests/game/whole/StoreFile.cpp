/*
 * Copies the etc_data_zemdo table into memory and closes the database, so later lookups see only
 * that snapshot. Array values stay as one text and are split into lines at each lookup. The stage
 * facts come separately, from a tab-separated text file.
 */
#include "StoreFile.h"

#include <sqlite3.h>

#include <fstream>
#include <sstream>

namespace zemdo::test {

std::optional<StoreFile> StoreFile::read(const std::filesystem::path& file, std::string& error) {
    sqlite3* db = nullptr;
    const std::string uri = "file:" + file.string() + "?mode=ro";
    if (sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) !=
        SQLITE_OK) {
        // SQLite leaves db null only when it cannot allocate the handle; otherwise a failed open
        // still yields one, which holds the message and must be closed.
        error = "open " + file.string() + ": " + (db ? sqlite3_errmsg(db) : "no memory") +
                " (errno " + std::to_string(db ? sqlite3_system_errno(db) : 0) + ")";
        sqlite3_close(db);
        return std::nullopt;
    }
    StoreFile out;
    sqlite3_stmt* stmt = nullptr;
    int rc =
        sqlite3_prepare_v2(db, "SELECT key, value, type FROM etc_data_zemdo", -1, &stmt, nullptr);
    // A failed prepare skips the loop with its code still in rc, so the one SQLITE_DONE check
    // below covers prepare and step errors alike.
    while (rc == SQLITE_OK || rc == SQLITE_ROW) {
        if ((rc = sqlite3_step(stmt)) != SQLITE_ROW) break;
        auto text = [&](int col) {
            const auto* t = sqlite3_column_text(stmt, col);
            return t ? std::string(reinterpret_cast<const char*>(t)) : std::string();
        };
        out.rows[text(0)] = {text(1), text(2)};
    }
    // The message belongs to the connection, so it is copied before the close.
    if (rc != SQLITE_DONE) error = "read " + file.string() + ": " + sqlite3_errmsg(db);
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    if (!error.empty()) return std::nullopt;
    return out;
}

std::optional<std::string> StoreFile::scalar(const std::string& key) const {
    auto it = rows.find(key);
    if (it == rows.end()) return std::nullopt;
    return it->second.value;
}

std::vector<std::string> StoreFile::elements(const std::string& key) const {
    std::vector<std::string> out;
    auto it = rows.find(key);
    if (it == rows.end()) return out;
    std::istringstream in(it->second.value);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

int StoreFile::cell(const std::string& key, std::size_t i) const {
    const auto all = elements(key);
    // With "0\n2", cell 1 gives 2 and cell 2 gives 0; non-numeric text makes stoi throw.
    if (i >= all.size() || all[i].empty()) return 0;
    return std::stoi(all[i]);
}

std::map<int, StageFacts> shippedStages() {
    std::map<int, StageFacts> out;
    std::ifstream in(std::filesystem::path(ZEMDO_SOURCE_DIR) / "assets/textfile/stageData.txt",
                     std::ios::binary);
    std::string line;
    std::getline(in, line);  // the header
    while (std::getline(in, line) && !line.empty()) {
        std::vector<std::string> cells;
        std::istringstream row(line);
        for (std::string c; std::getline(row, c, '\t');) cells.push_back(c);
        if (cells.size() < 4) break;
        // A row of 5, 1, x, abc becomes out[1] = {"abc", 5}.
        out[std::stoi(cells[1])] = {cells[3], std::stoi(cells[0])};
    }
    return out;
}

}  // namespace zemdo::test
