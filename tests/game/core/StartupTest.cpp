// Start-up of the application object and its first screen change, run headless on a virtual
// clock, checked through the log and the tick-stamped trace.

#include <gtest/gtest.h>

#include <algorithm>

#include "GameRun.h"
#include "game/Main.h"
#include "game/common/Loading.h"
#include "game/standin/StandinSelectScene.h"
#include "game/system/MainShori.h"
#include "game/system/SceneController.h"
#include "runtime/library/ArtRequests.h"

namespace zemdo::test {
namespace {

std::vector<std::string> sceneTrace(const GameRun& run) {
    return run.tracesWith(": scene ");
}

TEST(Startup, StepsRunInOrderBeforeAnyTick) {
    GameRun run;
    run.start();
    const std::vector<std::string> expected = {
        "tick 0: startup store zemdo",      "tick 0: startup mainShori.init",
        "tick 0: startup adManager",        "tick 0: startup sceneController",
        "tick 0: startup myClickManager",   "tick 0: startup pro",
        "tick 0: startup soundMaster",      "tick 0: startup bitmapDataMaster",
        "tick 0: startup textManager",      "tick 0: startup buttonManager",
        "tick 0: startup tables",           "tick 0: startup pro.createPlayData",
        "tick 0: startup myDB._install",    "tick 0: startup toScene title",
        "tick 0: scene toScene TitleScene",
    };
    std::vector<std::string> got = run.tracesWith(": startup ");
    got.push_back(run.tracesWith(": scene toScene").at(0));
    EXPECT_EQ(got, expected);

    Main& app = run.app();
    EXPECT_EQ(Main::getInstance(), &app);
    EXPECT_EQ(app.scheme, "bv-zemdo");
    EXPECT_EQ(app.push_app_id, "bv-zemdo");
    EXPECT_EQ(app.domain, "127.0.0.1:9");
    EXPECT_EQ(app.fps, 24);
    EXPECT_EQ(app.textManager->files,
              (std::vector<std::string>{"scenarioData.txt", "stageData.txt"}));
    EXPECT_EQ(app.myClickManager->brightness, -0.3);
    EXPECT_EQ(app.adManager->calls,
              (std::vector<std::string>{"useJishaZengamen", "useJishaWall", "useInterAdMC",
                                        "setHouchiOn(false)", "closeAllAdsAndJisha"}));
    EXPECT_FALSE(app.adManager->getChudanFukkiOn());
    // A fresh install is marked until the install ping has succeeded.
    EXPECT_EQ(app.so->data.get("event_user_kubun").toInt(), 1);
    EXPECT_EQ(MainShori::vNo, "1.0.0");
    EXPECT_EQ(MainShori::runtimeVer, "1.0");
}

TEST(Startup, FirstChangeCoversBuildsSettlesOnOneTimeCheckAndLifts) {
    GameRun run;
    Main& app = run.start();
    run.ticks(20);
    const std::vector<std::string> expected = {
        "tick 0: scene toScene TitleScene",
        "tick 1: scene tick fpsCnt 1 cover 3",
        "tick 2: scene tick fpsCnt 2 cover 4",
        "tick 3: scene tick fpsCnt 3 cover 5",
        "tick 4: scene tick fpsCnt 4 cover 6",
        "tick 5: scene tick fpsCnt 5 cover 7",
        "tick 6: scene tick fpsCnt 6 cover 8",
        "tick 7: scene tick fpsCnt 7 cover 9",
        "tick 8: scene tick fpsCnt 8 cover 10",
        "tick 8: scene build TitleScene",
        // 8 ticks took 333 ms: beyond the one-time window of 100 ms, so it starts again.
        "tick 8: scene window restarts after 8 ticks in 333 ms",
        "tick 9: scene tick fpsCnt 1 cover 11",
        "tick 10: scene tick fpsCnt 2 cover 11",
        "tick 10: scene settled 2 ticks in 83 ms",
        "tick 11: scene tick fpsCnt 3 cover 11",
        "tick 11: scene lift TitleScene",
        "tick 11: scene start TitleScene",
    };
    EXPECT_EQ(sceneTrace(run), expected);
    EXPECT_EQ(run.logsWith("appStartCallback() @ アプリ起動。"),
              std::vector<std::string>{"[Main] appStartCallback() @ アプリ起動。"});
    EXPECT_EQ(run.logsWith("interAdCheckCallback").size(), 1u);
    // The cover played on to its last frame and left the display; the hidden ads came back.
    EXPECT_FALSE(app.sceneController->loading->isShown());
    EXPECT_FALSE(app.sceneController->changing());
    EXPECT_EQ(app.adManager->calls.back(), "unHideAllAds");
    auto title = std::dynamic_pointer_cast<StandinScene>(app.sceneController->getStartScene());
    ASSERT_TRUE(title);
    EXPECT_EQ(title->screenName(), "TitleScene");
    EXPECT_EQ(title->ticks, 9);  // its own play_loop from tick 12 on
    EXPECT_EQ(app.so->backups, 1);
    EXPECT_FALSE(StandinDataIkouPop::isShown());
}

TEST(Startup, LaterChangeUsesStandardCheckOfTwentyTicksWithinASecond) {
    GameRun run;
    Main& app = run.start();
    run.ticks(30);
    run.traces.clear();
    app.sceneController->toScene(StandinSelectScene::cls());
    run.ticks(22);
    auto lines = sceneTrace(run);
    EXPECT_EQ(lines.front(), "tick 30: scene toScene SelectScene");
    EXPECT_EQ(run.tracesWith("scene delete"),
              std::vector<std::string>{"tick 38: scene delete TitleScene"});
    EXPECT_EQ(run.tracesWith("scene build"),
              std::vector<std::string>{"tick 38: scene build SelectScene"});
    EXPECT_EQ(run.tracesWith("scene settled"),
              std::vector<std::string>{"tick 50: scene settled 20 ticks in 833 ms"});
    EXPECT_TRUE(run.tracesWith("window restarts").empty());
    EXPECT_EQ(run.tracesWith("scene start"),
              std::vector<std::string>{"tick 51: scene start SelectScene"});
    // Leaving the title screen starts the opt-in chain at the covered frame.
    EXPECT_EQ(MainShori::instance()->optIn->calls, 1);
    EXPECT_EQ(run.logsWith("appStartCallback").size(), 1u);
}

TEST(Startup, FrameRateThatNeverSettlesLiftsTheCoverAfterFiveSeconds) {
    GameRun run;
    Main& app = run.start();
    run.ticks(20);
    run.traces.clear();
    app.sceneController->toScene(StandinSelectScene::cls());
    // Five frames a second: 20 ticks never fit in one second.
    for (int i = 0; i < 24; ++i) run.tick(200);
    EXPECT_TRUE(app.sceneController->changing());
    EXPECT_TRUE(run.tracesWith("scene start").empty());
    EXPECT_EQ(run.tracesWith("window restarts"),
              std::vector<std::string>{"tick 40: scene window restarts after 20 ticks in 4000 ms"});
    run.tick(200);  // 5000 ms after the change began
    EXPECT_EQ(run.tracesWith("scene start"),
              std::vector<std::string>{"tick 45: scene start SelectScene"});
    EXPECT_EQ(run.logsWith("フレームレートが安定しないまま").size(), 1u);
    EXPECT_FALSE(app.sceneController->changing());
}

TEST(Startup, SecondApplicationObjectBuildsNothing) {
    GameRun run;
    Main& first = run.start();
    auto second = std::make_shared<Main>();
    EXPECT_EQ(Main::getInstance(), &first);
    EXPECT_FALSE(second->so);
    EXPECT_FALSE(second->sceneController);
    EXPECT_EQ(MainShori::instance(), first.mainShori.get());
    EXPECT_EQ(run.tracesWith("startup store").size(), 1u);
}

TEST(Startup, MissingHostSettingsAreLoggedAndStartUpGoesOn) {
    GameRun run(*rt::DeviceProfile::named("desktop"), {});
    Main& app = run.start();
    EXPECT_EQ(run.logsWith("api_host"),
              std::vector<std::string>{"[Main] <WARNING> Main() @ 設定 api_host がありません。"});
    EXPECT_EQ(run.logsWith("push_host").size(), 1u);
    EXPECT_EQ(app.domain, "");
    run.ticks(20);
    EXPECT_TRUE(app.sceneController->getStartScene());
}

}  // namespace
}  // namespace zemdo::test

namespace zemdo::test {
namespace {

TEST(Art, WhatTheCoreAsksForIsInTheManifests) {
    GameRun run;
    rt::ArtRequests wanted;
    wanted.requireSymbol(std::string(Main::SYMBOL));
    wanted.requireChild(std::string(Main::SYMBOL), "dummy");
    wanted.requireSymbol(std::string(Loading::SYMBOL));
    wanted.requireChild(std::string(Loading::SYMBOL), "_in");
    wanted.requireSymbol(std::string(Loading::INNER_SYMBOL));
    EXPECT_TRUE(run.library->checkRequested(wanted.entries()).empty());
    const rt::ClipDef* cover = run.library->find(Loading::SYMBOL);
    ASSERT_TRUE(cover);
    EXPECT_EQ(cover->frames, 18);
    EXPECT_EQ(run.library->find(Loading::INNER_SYMBOL)->frames, 2);
}

}  // namespace
}  // namespace zemdo::test
