#include "game/GameHakoCutIn.h"

#include "game/GameItemSlots.h"
#include "game/GameScenarioPlayer.h"
#include "game/GameScene.h"
#include "game/Main.h"
#include "game/common/Pro.h"
#include "game/mc/FadeMC.h"
#include "game/mc/SwipeItemMC.h"
#include "game/pop/HakoPop.h"
#include "game/pop/ItemPop.h"
#include "game/stage/STAGE_BASE.h"
#include "game/system/SoundMaster.h"
#include "runtime/core/Log.h"

namespace zemdo {

bool GameHakoCutIn::kuro_fade_loop() {
    auto& cut = *g.hakoCutInMC;
    if (cut.currentFrame() == 1) return false;
    auto* sound = g.main ? g.main->soundMaster.get() : nullptr;
    const std::string& label = cut.currentFrameLabel();
    if (label == "CHANGE") {
        if (sound) sound->playSE("SE_HAKO_CUTIN1");
        g.scenarioPlayer->scenarioInit();
        if (g.itemPop) g.itemPop->init();
        if (g.stageMC) g.stageMC->init();
        if (g.hakoPop) g.hakoPop->reset();
        g.cartMC->setVisible(true);
        g.lightMC->setVisible(true);
        g.fgMC->gotoAndStop(g.fgMC->totalFrames());
        g.popCallBackFunc("hako");
        g.showUiBtn(g.hintBtn, true);
        g.changeStageStat(GameScene::STEP_NAZOTOKI);
        if (g.isTutorialStage()) {
            g.tutorialPop->setVisible(true);
            rt::trace("GameScene tutorial panel");
        }
    }
    if (label == "SE" && sound) sound->playSE("SE_HAKO_CUTIN2");
    if (cut.currentFrame() == cut.totalFrames()) {
        cut.gotoAndStop(1);
        cut.setVisible(false);
        g.cartLightMC->gotoAndPlay(2);
    }
    return true;
}

void GameHakoCutIn::nazotoki_loop() {
    if (g.stageMC) {
        auto& stage = *g.stageMC;
        stage.play_loop();
        if (!stage.changeStep1Tag.empty()) {
            const std::string tag = stage.changeStep1Tag;
            stage.changeStep1Tag.clear();
            stage.changeStep2Tag.clear();
            g.scenarioPlayer->setTalk(tag);
        } else if (!stage.changeStep2Tag.empty()) {
            const std::string tag = stage.changeStep2Tag;
            stage.changeStep1Tag.clear();
            stage.changeStep2Tag.clear();
            g.scenarioPlayer->setTalk(tag);
        }
    }
    if (!g.hakoPop) return;
    auto& hako = *g.hakoPop;
    if (hako.isPopClose()) {
        hako.setIsPopClose(false);
        if (g.hakoClearBtn) g.hakoClearBtn->setVisible(false);
    }
    if (!hako.changeStepTag.empty()) {
        const std::string tag = hako.changeStepTag;
        g.scenarioPlayer->setTalk(tag);
        if (g.main && g.main->soundMaster) g.main->soundMaster->playSE("SE_TAP");
        hako.changeStepTag.clear();
    }
    if (hako.itemGetFlg > 0) {
        const int n = hako.itemGetFlg;
        hako.itemGetFlg = 0;
        g.itemSlots->getItemMC(n, hako.itemGetFunction);
    }
    if (hako.hakoUnionOkFlg > 0) {
        if (g.itemPop) g.itemPop->changeItemUnionOkFlg();
        hako.hakoUnionOkFlg = 0;
    }
    g.itemSlots->itemPopLoop();
    if (hako.isClear() != 0) {
        hako.setIsClear(0);
        g.showUiBtn(g.itemSlots->itemHolder(), false);
        g.itemSlots->upSwipeItem();
        if (g.hakoClearBtn) g.hakoClearBtn->setVisible(false);
        rt::trace("GameScene box solved");
    }
    if (hako.clearDentatuFlg == 1) hakoOpen();
}

void GameHakoCutIn::hakoOpen() {
    auto& hako = *g.hakoPop;
    if (g.main && g.main->pro) g.main->pro->setStageClearFlg();
    hako.clearDentatuFlg = 2;
    g.showUiBtn(g.hintBtn, false);
    g.showUiBtn(g.itemSlots->itemHolder(), false);
    g.showUiBtn(g.sagyoBtn, false);
    if (g.hakoClearBtn) g.hakoClearBtn->setVisible(false);
    if (g.stageMC) g.stageMC->changeStep("interstitial");
    const bool cm = g.main && g.main->pro && g.main->adManager &&
                    g.main->pro->checkInterConditions(4) &&
                    g.main->adManager->isReadyInterstitial();
    rt::trace(std::string("GameScene box opened, ") + (cm ? "commercial" : "no commercial"));
    if (cm) {
        g.scenarioPlayer->setCMTalk();
        g.changeStageStat(GameScene::STEP_INTERSTITIAL_START);
        hako.closeCommon();
    } else {
        g.changeStageStat(GameScene::STEP_INTERSTITIAL_NONE);
        g.fadeMC->setFadeOut(24, FadeMC::BG_BLACK, 0);
    }
}

}  // namespace zemdo
