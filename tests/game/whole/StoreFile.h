#pragma once
// The store's table as a database file holds it, read with SQLite's own API (read-only, not
// through the game's engine), and the facts of the shipped stage table the checks need.

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace zemdo::test {

struct StoreRow {
    std::string value;
    std::string type;
    bool operator==(const StoreRow&) const = default;
};

class StoreFile {
public:
    // The rows of etc_data_zemdo; nullopt with `error` set when the file cannot be read whole.
    static std::optional<StoreFile> read(const std::filesystem::path& file, std::string& error);

    std::map<std::string, StoreRow> rows;

    bool has(const std::string& key) const { return rows.count(key) != 0; }
    // The value's text; nullopt when the key has no row.
    std::optional<std::string> scalar(const std::string& key) const;
    // An array row ("A"): its elements, one a line; empty when the key has no row.
    std::vector<std::string> elements(const std::string& key) const;
    // Element i of an array row read as an int (absent or empty: 0), as the play data read it.
    int cell(const std::string& key, std::size_t i) const;
};

// One row of textfile/stageData.txt: the stage's tag and its old-order (common) number.
struct StageFacts {
    std::string tag;
    int common = 0;
};
// By new-order number 1 to 43, read from the shipped file.
std::map<int, StageFacts> shippedStages();

}  // namespace zemdo::test
