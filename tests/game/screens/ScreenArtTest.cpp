// The shipped art holds every symbol, label and child that the screens and dialogs ask for,
// each awaited label lies where its clip stops, and every stage tag has its two pictures.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "game/GameEntry.h"
#include "game/mc/StageDisplayMC.h"
#include "game/pop/BasePop.h"
#include "runtime/library/ArtRequests.h"
#include "runtime/library/Library.h"

namespace zemdo::test {
namespace {

namespace fs = std::filesystem;

// Loads the art folder afresh for each test, so the tests share no library state.
class ScreenArt : public ::testing::Test {
protected:
    void SetUp() override {
        auto report = library.loadFolder(fs::path(ZEMDO_SOURCE_DIR) / "assets/art");
        // A failed load ends the test before its body runs. The message is evaluated only on
        // failure, so front() is not called on the empty list of a good load.
        ASSERT_TRUE(report.ok()) << report.errors.front();
        registerGameClasses(library.classes());
    }
    rt::Library library;
};

// Collects the requests first and checks them together, so one run reports all the gaps instead of
// stopping at the first.
TEST_F(ScreenArt, HoldsWhatTheScreensAndDialogsAskFor) {
    rt::ArtRequests wanted;
    auto children = [&](const char* symbol, std::initializer_list<const char*> names) {
        for (const char* n : names) wanted.requireChild(symbol, n);
    };
    children("TitleScene",
             {"_bg", "_headerMC", "_footerMC", "_startBtn", "_obiMC", "_popLayer", "_testModeTxt"});
    children("TitleHeader", {"_priBtn"});
    children("TitleFooter", {"_shareBtn", "_sintyakuBtn", "_osusumeBtn"});
    children("SelectScene", {"_titleMC", "_container", "_dotAreaDummy", "_leftBtn", "_rightBtn",
                             "_afterBtn", "_kaihoBtn", "_obiMC"});
    children("AfterSelectScene", {"_titleMC", "_container", "_dotAreaDummy", "_leftBtn",
                                  "_rightBtn", "_selectBtn", "_afterDogaPop", "_obiMC"});
    children("mc.SelectPageMC", {"_stage1MC", "_stage2MC", "_stage3MC", "_stage4MC"});
    children("mc.AfterSelectPageMC", {"_stage1MC", "_stage2MC", "_stage3MC", "_stage4MC"});
    children("mc.StageBtnMC",
             {"_tvMC", "_title", "_displayAnime", "_clearIcon", "_yurusuIcon", "_batsuIcon"});
    children("mc.StageBtnTitle", {"_text", "_no", "_flame"});
    children("mc.StageDisplayAnime", {"_display"});
    children("mc.StageDisplayHolder", {"_stageDisplayMC"});
    children("mc.AfterSelectFlameMC",
             {"_displayMC", "_no", "_textTitle", "_textZemdo", "_yurusuBtn", "_batsuBtn"});
    children("mc.SelectPageDotMC", {"_text"});
    // These dialogs share the base's opening and closing, so each needs the same three labels
    // besides its dialog clip.
    for (const char* pop : {"pop.ReviewPop", "pop.SexPop", "pop.SharePop", "pop.UpdatePop",
                            "pop.LineAtPop", "pop.AfterDogaPop"}) {
        wanted.requireChild(pop, "_dialogMC");
        for (const char* l : {"POP_OPEN", "POP_ANIM_END", "POP_CLOSE"}) wanted.requireLabel(pop, l);
    }
    children("pop.ReviewPopDialog", {"_txtMC", "_yesBtn", "_noBtn"});
    children("pop.SexPopDialog", {"_manBtn", "_womanBtn"});
    // Child names are compared as written, so an unusual spelling such as _stegeTxt must be the
    // same in the art and in the code that asks for it.
    children("pop.SharePopDialog",
             {"_shareBtn", "_closeBtn", "_titleTvMC", "_stegeTxt", "_titleTxt", "_urlTxt"});
    children("pop.UpdatePopDialog", {"_closeBtn"});
    children("pop.LineAtPopDialog", {"_tuikaBtn", "_closeBtn"});
    children("pop.AfterDogaPopDialog", {"_adBtn", "_closeBtn"});
    wanted.requireChild("pop.AfterDogaPop", "_noAdPop");
    for (const char* l : {"TV_OFF_START", "TV_OFF_END", "TV_ON_END"})
        wanted.requireLabel("mc.StageDisplayAnime", l);
    wanted.requireSymbol(std::string(StageDisplayMC::DUMMY_NAME));
    wanted.requireSymbol("BMP_SHARE");
    // Comparing with an empty list, rather than testing for emptiness, makes gtest print the
    // entries that were not found.
    EXPECT_EQ(library.checkRequested(wanted.entries()), std::vector<std::string>{});
}

struct TimelineCase {
    const char* name;
    const char* symbol;
    BasePop::Timeline timeline;
};

// ScreenArt is already a gtest Test, so only the parameter interface is added. TestWithParam would
// bring in a second Test base and make the class ambiguous.
class PopTimeline : public ScreenArt, public ::testing::WithParamInterface<TimelineCase> {};

TEST_P(PopTimeline, OpeningRestsOnItsLabelAndTheClosingEndsOnTheLastFrame) {
    const auto* def = library.find(GetParam().symbol);
    // Fatal on failure, because the definition is dereferenced below.
    ASSERT_TRUE(def);
    const auto t = GetParam().timeline;
    EXPECT_EQ(def->frames, t.end);
    // Returns the first frame carrying the label, or -1 if there is none. A -1 would slip through
    // the "less than" checks, so POP_OPEN and POP_CLOSE are each given a lower bound as well.
    auto frameOf = [&](const std::string& label) {
        for (const auto& [f, l] : def->labels)
            if (l == label) return f;
        return -1;
    };
    EXPECT_EQ(frameOf("POP_ANIM_END"), t.openEnd) << "the label awaited where the opening stops";
    EXPECT_LT(frameOf("POP_OPEN"), t.openEnd);
    // Together the checks fix the order: frame 1, POP_OPEN, POP_ANIM_END exactly on openEnd,
    // POP_CLOSE, then the last frame. A dialog whose awaited label lay elsewhere would stop
    // without reaching it.
    EXPECT_GT(frameOf("POP_OPEN"), 1);
    EXPECT_GT(frameOf("POP_CLOSE"), t.openEnd);
    EXPECT_LT(frameOf("POP_CLOSE"), t.end);
}

// A dialog given a different timeline must change its row here too, since the frame numbers are
// compared exactly.
INSTANTIATE_TEST_SUITE_P(
    Dialogs, PopTimeline,
    ::testing::Values(TimelineCase{"Review", "pop.ReviewPop", BasePop::STANDARD},
                      TimelineCase{"Share", "pop.SharePop", BasePop::STANDARD},
                      TimelineCase{"Update", "pop.UpdatePop", BasePop::STANDARD},
                      TimelineCase{"LineAt", "pop.LineAtPop", BasePop::STANDARD},
                      TimelineCase{"Sex", "pop.SexPop", BasePop::SEX},
                      TimelineCase{"AfterDoga", "pop.AfterDogaPop", BasePop::LONG}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(ScreenArt, TheScreenAnimationStopsOnItsEndLabelAfterSwitchingOff) {
    const auto* def = library.find("mc.StageDisplayAnime");
    ASSERT_TRUE(def);
    // Zero stands for a label that was not found, and it fails both the comparison with 22 and the
    // lower bound on the switching-off label.
    int off = 0, on = 0;
    for (const auto& [f, l] : def->labels) {
        if (l == "TV_OFF_END") off = f;
        if (l == "TV_ON_END") on = f;
    }
    EXPECT_EQ(on, 22) << "it stops on frame 22";
    EXPECT_EQ(def->frames, 22);
    EXPECT_GT(off, 1);
    // With the bound above, the label may lie on frames 2 to 12.
    EXPECT_LT(off, 13) << "the picture comes in before frame 13 plays the screen";
}

TEST_F(ScreenArt, EveryStageTagHasItsColourAndGreyPicture) {
    // A file that cannot be opened yields no lines, so the loop is skipped and the count at the
    // end fails.
    std::ifstream in(fs::path(ZEMDO_SOURCE_DIR) / "assets/textfile/stageData.txt");
    std::string line;
    std::getline(in, line);  // the header
    int stages = 0;
    while (std::getline(in, line)) {
        if (line.empty()) continue;
        std::istringstream cells(line);
        std::string cell, tag;
        // Each cell overwrites the tag, so after four reads it holds the fourth column: a row of
        // a, b, c, d gives d. A shorter row would leave its last cell as the tag.
        for (int c = 0; c <= 3 && std::getline(cells, cell, '\t'); ++c) tag = cell;
        ++stages;
        // The tag is printed on failure and the loop goes on, so one run names every stage that
        // lacks a picture.
        EXPECT_TRUE(library.picture(StageDisplayMC::displayName(tag))) << tag;
        EXPECT_TRUE(library.picture(StageDisplayMC::grayName(tag))) << tag;
    }
    // Guards against a pass with nothing checked, and must be changed when stages are added or
    // removed. Blank lines are not counted.
    EXPECT_EQ(stages, 43);
}

}  // namespace
}  // namespace zemdo::test
