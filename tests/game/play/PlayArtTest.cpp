// The shipped art holds what the play screen asks for, and its timelines let the awaited labels
// come: the judge stand's end labels on its stops, the cut-in's "CHANGE" and "SE" before its end,
// the spotlight's "OUT_END" on the stop after "OUT_START", and a title card and a cart drive-in
// that stop on their last frame.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "game/GameEntry.h"
#include "game/GameScene.h"
#include "runtime/library/ArtRequests.h"
#include "runtime/library/Library.h"

namespace zemdo::test {
namespace {

namespace fs = std::filesystem;

class PlayArt : public ::testing::Test {
protected:
    void SetUp() override {
        auto report = library.loadFolder(fs::path(ZEMDO_SOURCE_DIR) / "assets/art");
        ASSERT_TRUE(report.ok()) << report.errors.front();
        registerGameClasses(library.classes());
    }
    int frameOf(const char* symbol, const char* label) {
        const auto* def = library.find(symbol);
        if (!def) return -1;
        for (const auto& [f, l] : def->labels)
            if (l == label) return f;
        return -1;
    }
    // Frames on which the symbol's data scripts stop it.
    std::vector<int> stops(const char* symbol) {
        std::vector<int> out;
        const auto* def = library.find(symbol);
        if (!def) return out;
        for (const auto& s : def->scripts)
            for (const auto& a : s.actions)
                if (a.op == rt::ClipDef::Action::Op::Stop) out.push_back(s.frame);
        return out;
    }
    rt::Library library;
};

TEST_F(PlayArt, HoldsWhatThePlayScreenAsksFor) {
    rt::ArtRequests wanted;
    GameScene::requestArt(wanted);
    EXPECT_EQ(library.checkRequested(wanted.entries()), std::vector<std::string>{});
}

TEST_F(PlayArt, TheJudgeStandEndsEachRunOnTheFrameItsScriptStopsAndHides) {
    const auto* def = library.find("ゲーム_審判_83");
    ASSERT_TRUE(def);
    EXPECT_EQ(def->frames, 173);
    EXPECT_EQ(frameOf("ゲーム_審判_83", "IN_END"), 40) << "the rise stops on frame 40";
    EXPECT_EQ(frameOf("ゲーム_審判_83", "YURUSHI_START"), 41);
    EXPECT_EQ(frameOf("ゲーム_審判_83", "YURUSHI_END"), 107);
    EXPECT_EQ(frameOf("ゲーム_審判_83", "ZEMDO_START"), 108);
    EXPECT_EQ(frameOf("ゲーム_審判_83", "ZEMDO_END"), 173);
    EXPECT_LT(frameOf("ゲーム_審判_83", "IN_START"), 40);
    EXPECT_GT(frameOf("ゲーム_審判_83", "YURUSHI_SE_SCALES"), 50);
    EXPECT_LT(frameOf("ゲーム_審判_83", "YURUSHI_SE_SCALES"), 107);
    EXPECT_GT(frameOf("ゲーム_審判_83", "ZEMDO_SE_SCALES"), 117);
    EXPECT_LT(frameOf("ゲーム_審判_83", "ZEMDO_SE_SCALES"), 173);
}

TEST_F(PlayArt, TheCutInChangesThenSoundsBeforeItsLastFrame) {
    const auto* def = library.find("game.HakoCutIn");
    ASSERT_TRUE(def);
    const int change = frameOf("game.HakoCutIn", "CHANGE");
    const int se = frameOf("game.HakoCutIn", "SE");
    EXPECT_GT(change, 2);
    EXPECT_GT(se, change);
    EXPECT_LT(se, def->frames);
    EXPECT_EQ(stops("game.HakoCutIn"), std::vector<int>{1}) << "idle on frame 1 only";
}

TEST_F(PlayArt, TheSpotlightStopsOnOutEndAndTheCardAndCartOnTheirLastFrame) {
    const int out = frameOf("game.Spot", "OUT_START");
    const int end = frameOf("game.Spot", "OUT_END");
    EXPECT_LT(out, end);
    int firstStop = 0;
    for (int f : stops("game.Spot"))
        if (f >= out && (firstStop == 0 || f < firstStop)) firstStop = f;
    EXPECT_EQ(firstStop, end);
    for (const char* clip : {"game.StartMC", "game.CartMC"}) {
        const auto* def = library.find(clip);
        ASSERT_TRUE(def) << clip;
        const auto s = stops(clip);
        EXPECT_NE(std::find(s.begin(), s.end(), def->frames), s.end()) << clip;
    }
    // the drive-in ends within the 48 ticks the "cartIn" row waits
    EXPECT_LE(library.find("game.CartMC")->frames - 3, 48);
}

TEST_F(PlayArt, EveryStageHasItsBoxOnTheCart) {
    for (const char* tag : {"SNOW", "AIKAGI", "WARIKAN", "ANIME", "PRESENT"})
        EXPECT_TRUE(library.find(std::string("HAKO_CART_") + tag + "_MC")) << tag;
}

}  // namespace
}  // namespace zemdo::test
