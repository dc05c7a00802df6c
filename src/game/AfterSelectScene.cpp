/*
 * Lets the player pick a stage and one of two judgements for it, then offers a video that must
 * finish before the game scene starts. Touch handlers only record the choice; play_loop() reads
 * it, opens the popup and blocks further input through clickableFlg. The popup answers through
 * dogaCallBack() and dogaPopCloseFunction(), the first leading to the game scene and the second
 * giving input back. Once sceneStat is STEP_END a scene change has been requested and play_loop()
 * ignores taps.
 */
#include "game/AfterSelectScene.h"

#include "game/GameScene.h"
#include "game/Main.h"
#include "game/SelectScene.h"
#include "game/Tables.h"
#include "game/ads/AdManager.h"
#include "game/common/Pro.h"
#include "game/lib/Tutility.h"
#include "game/mc/AfterSelectPageMC.h"
#include "game/mc/SelectPageManager.h"
#include "game/pop/BaseDogaPop.h"
#include "game/system/MyClickManager.h"
#include "game/system/SceneController.h"
#include "game/system/SoundMaster.h"
#include "runtime/core/Log.h"

namespace zemdo {

AfterSelectScene::AfterSelectScene() : SelectNaviScene(SYMBOL) {
    setName(std::string(SYMBOL));
    titleMC = child("_titleMC");
    // Moved up by saHeight here, once per object; _start() shifts the select button by the same
    // amount.
    titleMC->setY(titleMC->y() - saHeight);
}

AfterSelectScene::~AfterSelectScene() = default;

const SceneClass& AfterSelectScene::cls() {
    static const SceneClass c = SceneClass::of<AfterSelectScene>(std::string(SYMBOL));
    return c;
}

// Pages count from 1 and slot 0 is not a page: an array of size 4 holds pages 1 to 3, and other
// numbers give null. The unchecked cast relies on setupPages() being given a factory that makes
// only AfterSelectPageMC.
std::shared_ptr<AfterSelectPageMC> AfterSelectScene::page(int n) const {
    if (n < 1 || n >= static_cast<int>(selectPageArr.size())) return nullptr;
    return std::static_pointer_cast<AfterSelectPageMC>(selectPageArr[static_cast<std::size_t>(n)]);
}

void AfterSelectScene::_start() {
    addLoop();
    started = true;
    clickableFlg = true;
    afterDogaPop = child<AfterDogaPop>("_afterDogaPop");
    setupArrows();
    selectBtn = child("_selectBtn");
    main.myClickManager->addEventListener(selectBtn, [this](rt::PointerEvent&) { onSelect(); });
    selectBtn->setY(selectBtn->y() - saHeight);
    obiMC = child("_obiMC");
    Tutility::toEnabled(*obiMC, false);
    setupPages([this](int n) {
        // Both handlers capture this without holding the scene, so _delete() calls _remove() on
        // the pages before letting them go.
        auto p = std::make_shared<AfterSelectPageMC>(
            [this](rt::PointerEvent& e) { onYurusuStageBtn(e); },
            [this](rt::PointerEvent& e) { onBatsuStageBtn(e); });
        p->setName("AfterSelectPageMC" + std::to_string(n));
        p->setPage(n);
        return p;
    });
    setupStartPage();
    touchStageFlg = false;
    stageJudge = 0;
    stageNo = 0;
    // A TEST_MODE of -1 leaves the footer ad out.
    if (main.TEST_MODE != -1) main.adManager->showFooter();
    // The last child index draws on top, so this comes after the pages have been set up.
    setChildIndex(obiMC, numChildren() - 1);
    rt::trace("AfterSelectScene page " + std::to_string(selectPageManager->getPageNo()));
}

// Differs from onBatsuStageBtn() only in the judgement stored. Nothing is checked here; whether
// the stage may be offered is decided in play_loop().
void AfterSelectScene::onYurusuStageBtn(rt::PointerEvent& e) {
    touchStageFlg = true;
    stageNo = main.myClickManager->getKey(e);
    stageJudge = Tables::JUDGE_YURUSU;
}

void AfterSelectScene::onBatsuStageBtn(rt::PointerEvent& e) {
    touchStageFlg = true;
    stageNo = main.myClickManager->getKey(e);
    stageJudge = Tables::JUDGE_BATSU;
}

void AfterSelectScene::play_loop() {
    // The loop is added at the top of _start(), before the page manager is set up, so it may have
    // nothing to work on yet.
    if (!selectPageManager) return;
    selectPageManager->play_loop();
    int btn = buttonFlg;
    bool touched = touchStageFlg;
    // Both inputs are copied and cleared before the early returns. A tap made while the popup is
    // open is thus dropped instead of acting once it closes.
    buttonFlg = BTN_NONE;
    touchStageFlg = false;
    if (!clickableFlg) {
        btn = BTN_NONE;
        touched = false;
    }
    if (sceneStat == STEP_END) return;
    if (touched) {
        // Stages whose status is below STEP_CLEAR_TAIKI are ignored without a message, and input
        // stays open.
        if (main.pro->getStageStatFlg(stageNo) < Tables::STEP_CLEAR_TAIKI) return;
        clickableFlg = false;
        rt::trace("AfterSelectScene offer stage " + std::to_string(stageNo) + " judge " +
                  std::to_string(stageJudge));
        // The popup's answers can arrive after the scene has been released, so each callback tests
        // the weak reference before it uses this.
        std::weak_ptr<rt::DisplayObject> weak = weak_from_this();
        afterDogaPop->popOpen(
            [this, weak](const std::string& r) {
                if (weak.lock()) dogaCallBack(r);
            },
            [this, weak](const std::string& r) {
                if (weak.lock()) dogaPopCloseFunction(r);
            });
        return;
    }
    // A page action takes precedence: the select button counts only when pageAction() reports that
    // it did nothing. A stage tap in the same pass wins over both, since its branch returns first.
    if (!pageAction(btn) && btn == BTN_SELECT) {
        main.sceneController->toScene(SelectScene::cls());
        sceneStat = STEP_END;
    }
}

void AfterSelectScene::dogaCallBack(const std::string& resultStr) {
    rt::trace("AfterSelectScene video " + resultStr);
    if (resultStr == "finished") {
        // Stage and judgement are stored before the scene change is requested, so the choice is in
        // place for the game scene.
        main.pro->setSelectStageNo(stageNo, stageJudge);
        main.pro->setStageJudgeClearFlg(stageJudge);
        main.sceneController->toScene(GameScene::cls());
        main.soundMaster->playSE("SE_TV_ON");
        main.soundMaster->stopFadeBGM();
        sceneStat = STEP_END;
    } else if (resultStr == "canceled") {
        // After "canceled" or "failed" the popup stays open with its ad button enabled again for
        // another try. clickableFlg stays false, so the stages behind it remain blocked until the
        // popup closes.
        if (afterDogaPop) afterDogaPop->changeAdBtnEnabled(true);
    } else if (resultStr == "failed") {
        if (afterDogaPop) {
            afterDogaPop->adFailed();
            afterDogaPop->changeAdBtnEnabled(true);
        }
    }
}

void AfterSelectScene::dogaPopCloseFunction(const std::string& resultStr) {
    (void)resultStr;
    // Also harmless after a finished video: sceneStat is STEP_END by then, and play_loop() returns
    // before acting on a tap.
    clickableFlg = true;
    if (afterDogaPop) afterDogaPop->closeCommon();
}

void AfterSelectScene::_remove() {
    removeLoop();
    main.myClickManager->removeEventListenerAll(*this);
    main.adManager->hideAllAds();
    main.soundMaster->stopSEAll();
    Tutility::_stopAllClips(*this);
    main.myClickManager->removeEventListener(
        std::static_pointer_cast<rt::DisplayObject>(shared_from_this()));
    removeNaviListeners();
    // Guarded because the button is only looked up in _start().
    if (selectBtn) main.myClickManager->removeEventListener(selectBtn);
}

void AfterSelectScene::_delete() {
    obiMC.reset();
    selectBtn.reset();
    // Must run before the array is cleared, as page() reads from it. The count starts at 1 to skip
    // the unused slot.
    for (std::size_t n = 1; n < selectPageArr.size(); ++n)
        if (auto p = page(static_cast<int>(n))) p->_remove();
    selectPageArr.clear();
    deleteNavi();
    if (afterDogaPop) afterDogaPop->_remove();
    afterDogaPop.reset();
    titleMC.reset();
    removeChildren();
}

// Halts the loop, ads and music but keeps the pages, popup and listeners; those are released by
// _remove() and _delete().
void AfterSelectScene::_taiki() {
    removeLoop();
    main.adManager->hideAllAds();
    main.soundMaster->stopBGM();
}

}  // namespace zemdo
