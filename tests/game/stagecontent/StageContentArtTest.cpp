// The dialogs' animations stop where their classes wait for their last frame, and the test art
// holds what the test box and stage set ask for. (What the dialogs and views ask of the shipped
// art is in requestGameArt, checked by GameArt.)

#include <gtest/gtest.h>

#include <filesystem>

#include "game/GameEntry.h"
#include "game/pop/BasePop.h"
#include "runtime/display/ClipDef.h"
#include "runtime/library/ArtRequests.h"
#include "runtime/library/Library.h"

namespace zemdo::test {
namespace {

namespace fs = std::filesystem;

class StageContentArt : public ::testing::Test {
protected:
    void SetUp() override {
        auto report = library.loadFolder(fs::path(ZEMDO_SOURCE_DIR) / "assets/art");
        ASSERT_TRUE(report.ok()) << report.errors.front();
        registerGameClasses(library.classes());
    }
    void children(const char* symbol, std::initializer_list<const char*> names) {
        for (const char* n : names) wanted.requireChild(symbol, n);
    }
    int frameOf(const char* symbol, const std::string& label) {
        for (const auto& [f, l] : library.find(symbol)->labels)
            if (l == label) return f;
        return -1;
    }
    rt::Library library;
    rt::ArtRequests wanted;
};

TEST_F(StageContentArt, TheDialogsStopWhereTheyWaitAndTheirAnimationsEndOnAStop) {
    for (const char* pop : {"pop.HakoPop", "pop.ItemPop"}) {
        EXPECT_EQ(library.find(pop)->frames, BasePop::STANDARD.end) << pop;
        EXPECT_EQ(frameOf(pop, "POP_ANIM_END"), BasePop::STANDARD.openEnd) << pop;
    }
    // The dialogs wait for the last frame of these; a stop keeps them there.
    for (const char* anim : {"pop.HakoPopHakoArea", "pop.ItemPopItemAnim"}) {
        const auto* def = library.find(anim);
        bool stops = false;
        for (const auto& sc : def->scripts)
            for (const auto& a : sc.actions)
                stops |= sc.frame == def->frames && a.op == rt::ClipDef::Action::Op::Stop;
        EXPECT_TRUE(stops) << anim;
    }
    EXPECT_EQ(library.find("kakudaiItem.IDOL_KAKUDAI_1_MC")->frames, 6);
    EXPECT_EQ(library.find("pop.HakoPopTuto")->frames, 3);
}

TEST_F(StageContentArt, TheTestArtHoldsWhatTheTestBoxAndSetAskFor) {
    auto report = library.loadFiles(
        {fs::path(ZEMDO_SOURCE_DIR) / "tests/support/art/test_stage_content.json"});
    ASSERT_TRUE(report.ok()) << report.errors.front();
    children("test.HAKO_TEST", {"_hakoCloseMC", "_hakoOpenMC", "_gimic1HitAreaMC", "_gimic1MC",
                                "_gimic2HitAreaMC", "_gimic2MC"});
    children("test.HakoGimic1", {"_output1", "_output2", "_btn1", "_btn2", "_target"});
    children("test.HakoGimic2", {"_pickBtn"});
    children("test.STAGE_TEST",
             {"_kyaku1Scenario1MC", "_kyaku1HitAreaMC", "_kyaku1HukidasiMC", "_haikeiSotoMC",
              "_kyaku1Scenario3MC", "_kyaku2Scenario3MC", "_waiterMC", "_eventMC"});
    for (const char* l : {"EVENT1", "EVENT2"}) wanted.requireLabel("test.StageEvent", l);
    EXPECT_EQ(library.checkRequested(wanted.entries()), std::vector<std::string>{});
}

}  // namespace
}  // namespace zemdo::test
