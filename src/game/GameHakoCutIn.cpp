/*
 * Drives the box's part of the play screen by polling once a tick: the cut-in clip, the puzzle
 * phase and the opening. startCutIn sets the clip playing, and kuro_fade_loop reacts to its frame
 * labels, resetting the dialogs and entering STEP_NAZOTOKI at "CHANGE". From then on nazotoki_loop
 * serves the flags and tags set by the stage set and the box dialog, until clearDentatuFlg leads
 * to hakoOpen. bind must come before bindStage, which moves the work button bind looked up and
 * stores the links the cut-in uses.
 */
#include "game/GameHakoCutIn.h"

#include <string>
#include <utility>

#include "game/ButtonManager.h"
#include "game/GameItemSlots.h"
#include "game/GameScenarioPlayer.h"
#include "game/GameScene.h"
#include "game/GameSceneLink.h"
#include "game/Main.h"
#include "game/ads/AdManager.h"
#include "game/common/Pro.h"
#include "game/mc/FadeMC.h"
#include "game/pop/HakoPop.h"
#include "game/pop/ItemPop.h"
#include "game/stage/STAGE_BASE.h"
#include "game/system/MyClickManager.h"
#include "game/system/SoundMaster.h"
#include "runtime/core/Log.h"
#include "runtime/input/PointerEvent.h"

