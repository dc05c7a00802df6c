/*
 * Switches between a hint page and an answer page and chooses what each shows from the unlock
 * flags kept in Pro. Buttons latch a code that play_loop handles on the next tick; a page button
 * goes back through popOpen, which changes the page without replaying the opening. An unlock, with
 * or without a video, arrives in rewardCallBack, which stores the flag and redraws through
 * changeHintAns. Pictures are built the first time a page is shown unlocked and kept until
 * _remove.
 */
#include "game/pop/HintPop.h"

#include "game/ButtonManager.h"
#include "game/Main.h"
#include "game/Tables.h"
#include "game/ads/AdManager.h"
#include "game/common/Pro.h"
#include "game/lib/BitmapDataMaster.h"
#include "game/lib/Tutility.h"
#include "game/pop/NoAdPop.h"
#include "game/system/MyClickManager.h"
#include "game/system/MyScroll.h"
#include "game/tamblet/utility/Device.h"
#include "runtime/core/Log.h"
#include "runtime/display/Bitmap.h"

namespace zemdo {

HintPop::HintPop() : BasePop(SYMBOL, STANDARD) {
    dialogMC = child("_dialogMC");
    hintBtn = dialogMC->child("_hintBtn");
    anserBtn = dialogMC->child("_anserBtn");
    adBtn = dialogMC->child("_adBtn");
    minaiBtn = dialogMC->child("_minaiBtn");
    bastuBtn = dialogMC->child("_bastuBtn");
    closeBtn = dialogMC->child("_closeBtn");
    setumeiMC = dialogMC->child("_setumeiMC");
    containerMC = dialogMC->child("_containerMC");
    noAdPop = dialogMC->child<NoAdPop>("_noAdPop");
    // One handler serves all six buttons and takes the code from the event, so three different
    // buttons can share BTN_CLOSE.
    auto onButton = [this](rt::PointerEvent& e) { buttonFlg = main.myClickManager->getKey(e); };
    const std::pair<std::shared_ptr<rt::Clip>, int> buttons[] = {
        {hintBtn, BTN_HINT},   {anserBtn, BTN_ANS},   {adBtn, BTN_AD},
        {minaiBtn, BTN_CLOSE}, {bastuBtn, BTN_CLOSE}, {closeBtn, BTN_CLOSE}};
    for (const auto& [btn, code] : buttons)
        main.buttonManager->addEventListenerDownUp(btn, onButton, 0.9, code);
    main.buttonManager->changeSoundEfect(adBtn, "");
    containerMC->setVisible(false);
    noAdPop->setVisible(false);
    bindPage(hint, "_hint");
    bindPage(ans, "_ans");
}

HintPop::~HintPop() = default;

void HintPop::bindPage(Page& page, const std::string& name) {
    page.root = containerMC->child(name);
    auto scroll = page.root->child("_scrollMC");
    page.container = scroll->child("_logContainerMC");
    // The placed text is taken out before the height is measured below, so it counts neither in
    // defaultHeight nor in the scroller's size.
    if (auto txt = page.container->optionalChild<rt::DisplayObject>("_logTxt"))
        page.container->removeChild(txt.get());
    page.mask = scroll->child("_logMaskMC");
    auto bar = scroll->child("_scrollBar");
    page.ball = bar->child("_ballMC");
    page.bar = bar->child("_barMC");
    page.container->setMask(page.mask);
    // Measured while the container has no picture; showPage compares against it to decide whether
    // a scroll bar is needed.
    page.defaultHeight = page.container->height();
    page.scroll = std::make_unique<MyScroll>(page.container, main.myClickManager);
    page.scroll->checkMySize();
    page.scroll->OrderDepth(0);
    page.scroll->toUseDepthMeter(page.ball, page.bar);
    page.ball->setMouseChildren(false);
    page.bar->setMouseChildren(false);
}

int HintPop::stageNo() const {
    return main.pro->getStageSelectNo();
}

void HintPop::popOpen(const std::string& _tag) {
    for (const auto& c : {setumeiMC, containerMC, adBtn, minaiBtn, closeBtn}) c->setVisible(false);
    // Closed at once, so that the video button can open it again.
    if (noAdPop->isOpen()) noAdPop->frameEnd();
    noAdPop->setVisible(false);
    // While the dialog is closed, a remembered page wins over the argument. For example, after the
    // player switched to "anser" and closed, popOpen("hint") shows "anser" again; while it is
    // open, the argument decides.
    if (pageTag.empty() || isOpen()) pageTag = _tag;
    // Both scrollers stop here, and showPage restarts only the one it displays, so a hidden or
    // locked page does not scroll.
    hint.scroll->_stop();
    ans.scroll->_stop();
    changeHintAns();
    rt::trace("HintPop page " + pageTag);
    // A page change inside the open dialog ends here; openCommon would play the opening animation
    // again.
    if (isOpen()) return;
    openCommon();
}

void HintPop::showPage(Page& page, const std::string& pictureName, bool answer) {
    containerMC->setVisible(true);
    hint.root->setVisible(!answer);
    ans.root->setVisible(answer);
    page.container->setVisible(true);
    page.ball->setVisible(false);
    page.bar->setVisible(false);
    // Later calls reuse the picture, so the stage's bitmap is fetched once per page.
    if (!page.picture) {
        BitmapDataMaster::Picture data;
        data = answer ? main.bitmapDataMaster->getAnsBmp(pictureName)
                      : main.bitmapDataMaster->getHintBmp(pictureName);
        page.picture = std::make_shared<rt::Bitmap>(data);
        page.picture->setName(answer ? "ANS_BMP" : "HINT_BMP");
        // Centres the picture on the container's origin and shifts it 15 to the left: a width of
        // 600 gives x = -315.
        page.picture->setX(-(page.picture->width() / 2) - 15);
        page.picture->setY(0);
        page.container->addChild(page.picture);
        // The container has just grown by the picture, so the scroller has to measure it again.
        page.scroll->checkMySize();
        page.scroll->OrderDepth(1);
    }
    page.scroll->_start();
    page.scroll->play_loop();
    // The bar appears only when the content is taller than the empty container was; a picture that
    // fits shows no ball or bar.
    const bool taller = page.container->height() > page.defaultHeight;
    page.ball->setVisible(taller);
    page.bar->setVisible(taller);
}

void HintPop::changeHintAns() {
    // Everything that depends on the page is hidden first, so each branch below only has to show
    // its own parts.
    for (const auto& c : {containerMC, setumeiMC, adBtn, minaiBtn, closeBtn, hintBtn, anserBtn})
        c->setVisible(false);
    const int stage = stageNo();
    const std::string tag = main._tables->getStageTag(stage);
    const bool hintOpen = main.pro->getHintKaihoFlg(stage) != 0;
    const bool ansOpen = main.pro->getAnserKaihoFlg(stage) != 0;
    if (pageTag == "hint") {
        anserBtn->setVisible(true);
        if (hintOpen) {
            showPage(hint, "HINT_" + tag + "_BMP", false);
        } else {
            setumeiMC->setVisible(true);
            // The explanation's frame names the locked case: 1 for a locked hint, 2 for an answer
            // whose hint is still locked, 3 for an answer that can be unlocked now.
            setumeiMC->gotoAndStop(1);
            adBtn->setVisible(true);
            minaiBtn->setVisible(true);
        }
    } else if (pageTag == "anser") {
        hintBtn->setVisible(true);
        if (ansOpen) {
            showPage(ans, "ANS_" + tag + "_BMP", true);
        } else if (hintOpen) {
            setumeiMC->setVisible(true);
            setumeiMC->gotoAndStop(3);
            adBtn->setVisible(true);
            minaiBtn->setVisible(true);
        } else {
            setumeiMC->setVisible(true);
            setumeiMC->gotoAndStop(2);
            // With the hint still locked there is no video button, only a way to close, which
            // keeps the unlocking order.
            closeBtn->setVisible(true);
        }
    }
}

void HintPop::play_loop() {
    // _remove empties both pages, so a tick that comes after it does nothing.
    if (!hint.scroll) return;
    const int btn = buttonFlg;
    buttonFlg = 0;
    hint.scroll->play_loop();
    ans.scroll->play_loop();
    switch (btn) {
        case BTN_HINT:
            popOpen("hint");
            break;
        case BTN_ANS:
            popOpen("anser");
            break;
        case BTN_CLOSE:
            closeCommon();
            break;
        case BTN_AD:
            onAdButton();
            break;
        default:
            break;
    }
}

void HintPop::onAdButton() {
    // The video may end after the dialog is gone, so its callback holds a weak pointer and drops
    // the result if the lock fails. shared_from_this needs the dialog to be owned by a shared_ptr.
    std::weak_ptr<HintPop> self = std::static_pointer_cast<HintPop>(shared_from_this());
    auto callback = [self](const std::string& result) {
        if (auto s = self.lock()) s->rewardCallBack(result);
    };
    if (main.TEST_MODE > 0 || main.TEST_MODE == -1 || main.REWARD_VIDEO_OFF) {
        // The grant without a video takes the same path as a finished one, so the unlock and the
        // redraw happen in one place.
        rewardCallBack("finished");
    } else if (Device::isWindows()) {
        rewardCallBack("finished");
    } else if (main.adManager->isReadyRewardedAd()) {
        // Off while the video runs; rewardCallBack switches it on for every result, so a failed
        // video can be tried again.
        Tutility::toEnabled(*adBtn, false);
        main.adManager->playRewardedAd(pageTag == "hint" ? "Hint" : "Anser", callback);
    } else {
        noAdPop->popOpen(0, 560);
    }
}

void HintPop::rewardCallBack(const std::string& _resultStr) {
    // The button is null after _remove, so a late result on a dialog still held elsewhere ends
    // here.
    if (!adBtn) return;
    Tutility::toEnabled(*adBtn, true);
    rt::trace("HintPop video " + _resultStr);
    // "finished" unlocks the page and "failed" opens the notice; other results only give the
    // button back.
    if (_resultStr == "finished") {
        if (pageTag == "hint")
            main.pro->setHintKaihoFlg(stageNo());
        else
            main.pro->setAnserKaihoFlg(stageNo());
        changeHintAns();
    } else if (_resultStr == "failed") {
        noAdPop->popOpen(0, 560);
    }
}

void HintPop::_remove() {
    for (const auto& b : {hintBtn, anserBtn, adBtn, minaiBtn, bastuBtn, closeBtn})
        if (b) main.buttonManager->removeEventListenerAll(b);
    if (noAdPop) noAdPop->_remove();
    noAdPop.reset();
    for (Page* p : {&hint, &ans}) {
        // The picture is detached and the scroller removed while the page still holds them; the
        // assignment then releases all of the page's parts.
        if (p->picture && p->container) p->container->removeChild(p->picture.get());
        if (p->scroll) p->scroll->_remove();
        *p = Page{};
    }
    hintBtn.reset();
    anserBtn.reset();
    adBtn.reset();
    minaiBtn.reset();
    bastuBtn.reset();
    closeBtn.reset();
    setumeiMC.reset();
    containerMC.reset();
    BasePop::_remove();
}

}  // namespace zemdo
