// Stage 1 of a new-order install (WARIKAN) on the shipped content, through the real play screen,
// its stage set and its box: the first block, both talks and the last one again, the box dialog
// with keys 1, 3 and 5 stepped from 10 to 1, the opened box and the second block up to its
// verdict row. The trace equals its golden and is the same on a second run.

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "StagePlay.h"
#include "backend/headless/HeadlessDriver.h"
#include "backend/host/Host.h"
#include "game/GameScene.h"
#include "game/Main.h"
#include "game/Tables.h"
#include "game/common/Pro.h"
#include "runtime/input/PointerDispatcher.h"
#include "support/HeadlessPlay.h"

namespace zemdo::test {
namespace {

using rt::headless::HeadlessDriver;

// The object at a path of instance names below the scene; null if none.
std::shared_ptr<rt::DisplayObject> find(GameScene& scene, const std::string& path) {
    std::shared_ptr<rt::DisplayObject> obj;
    rt::Container* at = &scene;
    std::istringstream parts(path);
    std::string name;
    while (at && std::getline(parts, name, '/')) {
        obj = at->getChildByName(name);
        at = dynamic_cast<rt::Container*>(obj.get());
    }
    return obj;
}

bool shownOnScreen(const std::shared_ptr<rt::DisplayObject>& obj) {
    for (const rt::DisplayObject* o = obj.get(); o; o = o->parent())
        if (!o->visible()) return false;
    return obj != nullptr;
}

class Player {
public:
    Player(HeadlessDriver& d, GameScene& s) : driver(d), scene(s) {}

    void steps(int n) {
        for (int i = 0; i < n; ++i) driver.step();
    }
    // Press, a turn, release, a turn; then `after` turns. The point lies at the middle of the
    // object's width and at `fy` of its height.
    void tap(const std::string& path, int after = 4, double fy = 0.5) {
        auto obj = find(scene, path);
        ASSERT_TRUE(obj) << "no " << path;
        const auto b = obj->getBounds(nullptr);
        const double x = b.x + b.width / 2, y = b.y + b.height * fy;
        auto& pointer = driver.host().pointer();
        pointer.press(x, y);
        driver.step();
        pointer.release(x, y);
        driver.step();
        steps(after);
    }
    // Reads on through the text (a tap whenever the window shows its arrow) until `done`.
    template <class F>
    bool readUntil(F&& done, int limit = 2000) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            if (shownOnScreen(find(scene, "_kaiwaWindowMC/_nextMC")))
                tap("_kaiwaWindowMC");
            else
                driver.step();
        }
        return done();
    }
    bool traced(const std::string& text) const {
        for (auto it = driver.traceLines().rbegin(); it != driver.traceLines().rend(); ++it)
            if (it->find(text) != std::string::npos) return true;
        return false;
    }
    bool stepIs(int step) const { return scene.getStageStat() == step; }

    HeadlessDriver& driver;
    GameScene& scene;
};

constexpr const char* BOX = "_hakoPop/_dialogMC/_hakoAreaMC/_animMC/HAKO_WARIKAN/";

StagePlayed playWarikan(int& stageStat) {
    StagePlay play(PlayStage{});
    play.seedPlayed();
    return play.run([&](HeadlessDriver& driver, Main& app, GameScene& scene) {
        Player p(driver, scene);
        ASSERT_TRUE(p.traced("GameScene stage 1 WARIKAN"));
        ASSERT_TRUE(p.readUntil([&] { return p.stepIs(GameScene::STEP_NAZOTOKI); }));
        p.steps(24);  // the cut-in plays on
        // Two talks, then the last again.
        for (const char* talk : {"talk_1_1", "talk_1_2", "talk_1_2"}) {
            const auto before = driver.traceLines().size();
            // the guest's head: the box on its cart covers the middle of the area
            p.tap("_gameAreaMC/STAGE_WARIKAN/_kyaku1HitAreaMC", 2, 0.15);
            bool asked = false;
            for (auto i = before; i < driver.traceLines().size(); ++i)
                asked |= driver.traceLines()[i].find(std::string("GameScene block ") + talk) !=
                         std::string::npos;
            EXPECT_TRUE(asked) << talk;
            ASSERT_TRUE(p.readUntil([&] { return p.stepIs(GameScene::STEP_NAZOTOKI); }));
            p.steps(4);
        }
        p.tap("_sagyoBtn");
        ASSERT_TRUE(p.traced("GameScene box dialog open"));
        p.steps(30);
        p.tap(std::string(BOX) + "_gimic1HitAreaMC");
        for (const char* key : {"_btn1", "_btn3", "_btn5"})
            p.tap(std::string(BOX) + "_gimic1MC/" + key);
        p.steps(60);
        ASSERT_TRUE(shownOnScreen(find(scene, "_hakoPop/_dialogMC/_completeBtn")));
        p.tap("_hakoPop/_dialogMC/_completeBtn");
        ASSERT_TRUE(p.readUntil([&] { return p.traced("GameScene judge start"); }));
        p.steps(2);
        stageStat = app.pro->getStageStatFlg(1);
    });
}

TEST(WarikanPlay, StageOneThroughItsSetAndBoxToTheVerdict) {
    int stat = -1, again = -1;
    const StagePlayed first = playWarikan(stat);
    ASSERT_EQ(first.error, "");
    EXPECT_EQ(playWarikan(again).trace, first.trace);
    expectGolden(first.trace, "play_warikan.trace");
    EXPECT_EQ(stat, Tables::STEP_CLEAR_TAIKI) << "the opened box is recorded";
    const auto& t = first.trace;
    EXPECT_NE(t.find("sound play SE_INPUT_METAL "), std::string::npos);
    EXPECT_NE(t.find("sound play SE_LOCK "), std::string::npos);
    EXPECT_NE(t.find("sound play SE_HAKO_OPEN "), std::string::npos);
}

}  // namespace
}  // namespace zemdo::test
