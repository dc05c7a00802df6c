// The puzzle phase's edges: the box opening with the commercial (the host's line, the fade to
// black, the interstitial asked for "HakoOpen", the 60-tick fade back) once four stages have their
// box opened and a video is ready; the box on the cart as a second work button; and the menu
// giving back the buttons it hid even when a block start hid them again meanwhile.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <variant>

#include "StagePlay.h"
#include "backend/headless/HeadlessDriver.h"
#include "backend/headless/PlayScript.h"
#include "backend/headless/ScriptRunner.h"
#include "game/GameScenarioPlayer.h"
#include "game/GameScene.h"
#include "game/Main.h"
#include "game/ads/AdManager.h"
#include "game/ads/AppLovinMax.h"
#include "game/common/Pro.h"
#include "game/common/TextWrite.h"
#include "game/extension/MaxExtension.h"
#include "game/extension/MaxStub.h"
#include "game/extension/MaxStubVideoAdView.h"
#include "game/pop/HakoPop.h"
#include "game/pop/LogPop.h"
#include "runtime/input/PointerEvent.h"

namespace zemdo::test {
namespace {

// Steps to the puzzle phase: the first block ended at once, the cut-in played.
bool toPuzzlePhase(rt::headless::HeadlessDriver& driver, GameScene& scene) {
    if (!stepUntilTrace(driver, "GameScene step STEP_SCENARIO_1", 200)) return false;
    scene.scenario().kaiwaEnd();
    for (int t = 0; t < 60; ++t) driver.step();
    return scene.getStageStat() == GameScene::STEP_NAZOTOKI;
}

std::string runScript(rt::headless::HeadlessDriver& driver, const std::string& text) {
    auto parsed = rt::headless::PlayScript::parse(text, "inline");
    if (auto* e = std::get_if<rt::headless::ScriptError>(&parsed)) return e->describe();
    rt::headless::ScriptRunner runner(driver, [](const std::string&) {});
    auto err = runner.run(std::get<rt::headless::PlayScript>(parsed));
    return err ? err->describe() : std::string();
}

TEST(BoxOpening, WithFourBoxesOpenedAndAVideoReadyTheHostsLineLeadsToTheCommercial) {
    StagePlay play;
    play.seedPlayed([](Main& app) {
        for (int n : {2, 3, 4}) {
            app.pro->changeStageStat(n, Tables::STEP_KAIHO_TAIKI);
            app.pro->changeStageStat(n, Tables::STEP_CLEAR);
        }
    });
    std::string log;
    int stepAfter = -1;
    bool videoShown = false;
    std::uint64_t closedAt = 0, lineAt = 0;
    auto played = play.run([&](rt::headless::HeadlessDriver& driver, Main& app, GameScene& scene) {
        // The ad SDK started on the desktop stub with a video unit: a video is ready.
        app.adManager->client().onSettings("max_in_and=INTER");
        app.adManager->setIDFA("Dummy_IDFA");
        ASSERT_TRUE(app.adManager->isReadyInterstitial());
        ASSERT_TRUE(toPuzzlePhase(driver, scene));
        scene.getHakoPop()->clearDentatuFlg = 1;  // as its complete button reports
        driver.step();
        ASSERT_EQ(scene.getStageStat(), GameScene::STEP_INTERSTITIAL_START);
        // The line waits for the dialog's closing to end, then its delay.
        for (int t = 0; t < 80 && lineAt == 0; ++t) {
            driver.step();
            if (closedAt == 0 && scene.getHakoPop()->clearFrameEndFlg > 0) closedAt = driver.turn();
            if (scene.scenario().getTextWrite()->isStart()) lineAt = driver.turn();
        }
        ASSERT_NE(lineAt, 0u) << "the host's line never started";
        scene.scenario().nextTalk();  // completes the host's line
        for (int t = 0; t < 10; ++t) driver.step();
        scene.scenario().nextTalk();  // dismisses it
        for (int t = 0; t < 120; ++t) {
            driver.step();
            if (!app.adManager->isPlayingVideoAd()) continue;
            // The commercial is up on the desktop stub: the player closes it.
            videoShown = true;
            app.adManager->client()
                .extension()
                ->stub()
                ->videoView()
                ->button("閉じる")
                ->callListeners(
                    *std::make_unique<rt::PointerEvent>(rt::PointerEventType::Press, true, 0, 0));
        }
        stepAfter = scene.getStageStat();
        log = scene.getLogPop()->getLogTxt();
    });
    ASSERT_EQ(played.error, "");
    const auto& t = played.trace;
    EXPECT_NE(t.find("GameScene box opened, commercial"), std::string::npos);
    EXPECT_NE(log.find("[司会]\nおや？中身は……続きはCMの後ッ！！\n"), std::string::npos) << log;
    // 12 ticks after the tick the dialog's closing ended (the first of them counts)
    ASSERT_NE(closedAt, 0u);
    EXPECT_EQ(lineAt - closedAt, 12u);
    const auto inter = t.find("GameScene step STEP_INTERSTITIAL\n");
    ASSERT_NE(inter, std::string::npos);
    EXPECT_LT(inter, t.find("GameScene step STEP_INTERSTITIAL_END"));
    EXPECT_LT(t.find("GameScene step STEP_INTERSTITIAL_END"),
              t.find("GameScene step STEP_SCENARIO_2_START"));
    EXPECT_TRUE(videoShown);
    EXPECT_EQ(stepAfter, GameScene::STEP_SCENARIO_2);
}

TEST(BoxOpening, WithoutAVideoTheScreenFadesToBlackAndBackWithoutTheHostsLine) {
    StagePlay play;
    play.seedPlayed();
    std::string log;
    auto played = play.run([&](rt::headless::HeadlessDriver& driver, Main&, GameScene& scene) {
        ASSERT_TRUE(toPuzzlePhase(driver, scene));
        scene.getHakoPop()->clearDentatuFlg = 1;
        for (int t = 0; t < 60; ++t) driver.step();
        log = scene.getLogPop()->getLogTxt();
    });
    ASSERT_EQ(played.error, "");
    const auto& t = played.trace;
    EXPECT_NE(t.find("GameScene box opened, no commercial"), std::string::npos);
    EXPECT_EQ(log.find("続きはCMの後"), std::string::npos);
    auto tickOf = [&](const std::string& text) {
        const auto at = t.find(text);
        const auto begin = t.rfind('\n', at) + 1;
        return std::stoi(t.substr(begin, t.find(' ', begin) - begin));
    };
    // 24 ticks to black, 24 back
    EXPECT_EQ(tickOf("STEP_SCENARIO_2_START") - tickOf("STEP_INTERSTITIAL_NONE"), 25);
    EXPECT_EQ(tickOf("GameScene block scenario_2") - tickOf("STEP_SCENARIO_2_START"), 25);
}

TEST(BoxCutIn, ATapWhileTheCutInPlaysIsLostAndOneAfterItOpensTheBox) {
    StagePlay play;
    play.seedPlayed();
    std::string during, after;
    auto played = play.run([&](rt::headless::HeadlessDriver& driver, Main&, GameScene& scene) {
        ASSERT_TRUE(stepUntilTrace(driver, "GameScene step STEP_SCENARIO_1", 200));
        scene.scenario().kaiwaEnd();
        // the puzzle phase starts at the cut-in's "CHANGE"; the cut-in plays on to its end
        ASSERT_TRUE(stepUntilTrace(driver, "sound play SE_HAKO_CUTIN1", 40));
        ASSERT_EQ(scene.getStageStat(), GameScene::STEP_NAZOTOKI);
        during = runScript(driver, "tap GameScene/_sagyoBtn\nwait 6\n");
        after = runScript(driver,
                          "wait 30\ntap GameScene/_sagyoBtn\nwait-until trace "
                          "\"GameScene box dialog open\" 6\n");
    });
    ASSERT_EQ(played.error, "");
    EXPECT_EQ(during, "");
    EXPECT_EQ(after, "");
    const auto& t = played.trace;
    const auto firstTap = t.find("script tap");
    ASSERT_NE(firstTap, std::string::npos);
    const auto open = t.find("GameScene box dialog open");
    EXPECT_GT(open, t.find("script tap", firstTap + 1)) << "the first tap was lost";
}

TEST(BoxTouchArea, ATapOnTheBoxOnTheCartOpensTheBoxDialogLikeTheWorkButton) {
    StagePlay play;
    play.seedPlayed();
    std::string tapped;
    auto played = play.run([&](rt::headless::HeadlessDriver& driver, Main&, GameScene& scene) {
        ASSERT_TRUE(toPuzzlePhase(driver, scene));
        tapped = runScript(driver,
                           "tap GameScene/_sagyoHakoHitAreaMC\n"
                           "wait-until trace \"GameScene box dialog open\" 6\n");
    });
    ASSERT_EQ(played.error, "");
    EXPECT_EQ(tapped, "");
}

TEST(MenuButton, GivesBackTheButtonsItHidEvenAfterABlockStartHidThemAgain) {
    StagePlay play;
    play.seedPlayed();
    bool hiddenWhileOpen = false, backAfterClose = false;
    auto played = play.run([&](rt::headless::HeadlessDriver& driver, Main&, GameScene& scene) {
        ASSERT_TRUE(toPuzzlePhase(driver, scene));
        ASSERT_TRUE(scene.child("_sagyoBtn")->visible());
        ASSERT_EQ(runScript(driver,
                            "tap GameScene/_menuBtn\nwait-until trace \"GameScene menu "
                            "open\" 6\nwait 20\n"),
                  "");
        hiddenWhileOpen = !scene.child("_sagyoBtn")->visible();
        // the cut-in's block start under the open menu: it remembers the hidden buttons into the
        // shared copy, then shows the puzzle view again
        scene.scenario().scenarioInit();
        scene.popCallBackFunc("hako");
        hiddenWhileOpen = hiddenWhileOpen && !scene.child("_sagyoBtn")->visible();
        ASSERT_EQ(runScript(driver,
                            "tap GameScene/_menuBtn\nwait-until trace \"GameScene menu "
                            "close\" 6\n"),
                  "");
        backAfterClose = scene.child("_sagyoBtn")->visible();
    });
    ASSERT_EQ(played.error, "");
    EXPECT_TRUE(hiddenWhileOpen);
    EXPECT_TRUE(backAfterClose);
}

}  // namespace
}  // namespace zemdo::test
