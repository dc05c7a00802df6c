#pragma once
// One stage's content source (assets-src/stages/<TAG>.txt): header fields and scenario rows.
//
//   #key<TAB>value     header field (title, sin, item1..3, hint, answer, itempic1..3)
//   // text            comment
//   tag<TAB>speaker<TAB>speech   one scenario row; no cell empty
//
// Blank lines are ignored; a CR before the LF is dropped, any other CR is a fault (the game would
// break the line there); a leading byte-order mark is skipped.

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "build_content/StageTable.h"

namespace zemdo::content {

struct ScenarioRow {
    std::string tag;
    std::string speaker;
    std::string speech;
};

class StageSource {
public:
    // Tag cell of the rows a placeholder holds; the lint refuses it in shipped content.
    static constexpr std::string_view PLACEHOLDER_TAG = "placeholder";

    // Faults are appended as "<file>:<line>: <text>".
    static StageSource parse(std::string_view text, const std::string& fileName,
                             std::vector<std::string>& faults);
    // A minimal stand-in for a stage (or, with null, the opening) whose source is missing: every
    // block the game asks for, items handed over in the first talk, the verdict in block 2.
    static StageSource placeholder(const StageRow* stage);

    // "" when absent.
    const std::string& field(const std::string& key) const;

    std::map<std::string, std::string> fields;
    std::vector<ScenarioRow> rows;
    bool isPlaceholder = false;
};

}  // namespace zemdo::content
