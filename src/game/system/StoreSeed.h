#pragma once
// A store to start from, for scripted plays and tests: a file of "key = value" lines applied
// to the store's values at start-up, before the play data are read, and flushed. Only keys the
// game keeps are taken, each with its own kind of value:
//
//   lastStageNo = 12            whole number (int keys)
//   afterFreeLastTime = 1.5e3   number
//   install_date_label = "2026-01-01"   text in double quotes (\" and \\ escape)
//   stageStatArr = [0, 4, 4, 4, 2]      whole numbers by stage index (array keys)
//   stageStatArr[12] = 2                one cell of an array key (others stay as they are)
//
// '#' starts a comment line. An unknown key, a value of the wrong kind or a cell outside the
// array is refused with the file and line; a key given twice is refused too.

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "runtime/core/Value.h"

namespace zemdo {

class StoreSeed {
public:
    enum class Kind { Int, Number, Text, IntArray };
    struct Key {
        std::string_view name;
        Kind kind;
    };
    // The keys a seed may set.
    static const std::vector<Key>& keys();

    // The first fault as "file:line: message".
    static std::variant<StoreSeed, std::string> parse(const std::string& text,
                                                      const std::string& file);
    // Reads and parses a file; a file that cannot be read is a fault naming it.
    static std::variant<StoreSeed, std::string> read(const std::string& path);

    // Sets every line's value in the store's map, in file order.
    void applyTo(rt::Map& data) const;
    std::size_t size() const { return entries_.size(); }

private:
    struct Entry {
        std::string key;
        std::optional<std::size_t> cell;  // key[n] = v
        rt::Value value;
    };
    std::vector<Entry> entries_;
};

}  // namespace zemdo
