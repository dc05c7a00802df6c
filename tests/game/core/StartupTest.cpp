// Start-up of the application object and its first screen change, run headless on a virtual
// clock, checked through the log and the tick-stamped trace.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <stdexcept>

#include "GameRun.h"
#include "RowName.h"
#include "game/ButtonManager.h"
#include "game/Main.h"
#include "game/SelectScene.h"
#include "game/SoundDG.h"
#include "game/Tables.h"
#include "game/TitleScene.h"
#include "game/ads/AdManager.h"
#include "game/ads/InterAdMC.h"
#include "game/art/main/GuideClips.h"
#include "game/common/Loading.h"
#include "game/common/Pro.h"
#include "game/lib/BitmapDataMaster.h"
#include "game/system/DataIkouPop.h"
#include "game/system/MainShori.h"
#include "game/system/MyClickManager.h"
#include "game/system/MySqlLite.h"
#include "game/system/SceneController.h"
#include "game/system/SoundMaster.h"
#include "game/system/TextManager.h"
#include "runtime/display/Shape.h"
#include "runtime/library/ArtRequests.h"

namespace zemdo::test {
namespace {

// Error lines other than the ad settings requester's failures to reach the API host, which
// the runs point at a closed port.
std::vector<std::string> errorsBesidesUnreachableHost(const GameRun& run) {
    std::vector<std::string> out;
    for (const auto& l : run.logsWith("<ERROR>"))
        if (l.find("[AppLovinMax_API] <ERROR> error() @ IOError") == std::string::npos)
            out.push_back(l);
    return out;
}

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
    EXPECT_EQ(&Main::instance(), &app);
    EXPECT_EQ(app.scheme, "bv-zemdo");
    EXPECT_EQ(app.push_app_id, "bv-zemdo");
    EXPECT_EQ(app.domain, "127.0.0.1:9");
    EXPECT_EQ(app.fps, 24);
    EXPECT_EQ(app.myClickManager->commonDownMeido(), -0.3);
    // The image cache hands out the run's pictures.
    EXPECT_TRUE(app.bitmapDataMaster->getItemBmp("ITEM_AIKAGI_1_BMP"));
    EXPECT_FALSE(app.bitmapDataMaster->getItemBmp("ITEM_NONE_BMP"));
    // The ad facade: both own ads switched on, the still interstitial built at the bottom of
    // the root with both of its triggers off.
    EXPECT_TRUE(app.adManager->jishaZengamenOn());
    EXPECT_TRUE(app.adManager->jishaWallOn());
    ASSERT_TRUE(app.adManager->interAdMC());
    EXPECT_EQ(app.getChildIndex(app.adManager->interAdMC()), 0);
    EXPECT_FALSE(app.adManager->getHouchiOn());
    EXPECT_FALSE(app.adManager->getChudanFukkiOn());
    // A fresh install is marked until the install ping has succeeded; the mark, the sound
    // volumes and the first-run play data are in the working file before the first tick.
    EXPECT_EQ(GameRun::storedValue(run.working(), "event_user_kubun"), "1");
    EXPECT_EQ(GameRun::storedValue(run.working(), "masterVolIni"), "1");
    EXPECT_EQ(GameRun::storedValue(run.working(), "ini"), "1");
    EXPECT_EQ(run.tracesWith("store flush").size(), 3u);
    EXPECT_EQ(MainShori::vNo, "1.0.0");
    EXPECT_EQ(MainShori::runtimeVer, "1.0");
    // The install ping went out to the API host.
    EXPECT_EQ(run.tracesWith("http GET https://127.0.0.1:9/install/zemdo_install.php").size(), 1u);
    EXPECT_TRUE(errorsBesidesUnreachableHost(run).empty());
}

struct MissingCase {
    const char* name;
    void (*drop)(rt::Platform&);
};

class IncompletePlatform : public ::testing::TestWithParam<MissingCase> {};

TEST_P(IncompletePlatform, IsRefusedBeforeAnythingIsBuilt) {
    GameRun run;
    GetParam().drop(run.platform);
    EXPECT_THROW(run.start(), std::logic_error);
    EXPECT_FALSE(Main::exists());
    EXPECT_FALSE(std::filesystem::exists(run.working()));
    // Built directly, past the entry's own check, it refuses as well and stays unregistered.
    EXPECT_THROW(Main{}, std::logic_error);
    EXPECT_FALSE(Main::exists());
    EXPECT_FALSE(std::filesystem::exists(run.working()));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, IncompletePlatform,
    ::testing::Values(MissingCase{"NoAudio", [](rt::Platform& p) { p.audio = nullptr; }},
                      MissingCase{"NoSounds", [](rt::Platform& p) { p.sounds = nullptr; }},
                      MissingCase{"NoFiles", [](rt::Platform& p) { p.files = nullptr; }},
                      MissingCase{"NoLibrary", [](rt::Platform& p) { p.library = nullptr; }}),
    RowName());

TEST(Startup, SoundShortcutsReachTheRunsRegistry) {
    GameRun run;
    run.start();
    SoundDG::playBGM("BGM_MAIN");
    Main::playSE("SE_TAP");
    EXPECT_EQ(run.tracesWith("sound play BGM_MAIN from 0").size(), 1u);
    EXPECT_EQ(run.tracesWith("sound play SE_MES from 0").size(), 1u);
    EXPECT_EQ(run.audio.activeChannels(), 2u);
}

TEST(Startup, ButtonsTapThroughTheRegistryAndPlayTheStandardSound) {
    GameRun run;
    Main& app = run.start();
    run.ticks(20);  // the title screen is up, the cover gone
    rt::ClipDef def;
    def.name = "test.Button";
    auto button = std::make_shared<rt::Clip>(def);
    auto face = std::make_shared<rt::Shape>();
    face->graphics().beginFill(0x808080);
    face->graphics().drawRect(-50, -50, 100, 100);
    face->graphics().endFill();
    button->addChild(face);
    button->setX(320);
    button->setY(560);
    app.addChild(button);
    int taps = 0;
    app.buttonManager->addEventListenerDownUp(button, [&](rt::PointerEvent&) { ++taps; });
    run.ticks(4);  // beyond the guard that follows a registration
    run.traces.clear();
    run.pointer->press(320, 560);
    run.tick();
    run.pointer->release(320, 560);
    run.ticks(2);
    EXPECT_EQ(taps, 1);
    // "SE_TAP" plays the asset SE_MES.
    EXPECT_EQ(run.tracesWith("sound play SE_MES").size(), 1u);
}

struct StoredCase {
    const char* name;
    std::vector<std::pair<const char*, rt::Value>> stored;
    bool musicOff, effectsOff;
};

class StoredSwitches : public ::testing::TestWithParam<StoredCase> {};

// A second start on the data a first run left: the player's stored switches act at once, over
// the stored "soundNg" that the sound registry reads first.
TEST_P(StoredSwitches, ApplyAtTheNextStart) {
    TempFolder data;
    {
        GameRun first(*rt::DeviceProfile::named("desktop"),
                      {"api_host=127.0.0.1:9", "push_host=127.0.0.1:9"}, {true, data.path});
        Main& app = first.start();
        for (const auto& [key, value] : GetParam().stored) app.so->data.set(key, value);
        ASSERT_TRUE(app.so->flush());
    }
    GameRun run(*rt::DeviceProfile::named("desktop"),
                {"api_host=127.0.0.1:9", "push_host=127.0.0.1:9"}, {true, data.path});
    Main& app = run.start();
    // Nothing new to write: the play data, volumes and install mark came back from the file.
    EXPECT_EQ(run.tracesWith("store flush"),
              std::vector<std::string>{"tick 0: store flush 0 keys"});
    const auto& sm = *app.soundMaster->sm;
    EXPECT_EQ(sm.bgm("BGM_MAIN")->isVolumeOff(), GetParam().musicOff);
    EXPECT_EQ(sm.se("SE_TAP")->isVolumeOff(), GetParam().effectsOff);
    EXPECT_EQ(app.pro->getSoundBgmFlg(), !GetParam().musicOff);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StoredSwitches,
    ::testing::Values(
        StoredCase{"NothingOff", {}, false, false},
        StoredCase{
            "SoundNgGivesWayToThePlayersSwitches", {{"soundNg", rt::Value(1)}}, false, false},
        StoredCase{"SoundNgUnderMusicOff",
                   {{"soundNg", rt::Value(1)}, {"soundBgmFlg", rt::Value(0)}},
                   true,
                   false},
        StoredCase{"MusicOff", {{"soundBgmFlg", rt::Value(0)}}, true, false},
        StoredCase{"EffectsOff", {{"soundSeFlg", rt::Value(0)}}, false, true},
        StoredCase{
            "BothOff", {{"soundBgmFlg", rt::Value(0)}, {"soundSeFlg", rt::Value(0)}}, true, true}),
    RowName());

TEST(Startup, TitleScreenParsesTheTablesOnceBothFilesHaveArrived) {
    GameRun run;
    Main& app = run.start();
    // A title screen started before the files arrived parses nothing yet ...
    auto early = std::make_shared<TitleScene>();
    app.addChild(early);
    early->_start();
    int waited = 0;
    while (!app.textManager->isAllLoaded() && waited < 10) {
        EXPECT_FALSE(app._tables->isStageDataLoaded());
        run.tick();
        ++waited;
    }
    ASSERT_TRUE(app.textManager->isAllLoaded());
    // ... and parses in the tick in which the second one arrived.
    EXPECT_TRUE(app._tables->isStageDataLoaded());
    EXPECT_TRUE(app._tables->isScenarioDataLoaded());
    EXPECT_FALSE(app._tables->getStageName(1).empty());
    // Parsing the stage table filled the per-stage play data: stage 1 is playable.
    EXPECT_EQ(app.pro->getStageStatFlg(1), Tables::STEP_TAIKI);
    early->_remove();
    app.removeChild(early.get());
    run.ticks(20);
    // Nothing asked the tables too early.
    EXPECT_TRUE(errorsBesidesUnreachableHost(run).empty());
}

TEST(Startup, MissingTextFilesAreLoggedOnceAndTheTitleScreenStillStarts) {
    GameRun run(*rt::DeviceProfile::named("desktop"),
                {"api_host=127.0.0.1:9", "push_host=127.0.0.1:9"},
                {.textFiles = false, .dataDir = {}});
    Main& app = run.start();
    run.ticks(30);
    EXPECT_TRUE(app.sceneController->getStartScene());
    EXPECT_TRUE(app.textManager->isAnyFailed());
    EXPECT_EQ(run.logsWith("[TitleScene] <ERROR>").size(), 1u);
    EXPECT_FALSE(app._tables->isStageDataLoaded());
    EXPECT_FALSE(app._tables->isScenarioDataLoaded());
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
    // The cover played on to its last frame and left the display.
    EXPECT_FALSE(app.sceneController->loading->isShown());
    EXPECT_FALSE(app.sceneController->changing());
    auto title = std::dynamic_pointer_cast<TitleScene>(app.sceneController->getStartScene());
    ASSERT_TRUE(title);
    EXPECT_EQ(title->name(), "TitleScene");
    EXPECT_EQ(title->getSceneStat(), title->STEP_TAIKI);
    EXPECT_FALSE(DataIkouPop::isShown());
}

TEST(Startup, CoveredFrameCopiesTheStoreToTheBackup) {
    GameRun run;
    Main& app = run.start();
    // The first backup copy is made once the start-up's writes are in: it holds them.
    EXPECT_EQ(GameRun::storedValue(run.backup(), "ini"), "1");
    EXPECT_EQ(GameRun::storedValue(run.backup(), "event_user_kubun"), "1");
    run.ticks(7);
    app.so->data.set("probe", rt::Value("7"));
    app.so->flush();
    EXPECT_EQ(GameRun::storedValue(run.working(), "probe"), "7");
    EXPECT_EQ(GameRun::storedValue(run.backup(), "probe"), std::nullopt);
    run.tick();  // tick 8: the covered frame
    ASSERT_EQ(run.tracesWith("scene build"),
              std::vector<std::string>{"tick 8: scene build TitleScene"});
    EXPECT_EQ(GameRun::storedValue(run.backup(), "probe"), "7");
    EXPECT_EQ(GameRun::storedValue(run.backup(), "ini"), "1");
}

TEST(Startup, LaterChangeUsesStandardCheckOfTwentyTicksWithinASecond) {
    GameRun run;
    Main& app = run.start();
    run.ticks(30);
    run.traces.clear();
    app.sceneController->toScene(SelectScene::cls());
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
    EXPECT_EQ(run.logsWith("call() @ オプトイン実行").size(), 1u);
    EXPECT_EQ(run.logsWith("appStartCallback").size(), 1u);
}

TEST(Startup, FrameRateThatNeverSettlesLiftsTheCoverAfterFiveSeconds) {
    GameRun run;
    Main& app = run.start();
    run.ticks(20);
    run.traces.clear();
    app.sceneController->toScene(SelectScene::cls());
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
    {
        GameRun run;
        Main& first = run.start();
        auto second = std::make_shared<Main>();
        EXPECT_EQ(&Main::instance(), &first);
        EXPECT_FALSE(second->so);
        EXPECT_FALSE(second->sceneController);
        EXPECT_EQ(MainShori::instance(), first.mainShori.get());
        EXPECT_EQ(run.tracesWith("startup store").size(), 1u);
        // The second one's end leaves the first registered; the first one's end unregisters it.
        second.reset();
        EXPECT_EQ(&Main::instance(), &first);
    }
    EXPECT_FALSE(Main::exists());
}

TEST(Startup, KeepsTheThreeHostSettings) {
    GameRun run(*rt::DeviceProfile::named("desktop"),
                {"api_host=127.0.0.1:9", "push_host=127.0.0.1:8", "site_host=site.example.test"});
    Main& app = run.start();
    EXPECT_EQ(app.domain, "127.0.0.1:9");
    EXPECT_EQ(app.push_domain, "127.0.0.1:8");
    EXPECT_EQ(app.site_domain, "site.example.test");  // the title's privacy page
}

// With no servers set, one line says so; the server calls fail at once without a request.
TEST(Startup, MissingHostSettingsAreLoggedOnceAndNothingIsSent) {
    GameRun run(*rt::DeviceProfile::named("desktop"), {});
    Main& app = run.start();
    EXPECT_EQ(run.logsWith("がありません"),
              std::vector<std::string>{"[Main] <WARNING> Main() @ 設定 api_host, push_host, "
                                       "site_host がありません。そのサーバーを使うオンライン機能は"
                                       "オフです。"});
    EXPECT_EQ(app.domain, "");
    EXPECT_EQ(app.site_domain, "");
    run.ticks(20);
    EXPECT_TRUE(app.sceneController->getStartScene());
    EXPECT_TRUE(run.tracesWith("http").empty());
    EXPECT_TRUE(run.logsWith("resolve").empty());
    EXPECT_EQ(run.logsWith("集計を取得できませんでした").size(), 1u) << "the unreachable path";
    EXPECT_EQ(run.logsWith("_install() @ IOError: no host in the URL").size(), 1u);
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
    wanted.requireSymbol(std::string(GuideClips::PLACEHOLDER));
    wanted.requireSymbol(std::string(GuideClips::FIT_GUIDE));
    run.start();  // registers the classes and the code frame scripts the check also covers
    EXPECT_TRUE(run.library->checkRequested(wanted.entries()).empty());
    const rt::ClipDef* cover = run.library->find(Loading::SYMBOL);
    ASSERT_TRUE(cover);
    EXPECT_EQ(cover->frames, 18);
    EXPECT_EQ(run.library->find(Loading::INNER_SYMBOL)->frames, 2);
}

}  // namespace
}  // namespace zemdo::test
