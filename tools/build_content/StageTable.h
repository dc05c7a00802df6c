#pragma once
// The fixed columns of the stage table: the 43 stages in file order with both stage orders, the
// guest's talk count, the end music after each verdict and the item count. The content sources
// add the texts (title, items, sin); everything numeric comes from here.

#include <string_view>
#include <vector>

namespace zemdo::content {

struct StageRow {
    std::string_view tag;
    int oldNo = 0;      // old stage order; the vote key
    int newNo = 0;      // new stage order
    int talks = 0;      // talk_1_1 .. talk_1_<talks>
    int yurusuBgm = 0;  // end music after forgive
    int batsuBgm = 0;   // end music after guilty
    int items = 0;      // items 1 .. <items> are real, the rest "none"
};

class StageTable {
public:
    // The block of the opening, after the 43 stages in the scenario's head row.
    static constexpr std::string_view OP_TAG = "OP";

    static const std::vector<StageRow>& rows();
    // Null for a tag not in the table.
    static const StageRow* find(std::string_view tag);
};

}  // namespace zemdo::content
