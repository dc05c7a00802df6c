/*
 * Runs the stage select screen as a small state machine driven by play_loop(). Taps only latch
 * buttonFlg or touchStageFlg; the tick takes both, then plays a page effect, opens the review pop,
 * turns a page or asks for the next scene. sceneStat decides which of these may happen: an effect
 * holds back everything else, and STEP_END stops the tick from acting once a scene change is
 * requested. _remove() belongs before _delete(), because it unregisters listeners through handles
 * that _delete() resets.
 */
#include "game/SelectScene.h"

#include "game/AfterSelectScene.h"
#include "game/GameScene.h"
#include "game/Main.h"
#include "game/Tables.h"
#include "game/ads/AdManager.h"
#include "game/common/Pro.h"
#include "game/lib/Tutility.h"
#include "game/mc/SelectPageMC.h"
#include "game/mc/SelectPageManager.h"
#include "game/pop/ReviewPop.h"
#include "game/pop/UpdatePop.h"
#include "game/system/MyClickManager.h"
#include "game/system/SceneController.h"
#include "game/system/SoundMaster.h"
#include "runtime/core/Log.h"

namespace zemdo {

SelectScene::SelectScene() : SelectNaviScene(SYMBOL) {
    setName(std::string(SYMBOL));
    titleMC = child("_titleMC");
    // The title and the after button move opposite to the arrows: a saHeight of 30 takes 30 off
    // their y, while setupArrows() adds 30.
    titleMC->setY(titleMC->y() - saHeight);
}

SelectScene::~SelectScene() = default;

const SceneClass& SelectScene::cls() {
    static const SceneClass c = SceneClass::of<SelectScene>(std::string(SYMBOL));
    return c;
}

std::shared_ptr<SelectPageMC> SelectScene::page(int n) const {
    if (n < 1 || n >= static_cast<int>(selectPageArr.size())) return nullptr;
    // The cast holds because the builder given to setupPages() in _start() makes nothing but
    // SelectPageMC. Slot 0 and numbers out of range give null.
    return std::static_pointer_cast<SelectPageMC>(selectPageArr[static_cast<std::size_t>(n)]);
}

void SelectScene::_start() {
    addLoop();
    started = true;
    setupArrows();
    afterBtn = child("_afterBtn");
    MyClickManager& clicks = *main.myClickManager;
    clicks.addEventListener(afterBtn, [this](rt::PointerEvent&) { onAfter(); });
    afterBtn->setY(afterBtn->y() - saHeight);
    obiMC = child("_obiMC");
    Tutility::toEnabled(*obiMC, false);
    setupPages([this](int n) {
        auto p =
            std::make_shared<SelectPageMC>([this](rt::PointerEvent& e) { onTouchStageBtn(e); });
        p->setName("SelectPageMC" + std::to_string(n));
        p->setPage(n);
        return p;
    });
    setupStartPage();
    main.soundMaster->playBGM("BGM_MAIN");
    // TEST_MODE -1 leaves the ad calls out and runs debugAllKaiho() at the end of set-up; a value
    // above 0 instead offers a button that runs it on a tap.
    if (main.TEST_MODE != -1) {
        main.adManager->setHouchiOn(true);
        main.adManager->setChudanFukkiOn(true);
        main.adManager->showFooter();
    }
    // The last index is the front of the display order. The pops repeat this step after
    // addChild(), which would otherwise leave them in front of obiMC.
    setChildIndex(obiMC, numChildren() - 1);
    kaihoBtn = optionalChild("_kaihoBtn");
    if (kaihoBtn) {
        kaihoBtn->setVisible(false);
        if (main.TEST_MODE > 0) {
            kaihoBtn->setY(kaihoBtn->y() - saHeight);
            kaihoBtn->setVisible(true);
            clicks.addEventListener(kaihoBtn, [this](rt::PointerEvent&) { onKaiho(); });
        }
    }
    if (main.TEST_MODE == -1) main.pro->debugAllKaiho();
    rt::trace("SelectScene page " + std::to_string(selectPageManager->getPageNo()));
}

void SelectScene::onTouchStageBtn(rt::PointerEvent& e) {
    // The key serves as the stage number, and 0 stands for no tap.
    touchStageFlg = main.myClickManager->getKey(e);
}

void SelectScene::onKaiho() {
    main.pro->debugAllKaiho();
}

void SelectScene::buttonVisibleExtra() {
    // Undoes the switch-off made when an effect starts; the end of the effect gets here through
    // buttonVisibleCheck().
    if (afterBtn) main.myClickManager->setClickFlg(afterBtn, true);
}

void SelectScene::play_loop() {
    if (!selectPageManager) return;
    selectPageManager->play_loop();
    // Both latches are emptied before the state is looked at, so a tap made during an effect is
    // dropped rather than acted on when the effect ends.
    const int btn = buttonFlg;
    const int stage = touchStageFlg;
    buttonFlg = BTN_NONE;
    touchStageFlg = 0;
    const int current = selectPageManager->getPageNo();

    if (sceneStat == STEP_END) return;
    if (sceneStat == STEP_KAIHO || sceneStat == STEP_CLEAR) {
        // During an effect only the current page is stepped. When it reports no more updates, or
        // is missing, the arrows and the after button come back.
        auto p = page(current);
        if (p) p->play_loop();
        if (!p || !p->checkIsUpdate()) {
            sceneStat = STEP_TAIKI;
            buttonVisibleCheck();
            rt::trace("SelectScene effects end page " + std::to_string(current));
        }
        return;
    }

    bool clearStarted = false;
    bool kaihoStarted = false;
    for (int n = 1; n <= PAGE_MAX; ++n) {
        auto p = page(n);
        if (!p) continue;
        p->play_loop();
        // Only the current page may start an effect, and only while getIsStat() is false. The
        // clear effect is asked first; if it starts, checkKaihoHako() waits for a later tick. The
        // break also skips stepping the remaining pages this tick: from page 3, pages 4 to 11
        // wait.
        if (!selectPageManager->getIsStat() && n == current) {
            clearStarted = p->checkClearEffect();
            if (!clearStarted) kaihoStarted = p->checkKaihoHako();
            if (clearStarted || kaihoStarted) break;
        }
    }
    if (clearStarted || kaihoStarted) {
        sceneStat = clearStarted ? STEP_CLEAR : STEP_KAIHO;
        leftBtn->setVisible(false);
        rightBtn->setVisible(false);
        main.myClickManager->setClickFlg(afterBtn, false);
        rt::trace(std::string("SelectScene effect ") + (clearStarted ? "clear" : "kaiho") +
                  " page " + std::to_string(current));
        if (clearStarted) main.soundMaster->playSE("SE_KEIKOU");
        return;
    }

    if (reviewPop) reviewPop->play_loop();
    // Asked on each idle tick, but reviewPop stays set after the first opening, so the screen
    // opens it at most once.
    openReviewPop();

    if (stage > 0) {
        // A tap on such a stage does nothing, and the return also discards a button code latched
        // in the same tick, as stages come before buttons.
        if (main.pro->getStageStatFlg(stage) == Tables::STEP_MIKAIHO) return;
        rt::trace("SelectScene stage " + std::to_string(stage));
        main.pro->setSelectStageNo(stage, Tables::JUDGE_NONE);
        main.sceneController->toScene(GameScene::cls());
        main.soundMaster->playSE("SE_TV_ON");
        main.soundMaster->stopFadeBGM();
        sceneStat = STEP_END;
        return;
    }

    // pageAction() also returns false for BTN_NONE, so the after button needs its own test.
    if (!pageAction(btn) && btn == BTN_AFTER) {
        main.sceneController->toScene(AfterSelectScene::cls());
        sceneStat = STEP_END;
    }
}

void SelectScene::openReviewPop() {
    if (reviewPop) return;
    if (!main.adManager->sinsaCheck() || !main.pro->getReviewTiming()) return;
    reviewPop = std::make_shared<ReviewPop>();
    reviewPop->setName("ReviewPop");
    reviewPop->setX(0);
    reviewPop->setY(0);
    addChild(reviewPop);
    reviewPop->popOpen();
    if (obiMC) setChildIndex(obiMC, numChildren() - 1);
    rt::trace("SelectScene review open");
}

void SelectScene::openUpdatePop() {
    if (updatePop || !main.pro->getUpdatePopTimingCheck()) return;
    updatePop = std::make_shared<UpdatePop>();
    updatePop->setName("UpdatePop");
    updatePop->setX(0);
    updatePop->setY(0);
    addChild(updatePop);
    updatePop->popOpen();
    if (obiMC) setChildIndex(obiMC, numChildren() - 1);
}

void SelectScene::_remove() {
    removeLoop();
    main.myClickManager->removeEventListenerAll(*this);
    main.adManager->hideAllAds();
    main.soundMaster->stopSEAll();
    Tutility::_stopAllClips(*this);
    // shared_from_this() requires that a shared_ptr still owns the screen, so this cannot be
    // called from the destructor.
    auto self = std::static_pointer_cast<rt::DisplayObject>(shared_from_this());
    main.myClickManager->removeEventListener(self);
    removeNaviListeners();
    if (afterBtn) main.myClickManager->removeEventListener(afterBtn);
    if (kaihoBtn) main.myClickManager->removeEventListener(kaihoBtn);
}

void SelectScene::_delete() {
    obiMC.reset();
    afterBtn.reset();
    kaihoBtn.reset();
    // The raw pointers stay valid through the loop because the owning handles are reset only after
    // it. A pop that was never opened is null and skipped.
    for (auto* pop :
         {static_cast<BasePop*>(reviewPop.get()), static_cast<BasePop*>(updatePop.get())}) {
        if (!pop) continue;
        pop->_remove();
        removeChild(pop);
    }
    reviewPop.reset();
    updatePop.reset();
    // Pages are shut down while the slider still exists; deleteNavi() removes it afterwards.
    for (std::size_t n = 1; n < selectPageArr.size(); ++n)
        if (auto p = page(static_cast<int>(n))) p->_remove();
    selectPageArr.clear();
    deleteNavi();
    titleMC.reset();
    removeChildren();
}

// Stops the tick, the ads and the music but keeps children and listeners, unlike _remove() and
// _delete().
void SelectScene::_taiki() {
    removeLoop();
    main.adManager->hideAllAds();
    main.soundMaster->stopBGM();
}

}  // namespace zemdo
