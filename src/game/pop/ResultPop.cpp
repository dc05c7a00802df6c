/*
 * Shows a stage's judgement and, after a fixed opening sequence, serves its buttons. popOpen fills
 * in the clips under fadeMC; play_loop then moves popAnimStat through the fade-in, the header
 * animation and a delay step to STEP_END, and only there does buttonAction get the latched code.
 * The ad rectangle is taken down when a child dialog opens and brought back by that dialog's
 * callback. Asking for another judgement either sets anotherFlg at once or goes through the video
 * offer of afterDogaPop, during which clickableFlg blocks the buttons.
 */
#include "game/pop/ResultPop.h"

#include "game/ButtonManager.h"
#include "game/Main.h"
#include "game/Tables.h"
#include "game/ads/AdManager.h"
#include "game/common/Pro.h"
#include "game/lib/Tutility.h"
#include "game/mc/FadeMC.h"
#include "game/pop/BaseDogaPop.h"
#include "game/pop/LineAtPop.h"
#include "game/pop/NoAdPop.h"
#include "game/pop/SharePop.h"
#include "game/pop/TohyoPop.h"
#include "game/system/MyClickManager.h"
#include "game/system/SceneController.h"
#include "game/system/SoundMaster.h"
#include "runtime/core/Log.h"
#include "runtime/display/TextField.h"

