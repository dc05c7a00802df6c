// The stage sets' art generated from its compact table: faults of the table name file and
// line, and the shipped manifest gives every set the clips its Part places.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "build_content/StageSetArt.h"
#include "build_content/StageTable.h"
#include "runtime/library/ArtRequests.h"
#include "runtime/library/Library.h"

namespace zemdo::test {
namespace {

using content::StageSetArt;
using content::StageTable;

// Every stage on a line of its own, `extra` appended.
std::string fullTable(const std::string& extra = {}) {
    std::string t = "# sets\n";
    for (const auto& row : StageTable::rows()) t += std::string(row.tag) + "\t-\n";
    return t + extra;
}

struct TableFaultCase {
    const char* name;
    std::string table;
    std::string fault;
};

class StageSetTable : public ::testing::TestWithParam<TableFaultCase> {};

TEST_P(StageSetTable, FaultNamesFileAndLine) {
    auto r = StageSetArt::build(GetParam().table, "sets.txt");
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.faults.front(), GetParam().fault);
    EXPECT_TRUE(r.manifest.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Content, StageSetTable,
    ::testing::Values(
        TableFaultCase{"UnknownStage", fullTable("SNOWW\t-\n"),
                       "sets.txt:45: unknown stage \"SNOWW\""},
        TableFaultCase{"StageTwice", fullTable("SNOW\tF3\n"),
                       "sets.txt:45: stage \"SNOW\" is given twice"},
        TableFaultCase{"UnknownExtra", "SNOW\tF5\n", "sets.txt:1: unknown extra \"F5\""},
        TableFaultCase{"NoTab", "SNOW F3\n", "sets.txt:1: expected the tag, a TAB and the extras"},
        TableFaultCase{"MissingStage", "SNOW\t-\n", "sets.txt: stage \"AIKAGI\" has no line"}),
    [](const auto& i) { return std::string(i.param.name); });

std::string shippedTable() {
    std::ifstream in(std::filesystem::path(ZEMDO_SOURCE_DIR) / StageSetArt::SOURCE_PATH);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(StageSetArt, ShippedManifestPlacesWhatTheSetsTake) {
    auto r = StageSetArt::build(shippedTable(), StageSetArt::SOURCE_PATH);
    ASSERT_TRUE(r.ok()) << r.faults.front();
    rt::Library lib;
    auto loaded = lib.loadTexts({{StageSetArt::MANIFEST_PATH, r.manifest}});
    ASSERT_TRUE(loaded.ok()) << loaded.errors.front();

    rt::ArtRequests wanted;
    for (const auto& row : StageTable::rows()) {
        const std::string set = "stage.STAGE_" + std::string(row.tag);
        for (const char* c : {"_kyaku1Scenario1MC", "_kyaku1HitAreaMC", "_kyaku1HukidasiMC",
                              "_haikeiSotoMC", "_kyaku1Scenario3MC"})
            wanted.requireChild(set, c);
        if (row.tag != "TARASHI") wanted.requireChild(set, "_kyaku2Scenario3MC");
    }
    wanted.requireChild("stage.STAGE_TARASHI", "_exitMC");
    wanted.requireChild("stage.TARASHI.exitMC", "_kyaku2Scenario3MC");
    wanted.requireChild("stage.TARASHI.exitMC", "_kyaku4Scenario3MC");
    wanted.requireChild("stage.STAGE_SURPRISE", "_waiterMC");
    wanted.requireChild("stage.STAGE_MAZAKON", "_shadow");
    wanted.requireChild("stage.STAGE_NIOWASE", "_cakeMC");
    wanted.requireChild("stage.STAGE_ROMEO", "_event2MC");
    for (const char* label : {"EVENT1", "EVENT2", "EVENT3", "EVENT4"})
        wanted.requireLabel("stage.HIGH.event1MC", label);
    EXPECT_EQ(lib.checkRequested(wanted.entries()), std::vector<std::string>{});

    const rt::ArtSymbol* set = lib.symbol("stage.STAGE_AIKAGI");
    ASSERT_TRUE(set);
    EXPECT_EQ(set->children.size(), 6u) << "AIKAGI places no extras";
    EXPECT_EQ(set->findChild("_kyaku1HitAreaMC")->alpha, 0) << "the touch area is invisible";
    EXPECT_FALSE(lib.symbol("stage.STAGE_TARASHI")->findChild("_kyaku2Scenario3MC"))
        << "TARASHI's figure 2 lies in its group";
}

}  // namespace
}  // namespace zemdo::test
