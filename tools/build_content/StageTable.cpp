/*
 * Holds the stage table as one constant list, built on first use and shared by all callers.
 * Lookups hand out pointers into it, which stay valid because the list is never changed.
 */
#include "build_content/StageTable.h"

namespace zemdo::content {

// Row order is file order and also sets the order of the generated stage sets. Each of the two
// order columns uses every number from 1 to 43 once, so changing one number means swapping it with
// another row's. For example, KINENBI is 20 in the old order, 26 in the new, with 3 talks and 1
// item.
const std::vector<StageRow>& StageTable::rows() {
    // tag, old order, new order, talks, music after forgive, music after guilty, items
    static const std::vector<StageRow> table = {
        {"SNOW", 1, 17, 2, 1, 1, 0},      {"AIKAGI", 18, 28, 2, 1, 1, 1},
        {"KINENBI", 20, 26, 3, 1, 1, 1},  {"LOVE_LETTER", 12, 29, 2, 2, 1, 0},
        {"DAIHON", 17, 14, 3, 1, 1, 1},   {"NANDEMO", 5, 11, 2, 3, 1, 0},
        {"KAREPIPPI", 6, 12, 3, 1, 2, 0}, {"GAKUWARI", 15, 22, 2, 1, 1, 0},
        {"WAKARERU", 32, 25, 2, 2, 1, 1}, {"SURUSAGI", 33, 3, 2, 1, 2, 0},
        {"ETO", 34, 39, 3, 1, 2, 1},      {"LYRIC", 9, 16, 3, 2, 3, 1},
        {"FACE", 28, 5, 2, 1, 1, 0},      {"SOKUBAKU", 14, 30, 2, 1, 2, 0},
        {"MINICAR", 27, 37, 2, 3, 2, 0},  {"WARIKAN", 3, 1, 2, 1, 1, 0},
        {"HIGH", 29, 15, 3, 1, 2, 0},     {"ANIME", 23, 2, 3, 3, 1, 1},
        {"RABBIT", 42, 42, 2, 2, 2, 0},   {"GAP", 19, 13, 3, 1, 1, 2},
        {"FORGET", 41, 41, 1, 2, 1, 0},   {"SURPRISE", 11, 8, 2, 3, 2, 0},
        {"NUKEGAKE", 16, 35, 3, 3, 1, 2}, {"MAZAKON", 37, 6, 2, 2, 1, 0},
        {"KAJI", 24, 32, 1, 3, 2, 0},     {"CINDERELLA", 21, 20, 3, 2, 1, 1},
        {"NIOWASE", 31, 7, 2, 2, 1, 0},   {"TARASHI", 35, 36, 2, 2, 1, 0},
        {"ROMEO", 25, 10, 3, 3, 1, 1},    {"SEXY", 39, 23, 2, 1, 2, 1},
        {"ITAZURA", 22, 33, 2, 3, 2, 0},  {"XMAS", 2, 18, 3, 3, 1, 1},
        {"DELICACY", 13, 19, 2, 3, 1, 0}, {"GOKON", 8, 21, 2, 1, 2, 0},
        {"DAMEO", 4, 4, 2, 2, 1, 0},      {"IZON", 26, 27, 2, 2, 1, 0},
        {"SEISAN", 7, 24, 2, 3, 2, 0},    {"MOTETEKU", 40, 40, 3, 3, 2, 1},
        {"BUYUDEN", 30, 31, 3, 2, 1, 1},  {"STALKER", 38, 38, 3, 2, 1, 1},
        {"SHOKAI", 43, 43, 3, 1, 1, 1},   {"IDOL", 10, 9, 3, 2, 1, 1},
        {"PRESENT", 36, 34, 2, 3, 2, 0},
    };
    return table;
}

// Exact, case-sensitive match by linear search. "OP" has no row, so it gives null too.
const StageRow* StageTable::find(std::string_view tag) {
    for (const StageRow& row : rows())
        if (row.tag == tag) return &row;
    return nullptr;
}

}  // namespace zemdo::content
