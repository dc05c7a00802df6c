// The stage sets' art generated from its compact table: faults of the table name file and
// line, the shipped manifest gives every set the clips its Part places, and the guest's figures
// carry the guest's name from the stage's source.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "build_content/ContentBuilder.h"
#include "build_content/StageSetArt.h"
#include "build_content/StageTable.h"
#include "runtime/library/ArtRequests.h"
#include "runtime/library/Library.h"

namespace zemdo::test {
namespace {

using content::ContentBuilder;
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
    // The one-line tables also lack the other stages, so this asks for the fault of the line
    // itself to be listed before a complaint about a stage without a line.
    EXPECT_EQ(r.faults.front(), GetParam().fault);
    // A table with a fault yields no manifest at all, not one with the good rows in it.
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

// A file that cannot be opened gives an empty text, which names no stage, so the callers stop at
// their r.ok() check.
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
        // These five hold for the stages without exception. With _kyaku2Scenario3MC below they
        // make the six children that a set without extras has.
        for (const char* c : {"_kyaku1Scenario1MC", "_kyaku1HitAreaMC", "_kyaku1HukidasiMC",
                              "_haikeiSotoMC", "_kyaku1Scenario3MC"})
            wanted.requireChild(set, c);
        if (row.tag != "TARASHI") wanted.requireChild(set, "_kyaku2Scenario3MC");
    }
    // TARASHI's Scenario3 figures 2 and 4 sit one level down, in the exit group, so the set is
    // asked for the group and the group for the figures.
    wanted.requireChild("stage.STAGE_TARASHI", "_exitMC");
    wanted.requireChild("stage.TARASHI.exitMC", "_kyaku2Scenario3MC");
    wanted.requireChild("stage.TARASHI.exitMC", "_kyaku4Scenario3MC");
    wanted.requireChild("stage.STAGE_SURPRISE", "_waiterMC");
    wanted.requireChild("stage.STAGE_MAZAKON", "_shadow");
    wanted.requireChild("stage.STAGE_NIOWASE", "_cakeMC");
    wanted.requireChild("stage.STAGE_ROMEO", "_event2MC");
    for (const char* label : {"EVENT1", "EVENT2", "EVENT3", "EVENT4"})
        wanted.requireLabel("stage.HIGH.event1MC", label);
    // Comparing with an empty list instead of testing for emptiness makes a failure print the
    // requests that were not met.
    EXPECT_EQ(lib.checkRequested(wanted.entries()), std::vector<std::string>{});

    const rt::ArtSymbol* set = lib.symbol("stage.STAGE_AIKAGI");
    ASSERT_TRUE(set);
    EXPECT_EQ(set->children.size(), 6u) << "AIKAGI places no extras";
    EXPECT_EQ(set->findChild("_kyaku1HitAreaMC")->alpha, 0) << "the touch area is invisible";
    EXPECT_FALSE(lib.symbol("stage.STAGE_TARASHI")->findChild("_kyaku2Scenario3MC"))
        << "TARASHI's figure 2 lies in its group";
}

TEST(StageSetArt, GuestFiguresShowTheGuestsName) {
    const auto built = ContentBuilder::buildFromFolder(
        std::filesystem::path(ZEMDO_SOURCE_DIR) / ContentBuilder::SOURCE_DIR, true);
    ASSERT_TRUE(built.ok()) << built.faults.front();
    EXPECT_EQ(built.guests.size(), StageTable::rows().size());
    // The names come in as the third argument; without it, as at the end of this test, the
    // captions fall back to tag and role.
    auto r = StageSetArt::build(shippedTable(), StageSetArt::SOURCE_PATH, built.guests);
    ASSERT_TRUE(r.ok()) << r.faults.front();
    rt::Library lib;
    ASSERT_TRUE(lib.loadTexts({{StageSetArt::MANIFEST_PATH, r.manifest}}).ok());
    auto caption = [&](const std::string& name) {
        // A name the library does not know turns into readable text, so the comparison fails with
        // the missing symbol in its message and no null pointer is followed.
        const rt::ClipDef* def = lib.find(name);
        return def ? def->look.caption : "no symbol " + name;
    };
    // WARIKAN's first talk is ケイタ's.
    for (const char* figure : {"kyaku1Scenario1MC", "kyaku1HitAreaMC", "kyaku1Scenario3MC"})
        EXPECT_EQ(caption(std::string("stage.WARIKAN.") + figure), "ケイタ") << figure;
    EXPECT_EQ(caption("stage.WARIKAN.kyaku2Scenario3MC"), "WARIKAN 客2 後日談");
    // Without a name the figure keeps its tag and role.
    auto unnamed = StageSetArt::build(shippedTable(), StageSetArt::SOURCE_PATH);
    // The quotes belong to the search, so the caption has to be the whole value and not part of a
    // longer one.
    EXPECT_NE(unnamed.manifest.find("\"WARIKAN 客1 スタジオ\""), std::string::npos);
}

}  // namespace
}  // namespace zemdo::test