namespace zemdo {

ResultPop::ResultPop() : BasePop(SYMBOL, LONG) {
    dialogMC = child("_dialogMC");
    adDummy = child("_adDummy");
    afterDogaPop = dialogMC->child<AfterDogaPop>("_afterDogaPop");
    fadeMC = dialogMC->child<FadeMC>("_fadeMC");
    headerAnimMC = dialogMC->child("_headerAnimMC");
    headerMC = headerAnimMC->child("_headerMC");
    stageNameTxt = headerMC->child<rt::TextField>("_stageNameTxt");
    judgeMC = headerMC->child("_judge");
    baseMC = dialogMC->child("_baseMC");
    adWakuMC = baseMC->child("_adWakuMC");
    bgMC = baseMC->child("_bgMC");
    anotherMC = baseMC->child("_anotherMC");
    footerMC = baseMC->child("_footerMC");
    shareBtn = footerMC->child("_shareBtn");
    sintyakuBtn = footerMC->child("_sintyakuBtn");
    osusumeBtn = footerMC->child("_osusumeBtn");
    selectBtn = baseMC->child("_selectBtn");
    nextBtn = baseMC->child("_nextBtn");
    tohyoBtn = baseMC->child("_tohyoBtn");
    anotherYurusuBtn = baseMC->child("_anotherYurusuBtn");
    anotherBatsuBtn = baseMC->child("_anotherBatsuBtn");
    Tutility::toEnabled(*headerMC, false);
    Tutility::toEnabled(*adWakuMC, false);
    // One handler serves all the buttons: the code given at registration comes back through getKey
    // for the pressed one.
    auto onButton = [this](rt::PointerEvent& e) { buttonFlg = main.myClickManager->getKey(e); };
    const std::pair<std::shared_ptr<rt::Clip>, int> buttons[] = {
        {shareBtn, BTN_SHARE},       {sintyakuBtn, BTN_SHINCHAKU}, {osusumeBtn, BTN_OSUSUME},
        {selectBtn, BTN_SELECT},     {tohyoBtn, BTN_TOHYO},        {anotherYurusuBtn, BTN_YURUSU},
        {anotherBatsuBtn, BTN_BATHU}};
    for (const auto& [btn, code] : buttons)
        main.buttonManager->addEventListenerDownUp(btn, onButton, 0.9, code);
    const int stage = stageNo();
    const int stageMax = main.pro->STAGE_MAX;
    // Decided once, for the stage selected at construction. With a STAGE_MAX of 10, say, stage 9
    // gets a listener and stage 10 does not.
    if (stage + 1 <= stageMax) {
        main.buttonManager->addEventListenerDownUp(nextBtn, onButton, 0.9, BTN_NEXT);
        nextRegistered_ = true;
    }
    // The next stage must exist: hidden on the last stage.
    if (!nextRegistered_) nextBtn->setVisible(false);
}

ResultPop::~ResultPop() = default;

int ResultPop::stageNo() const {
    return main.pro->getStageSelectNo();
}

// The flag lives in tohyoPop, which is made on first use: until then this reads false, and the
// setter below drops its value.
bool ResultPop::isStatisticsUpdate() const {
    return tohyoPop && tohyoPop->isStatisticsUpdate();
}

void ResultPop::setIsStatisticsUpdate(bool v) {
    if (tohyoPop) tohyoPop->setIsStatisticsUpdate(v);
}

void ResultPop::popOpen(const std::string& resultTiming, int _nowJudge, int _nowSceneJudgeStat) {
    openCommon();
    afterDogaPop->frameEnd();
    clickableFlg = true;
    nowJudge = _nowJudge;
    nowSceneJudgeStat = _nowSceneJudgeStat;
    // Hidden until the fade-in has ended; tohyoBtn waits longer, until STEP_BTN_DELAY.
    baseMC->setVisible(false);
    tohyoBtn->setVisible(false);
    const int stage = stageNo();
    const int c = main.pro->getJudgeStatFlg(stage);
    const std::string title = main._tables->getStageName(stage);
    stageNameTxt->setText(std::to_string(stage) + ". " + title);
    headerAnimMC->setVisible(false);
    anotherFlg = false;
    main.adManager->closeFooter();
    // A complete record shows frame 3 whatever nowJudge is; otherwise nowJudge itself is the frame
    // number.
    bgMC->gotoAndStop(c == Tables::JUDGE_COMPLETE ? 3 : nowJudge);
    fadeMC->setBG(FadeMC::BG_CHECKER_B);
    fadeMC->setAlpha(1);
    fadeMC->setVisible(true);
    judgeMC->gotoAndStop(nowJudge);
    // Frames count from 1, so an empty record, 0, shows frame 1.
    anotherMC->gotoAndStop(c + 1);
    // Later lines override earlier ones: 3 is the default, 4 marks a judgement on the stage's
    // record, and 5 one in nowSceneJudgeStat. A judgement found in both ends on 5.
    anotherYurusuBtn->gotoAndStop(3);
    anotherBatsuBtn->gotoAndStop(3);
    if (c & Tables::JUDGE_YURUSU) anotherYurusuBtn->gotoAndStop(4);
    if (c & Tables::JUDGE_BATSU) anotherBatsuBtn->gotoAndStop(4);
    if (nowSceneJudgeStat & Tables::JUDGE_YURUSU) anotherYurusuBtn->gotoAndStop(5);
    if (nowSceneJudgeStat & Tables::JUDGE_BATSU) anotherBatsuBtn->gotoAndStop(5);
    rt::trace("ResultPop open " + resultTiming + " " + std::to_string(nowJudge) + " " +
              std::to_string(nowSceneJudgeStat));
}

bool ResultPop::play_loop() {
    if (!isOpen()) return false;
    // While this returns true, the steps below wait and the latched code stays in buttonFlg.
    if (fadeMC->play_loop()) return true;
    int btn = buttonFlg;
    buttonFlg = 0;
    // The latch has been emptied all the same, so a press made during the video offer does not
    // fire once the offer closes.
    if (!clickableFlg) btn = 0;
    switch (popAnimStat) {
        case STEP_FADE_IN:
            if (currentFrameLabel() == "POP_ANIM_END") {
                baseMC->setVisible(true);
                // Played from frame 2 to the last; the next step then parks the header on frame 1.
                headerAnimMC->gotoAndPlay(2);
                headerAnimMC->setVisible(true);
                popAnimStat = STEP_HEADER_ANIM;
            }
            return true;
        case STEP_HEADER_ANIM:
            if (headerAnimMC->currentFrame() == headerAnimMC->totalFrames()) {
                // The fade starts here, and the check at the top of play_loop keeps STEP_BTN_DELAY
                // from running until it is over.
                fadeMC->setFadeIn(24, FadeMC::BG_CHECKER_B, 1);
                headerAnimMC->gotoAndStop(1);
                popAnimStat = STEP_BTN_DELAY;
            }
            return true;
        case STEP_BTN_DELAY:
            // The ad rectangle first appears here, so it does not lie over the opening animation.
            popAnimStat = STEP_END;
            showRectan();
            tohyoBtn->setVisible(true);
            tohyoBtn->gotoAndPlay(3);
            rt::trace("ResultPop buttons live");
            return true;
        case STEP_FADE_OUT:
            return true;
        default:
            break;
    }
    if (sharePop) sharePop->play_loop();
    if (lineAtPop) lineAtPop->play_loop();
    buttonAction(btn);
    return false;
}

void ResultPop::buttonAction(int btn) {
    SceneController& sc = *main.sceneController;
    // The child dialogs keep these callbacks and this object owns the dialogs, so a shared pointer
    // in them would form a cycle that keeps everything alive. With a weak one, a callback that
    // arrives after destruction does nothing. shared_from_this needs this dialog to be held by a
    // shared_ptr.
    std::weak_ptr<ResultPop> self = std::static_pointer_cast<ResultPop>(shared_from_this());
    auto showAgain = [self] {
        if (auto s = self.lock()) s->showRectan();
    };
    switch (btn) {
        case BTN_SHARE:
            if (!sharePop) {
                sharePop = std::make_shared<SharePop>();
                sharePop->setName("SharePop");
                // Set once, when the dialog is made, since the same object is reused at later
                // openings.
                sharePop->setCallBackFunction(showAgain);
                addChild(sharePop);
            }
            setChildIndex(sharePop, numChildren() - 1);
            sharePop->popOpen("result");
            closeRectan();
            break;
        case BTN_SHINCHAKU:
            if (!lineAtPop) {
                lineAtPop = std::make_shared<LineAtPop>();
                lineAtPop->setName("LineAtPop");
                lineAtPop->setCallBackFunction(showAgain);
                addChild(lineAtPop);
            }
            setChildIndex(lineAtPop, numChildren() - 1);
            lineAtPop->popOpen();
            closeRectan();
            break;
        case BTN_OSUSUME:
            main.adManager->_start_jishaWall();
            break;
        case BTN_SELECT:
            sc.toScene("SelectScene");
            closeRectan();
            break;
        case BTN_NEXT: {
            const int stage = stageNo();
            if (stage == 43) break;
            // The selection moves on before the scene changes, so stageNo() gives the new stage
            // from here on.
            main.pro->setSelectStageNo(stage + 1, Tables::JUDGE_NONE);
            sc.toScene("GameScene");
            main.soundMaster->playSE("SE_TV_ON");
            main.soundMaster->stopFadeBGM();
            closeRectan();
            break;
        }
        case BTN_TOHYO:
            if (!tohyoPop) {
                tohyoPop = std::make_shared<TohyoPop>();
                tohyoPop->setName("TohyoPop");
                tohyoPop->setCallBackFunction(showAgain);
                addChild(tohyoPop);
            }
            setChildIndex(tohyoPop, numChildren() - 1);
            tohyoPop->popOpen(nowJudge);
            closeRectan();
            break;
        case BTN_YURUSU:
        case BTN_BATHU: {
            // Kept in a member because anotherFlg alone does not tell which judgement was asked
            // for.
            nextJudgeState = btn == BTN_YURUSU ? Tables::JUDGE_YURUSU : Tables::JUDGE_BATSU;
            closeRectan();
            rt::trace("ResultPop another " + std::to_string(nextJudgeState));
            // No video is needed when this scene already holds the wanted judgement. With
            // nowSceneJudgeStat at JUDGE_YURUSU, asking for JUDGE_YURUSU passes at once and asking
            // for JUDGE_BATSU opens the offer; JUDGE_COMPLETE lets both pass.
            if (nowSceneJudgeStat == Tables::JUDGE_COMPLETE ||
                nowSceneJudgeStat == nextJudgeState) {
                anotherFlg = true;
            } else {
                // Stays false through the whole offer, whatever the video's result;
                // dogaPopCloseFunction sets it again.
                clickableFlg = false;
                afterDogaPop->popOpen(
                    [self](const std::string& r) {
                        if (auto s = self.lock()) s->dogaCallBack(r);
                    },
                    [self](const std::string& r) {
                        if (auto s = self.lock()) s->dogaPopCloseFunction(r);
                    });
            }
            break;
        }
        default:
            break;
    }
}

void ResultPop::showRectan() {
    // A TEST_MODE of -1 keeps the rectangle away; the callbacks pass through here too, so it does
    // not come back either.
    if (main.TEST_MODE == -1) return;
    main.adManager->showRectan(adDummy.get());
}

void ResultPop::closeRectan() {
    main.adManager->closeRectan();
}

void ResultPop::dogaCallBack(const std::string& result) {
    rt::trace("ResultPop video " + result);
    // Only "finished" grants the other judgement. The two results below leave anotherFlg alone and
    // enable the ad button again for another try, and an unknown result changes nothing.
    if (result == "finished") {
        anotherFlg = true;
    } else if (result == "canceled") {
        // The offer stands: the rectangle comes back when it closes.
        afterDogaPop->changeAdBtnEnabled(true);
    } else if (result == "failed") {
        afterDogaPop->adFailed();
        afterDogaPop->changeAdBtnEnabled(true);
    }
}

void ResultPop::dogaPopCloseFunction(const std::string& result) {
    (void)result;
    // The result is ignored: however the offer ended, the dialog takes presses again.
    clickableFlg = true;
    afterDogaPop->closeCommon();
    // The offer has closed over the dialog: its rectangle comes back.
    showRectan();
}

void ResultPop::_remove() {
    // Listeners come off first, while the pointers to the buttons still exist.
    for (const auto& b :
         {shareBtn, sintyakuBtn, osusumeBtn, selectBtn, nextBtn, anotherYurusuBtn, anotherBatsuBtn})
        if (b) main.buttonManager->removeEventListenerAll(b);
    if (tohyoBtn) main.buttonManager->removeEventListenerAll(tohyoBtn);
    for (BasePop* p :
         {static_cast<BasePop*>(sharePop.get()), static_cast<BasePop*>(lineAtPop.get()),
          static_cast<BasePop*>(tohyoPop.get())})
        if (p) {
            // The members keep the dialogs alive through removeChild, so the raw pointers stay
            // valid until the resets after the loop.
            p->_remove();
            removeChild(p);
        }
    sharePop.reset();
    lineAtPop.reset();
    tohyoPop.reset();
    if (afterDogaPop) afterDogaPop->_remove();
    afterDogaPop.reset();
    if (fadeMC) fadeMC->_remove();
    fadeMC.reset();
    for (auto* c : {&adDummy, &headerAnimMC, &headerMC, &judgeMC, &baseMC, &adWakuMC, &bgMC,
                    &anotherMC, &footerMC, &shareBtn, &sintyakuBtn, &osusumeBtn, &selectBtn,
                    &nextBtn, &tohyoBtn, &anotherYurusuBtn, &anotherBatsuBtn})
        c->reset();
    stageNameTxt.reset();
    BasePop::_remove();
}

}  // namespace zemdo