namespace zemdo {

namespace {

using UiBtn = GameSceneLink::UiBtn;

// Frames of the cut-in: 1 idle, played from 2. The cart plays from its second frame on.
constexpr int CUT_IN_IDLE = 1;
// Starting at 2 matters: kuro_fade_loop takes frame 1 to mean that no cut-in is running.
constexpr int CUT_IN_PLAY_FROM = 2;
constexpr int CART_LIGHT_PLAY_FROM = 2;
constexpr int BOX_OPEN_FADE_TICKS = 24;

}  // namespace

// --- construction

GameHakoCutIn::GameHakoCutIn(GameSceneLink& link) : screen(link), main(Main::instance()) {}

void GameHakoCutIn::bind(rt::Clip& scene) {
    sagyoBtn = scene.child("_sagyoBtn");
    sagyoBtn->setVisible(false);
    sagyoBtn->gotoAndPlay(1);
    ButtonManager& buttons = *main.buttonManager;
    buttons.addEventListenerDownUp(
        sagyoBtn, [this](rt::PointerEvent& e) { screen.buttonEvent(e); }, PRESS_SCALE,
        GameScene::BTN_SAGYO);
    buttons.changeSoundEfect(sagyoBtn, "");
}

void GameHakoCutIn::bindStage(rt::Clip& scene, double cartHeight, Links stageLinks) {
    links = std::move(stageLinks);
    // y grows downward, so subtracting raises the button: a cart height of 120 lifts it by 60. The
    // shift is relative, so a second call on the same clip would raise it again.
    sagyoBtn->setY(sagyoBtn->y() - cartHeight / 2);
    sagyoHakoHitAreaMC = scene.child("_sagyoHakoHitAreaMC");
    sagyoHakoHitAreaMC->setVisible(false);
    // The area itself is the target: a face drawn inside it would carry no key.
    sagyoHakoHitAreaMC->setMouseChildren(false);
    MyClickManager& clicks = *main.myClickManager;
    clicks.addEventListener(sagyoHakoHitAreaMC,
                            [this](rt::PointerEvent& e) { screen.buttonEvent(e); });
    // The same key as the work button, so buttonEvent can treat a tap on the box like a press of
    // the button.
    clicks.setKey(sagyoHakoHitAreaMC, GameScene::BTN_SAGYO);
    hakoCutInMC = scene.child("_hakoCutInMC");
    hakoCutInMC->setVisible(false);
}

void GameHakoCutIn::bindClearButton(rt::Clip& scene, int saHeight) {
    // Art without this clip leaves the pointer null, which is why each later use tests it.
    hakoClearBtn = scene.optionalChild("_hakoClearBtn");
    if (!hakoClearBtn) return;
    hakoClearBtn->setVisible(false);
    // Without test mode the button stays hidden and gets no listener. showClearButton tests the
    // same condition, so it doesn't reveal a button that does nothing.
    if (main.TEST_MODE <= 0) return;
    hakoClearBtn->setY(hakoClearBtn->y() + saHeight);
    main.buttonManager->addEventListenerDownUp(
        hakoClearBtn, [this](rt::PointerEvent&) { onHakoClear(); }, PRESS_SCALE);
}

// The registered handlers capture this object, so they have to go before it does. Call this before
// unbind, which drops the pointers needed here to find the clips.
void GameHakoCutIn::unlisten() {
    for (const auto& b : {sagyoBtn, hakoClearBtn})
        if (b) main.buttonManager->removeEventListenerAll(*b);
    if (sagyoHakoHitAreaMC) main.myClickManager->removeEventListener(sagyoHakoHitAreaMC);
}

void GameHakoCutIn::unbind() {
    links = {};
    hakoCutInMC.reset();
    sagyoBtn.reset();
    sagyoHakoHitAreaMC.reset();
    hakoClearBtn.reset();
}

void GameHakoCutIn::onHakoClear() {
    if (const auto& hakoPop = screen.getHakoPop()) hakoPop->setDebugHakoClear(true);
}

// --- cut-in

void GameHakoCutIn::startCutIn() {
    hakoCutInMC->setVisible(true);
    hakoCutInMC->gotoAndPlay(CUT_IN_PLAY_FROM);
}

bool GameHakoCutIn::kuro_fade_loop() {
    auto& cut = *hakoCutInMC;
    // The frame is the only running flag: on frame 1 nothing is halted and the tick goes on.
    if (cut.currentFrame() == CUT_IN_IDLE) return false;
    SoundMaster& sound = *main.soundMaster;
    const std::string& label = cut.currentFrameLabel();
    // The change to the puzzle phase hangs on a poll meeting this frame. The scenario, both
    // dialogs and the stage set are put back to their start before changeStageStat, so the new
    // phase begins from a clean state.
    if (label == "CHANGE") {
        sound.playSE("SE_HAKO_CUTIN1");
        screen.scenario().scenarioInit();
        if (const auto& itemPop = screen.getItemPop()) itemPop->init();
        if (const auto& stageMC = screen.getStageMC()) stageMC->init();
        if (const auto& hakoPop = screen.getHakoPop()) hakoPop->reset();
        links.cartMC->setVisible(true);
        screen.scenario().showLights(true);
        links.fgMC->gotoAndStop(links.fgMC->totalFrames());
        screen.popCallBackFunc("hako");
        screen.showUiBtn(UiBtn::HINT, true);
        screen.changeStageStat(GameScene::STEP_NAZOTOKI);
        if (screen.isTutorialStage()) {
            links.tutorialPop->setVisible(true);
            rt::trace("GameScene tutorial panel");
        }
    }
    if (label == "SE") sound.playSE("SE_HAKO_CUTIN2");
    // Going back to frame 1 makes the next poll return false. This poll still returns true, so the
    // rest of the tick is held back one last time.
    if (cut.currentFrame() == cut.totalFrames()) {
        cut.gotoAndStop(CUT_IN_IDLE);
        cut.setVisible(false);
        links.cartLightMC->gotoAndPlay(CART_LIGHT_PLAY_FROM);
    }
    return true;
}

// --- work button and tap area

void GameHakoCutIn::showTapArea(bool visible) {
    sagyoHakoHitAreaMC->setVisible(visible);
}

void GameHakoCutIn::showClearButton() {
    if (main.TEST_MODE > 0 && hakoClearBtn) hakoClearBtn->setVisible(true);
}

void GameHakoCutIn::hideClearButton() {
    if (hakoClearBtn) hakoClearBtn->setVisible(false);
}

// --- puzzle phase

void GameHakoCutIn::nazotoki_loop() {
    if (const auto& stageMC = screen.getStageMC()) {
        auto& stage = *stageMC;
        stage.play_loop();
        // Step 1 wins when both tags are set, and step 2 is dropped, not kept: with "a" and "b"
        // waiting, only "a" is talked. Both fields are emptied before setTalk, so a tag set during
        // that call survives to a later tick.
        if (!stage.changeStep1Tag.empty()) {
            const std::string tag = stage.changeStep1Tag;
            stage.changeStep1Tag.clear();
            stage.changeStep2Tag.clear();
            screen.scenario().setTalk(tag);
        } else if (!stage.changeStep2Tag.empty()) {
            const std::string tag = stage.changeStep2Tag;
            stage.changeStep1Tag.clear();
            stage.changeStep2Tag.clear();
            screen.scenario().setTalk(tag);
        }
    }
    const auto& hakoPop = screen.getHakoPop();
    // Without a box dialog the tick ends here, and the item dialog isn't polled either.
    if (!hakoPop) return;
    auto& hako = *hakoPop;
    if (hako.isPopClose()) {
        hako.setIsPopClose(false);
        hideClearButton();
    }
    if (!hako.changeStepTag.empty()) {
        const std::string tag = hako.changeStepTag;
        screen.scenario().setTalk(tag);
        main.soundMaster->playSE("SE_TAP");
        hako.changeStepTag.clear();
    }
    // The flag is the item number itself, with 0 for none. It is cleared before the call, so one
    // request gives one item.
    if (hako.itemGetFlg > 0) {
        const int n = hako.itemGetFlg;
        hako.itemGetFlg = 0;
        screen.items().getItemMC(n, hako.itemGetFunction);
    }
    if (hako.hakoUnionOkFlg > 0) {
        if (const auto& itemPop = screen.getItemPop()) itemPop->changeItemUnionOkFlg();
        hako.hakoUnionOkFlg = 0;
    }
    // Polled after the box's own requests, so the item dialog sees a union flag passed on in this
    // same tick.
    screen.items().itemPopLoop();
    if (hako.isClear() != 0) {
        hako.setIsClear(0);
        screen.showUiBtn(UiBtn::ITEM1, false);
        screen.items().upSwipeItem();
        hideClearButton();
        rt::trace("GameScene box solved");
    }
    // hakoOpen moves the flag on to CLEAR_OPENED, so later ticks fail this test and the box opens
    // once.
    if (hako.clearDentatuFlg == CLEAR_REACHED) hakoOpen();
}

// --- box opening

void GameHakoCutIn::hakoOpen() {
    // Needs a box dialog: nazotoki_loop calls this only after testing for one.
    auto& hako = *screen.getHakoPop();
    main.pro->setStageClearFlg();
    hako.clearDentatuFlg = CLEAR_OPENED;
    screen.showUiBtn(UiBtn::HINT, false);
    screen.showUiBtn(UiBtn::ITEM1, false);
    screen.showUiBtn(UiBtn::SAGYO, false);
    hideClearButton();
    if (const auto& stageMC = screen.getStageMC()) stageMC->changeStep("interstitial");
    // The ad manager is asked only once the stage condition holds. Both must be true for the
    // commercial; otherwise the screen goes straight to a fade to black over 24 ticks.
    const bool cm =
        main.pro->checkInterConditions(INTER_STAGE_COUNT) && main.adManager->isReadyInterstitial();
    rt::trace(std::string("GameScene box opened, ") + (cm ? "commercial" : "no commercial"));
    if (cm) {
        screen.scenario().setCMTalk();
        screen.changeStageStat(GameScene::STEP_INTERSTITIAL_START);
        hako.closeCommon();
    } else {
        screen.changeStageStat(GameScene::STEP_INTERSTITIAL_NONE);
        links.fadeMC->setFadeOut(BOX_OPEN_FADE_TICKS, FadeMC::BG_BLACK, 0);
    }
}

}  // namespace zemdo
