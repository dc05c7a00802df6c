#pragma once
// Builds the shipped tables from the per-stage sources:
//   stageData.txt        header row and the 43 stage rows in file order
//   scenarioData.txt     head row of four cells per stage (43 stages, then "OP"); each stage's
//                        rows stacked below it; "-" in every cell a stage does not fill, so the
//                        tab parser never cuts a row short
//   stage_pictures.json  HINT_<TAG>_BMP, ANS_<TAG>_BMP and ITEM_<TAG>_<n>_BMP placeholder
//                        pictures whose caption is the hint's, the answer's or the item's text
//                        (an item's in 20 pixels, as the item dialog shows it unscaled)
// Output is deterministic: the same sources give the same bytes.

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "build_content/StageSource.h"

namespace zemdo::content {

struct GeneratedFiles {
    std::string stageData;
    std::string scenarioData;
    std::string pictures;
};

class ContentBuilder {
public:
    struct Result {
        GeneratedFiles files;
        std::vector<std::string> faults;            // build refused: nothing should be written
        std::vector<std::string> placeholders;      // tags built from a stand-in
        std::map<std::string, std::string> guests;  // by tag: the speaker of the first talk
        bool ok() const { return faults.empty(); }
    };

    // Source texts by tag: the 43 stage tags and "OP". A missing tag is a fault, or with
    // allowMissing a placeholder. Keys that name no stage are faults.
    static Result build(const std::map<std::string, std::string>& texts, bool allowMissing);
    // Reads every <TAG>.txt of the folder.
    static Result buildFromFolder(const std::filesystem::path& dir, bool allowMissing);

    // Paths of the generated files below the repository root.
    static constexpr const char* STAGE_DATA_PATH = "assets/textfile/stageData.txt";
    static constexpr const char* SCENARIO_DATA_PATH = "assets/textfile/scenarioData.txt";
    static constexpr const char* PICTURES_PATH = "assets/art/stage_pictures.json";
    static constexpr const char* SOURCE_DIR = "assets-src/stages";
};

}  // namespace zemdo::content
