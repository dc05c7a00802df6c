/*
 * Slides four buttons into place step by step, then turns latched codes into scene changes, child
 * dialogs, sound switches or flags left for the owner to read. Handlers only store a code;
 * play_loop takes it once per tick and acts on it only when no animation step is running. popOpen
 * starts the slide, slideStep advances it from play_loop, and its last step sets STEP_END and
 * enables input. The LINE and share dialogs are made on first use, kept as children, ticked from
 * here, and closed and removed with the menu.
 */
#include "game/pop/MenuPop.h"

#include <cmath>

#include "game/ButtonManager.h"
#include "game/Main.h"
#include "game/Tables.h"
#include "game/ads/AdManager.h"
#include "game/common/Pro.h"
#include "game/lib/Tutility.h"
#include "game/pop/LineAtPop.h"
#include "game/pop/SharePop.h"
#include "game/system/MyClickManager.h"
#include "game/system/MySqlLite.h"
#include "game/system/SceneController.h"
#include "game/system/SoundMaster.h"
#include "game/system/StoredNumber.h"
#include "runtime/core/Log.h"

namespace zemdo {

MenuPop::MenuPop() : BasePop(SYMBOL, STANDARD) {
    dialogMC = child("_dialogMC");
    stageSelectBtn = dialogMC->child("_stageSelectBtn");
    lineBtn = dialogMC->child("_lineBtn");
    osusumeBtn = dialogMC->child("_osusumeBtn");
    shereBtn = dialogMC->child("_shereBtn");
    bgmBtn = dialogMC->child("_bgmBtn");
    seBtn = dialogMC->child("_seBtn");
    // The optional clips may be null, so each use below checks first.
    tapEffectBtn = dialogMC->optionalChild("_tapEffectBtn");
    resetBtn = dialogMC->optionalChild("_resetBtn");
    nazotokiBtn = dialogMC->optionalChild("_nazotokiBtn");
    scenario2Btn = dialogMC->optionalChild("_scenario2Btn");
    afterYurusuBtn = dialogMC->optionalChild("_afterYurusuBtn");
    afterBathuBtn = dialogMC->optionalChild("_afterBathuBtn");
    ButtonManager& buttons = *main.buttonManager;
    // Each handler carries its own code, and a later press overwrites an earlier one: a tick acts
    // on the last press only.
    auto latch = [this](int code) { return [this, code](rt::PointerEvent&) { buttonFlg = code; }; };
    const std::pair<std::shared_ptr<rt::Clip>, int> six[] = {
        {stageSelectBtn, BTN_SELECT}, {lineBtn, BTN_LINE}, {osusumeBtn, BTN_OSUSUME},
        {shereBtn, BTN_SHARE},        {bgmBtn, BTN_BGM},   {seBtn, BTN_SE}};
    for (const auto& [btn, code] : six) buttons.addEventListenerDownUp(btn, latch(code), 0.9);
    // Hidden whatever the mode; the test branch shows again just the buttons it registers, so
    // _tapEffectBtn stays hidden.
    for (const auto& b :
         {tapEffectBtn, resetBtn, nazotokiBtn, scenario2Btn, afterYurusuBtn, afterBathuBtn})
        if (b) b->setVisible(false);
    if (main.TEST_MODE > 0) {
        const std::pair<std::shared_ptr<rt::Clip>, int> tests[] = {
            {resetBtn, BTN_RESET}, {nazotokiBtn, BTN_NAZOTOKI}, {scenario2Btn, BTN_SCENARIO2}};
        for (const auto& [btn, code] : tests) {
            if (!btn) continue;
            btn->setVisible(true);
            buttons.addEventListenerDownUp(btn, latch(code), 0.9);
        }
        if (afterYurusuBtn) {
            afterYurusuBtn->setVisible(true);
            buttons.addEventListenerDownUp(
                afterYurusuBtn,
                [this](rt::PointerEvent&) {
                    // Stored along with the code, so that selectJudgeNo tells which of the two
                    // buttons raised afterFlg.
                    judgeNo = Tables::JUDGE_YURUSU;
                    buttonFlg = BTN_AFTER;
                },
                0.9);
        }
        if (afterBathuBtn) {
            afterBathuBtn->setVisible(true);
            buttons.addEventListenerDownUp(
                afterBathuBtn,
                [this](rt::PointerEvent&) {
                    judgeNo = Tables::JUDGE_BATSU;
                    buttonFlg = BTN_AFTER;
                },
                0.9);
        }
    }
    // The place in the symbol is the slide's target, so it must be read before popOpen moves the
    // button. With a place at x 100 the slide starts at 402.
    btnEndPos = {stageSelectBtn->x(), stageSelectBtn->y()};
    btnStartPos = {btnEndPos.x + SLIDE, btnEndPos.y};
}

rt::Point MenuPop::leadPosition() const {
    return {stageSelectBtn->x(), stageSelectBtn->y()};
}

void MenuPop::popOpen() {
    openCommon();
    btnMoveFlg = 1;
    // Both points share y, so this is 302; btnDis is the distance still to go.
    btnDisMax = std::hypot(btnStartPos.x - btnEndPos.x, btnStartPos.y - btnEndPos.y);
    btnDis = btnDisMax;
    for (const auto& b : {stageSelectBtn, lineBtn, osusumeBtn, shereBtn}) b->setX(btnStartPos.x);
    main.pro->changeSoundBgmMC(*bgmBtn);
    main.pro->changeSoundSeMC(*seBtn);
    Tutility::toEnabled(*this, false);
    rt::trace("MenuPop open");
}

void MenuPop::slideStep() {
    // The remaining distance shrinks by a constant factor: 302 becomes 196.3, then 127.6, and 1.1
    // after 13 calls. The 14th gives 0.7, which truncates to 0 and ends the slide.
    btnDis *= btnMoveSpeed;
    if (static_cast<int>(btnDis) == 0) {
        stageSelectBtn->setX(btnEndPos.x);
        stageSelectBtn->setY(btnEndPos.y);
        btnMoveFlg = 0;
        // If the opening is still at STEP_FADE_IN, this cuts it short; if it has reached
        // STEP_ANIM, this is what that step waits for.
        popAnimStat = STEP_END;
        Tutility::toEnabled(*this, true);
        openEnd();
    } else {
        // A quadratic curve whose control point is the midpoint: a straight line.
        const double t = btnDis / btnDisMax;
        const rt::Point mid{(btnStartPos.x + btnEndPos.x) / 2, (btnStartPos.y + btnEndPos.y) / 2};
        // The weights reduce to start * t + end * (1 - t). On the first step t is 0.65, so the
        // lead button stands 196.3 to the right of its place.
        const double a = t * t, b = 2 * t * (1 - t), c = (1 - t) * (1 - t);
        stageSelectBtn->setX(a * btnStartPos.x + b * mid.x + c * btnEndPos.x);
        stageSelectBtn->setY(a * btnStartPos.y + b * mid.y + c * btnEndPos.y);
    }
    const double leadX = stageSelectBtn->x();
    // Each follower covers a fixed share of its gap to the lead button per tick, so a smaller
    // factor trails further behind. On the first tick the gap is 105.7, and the three move by
    // 58.1, 47.6 and 37.0.
    const std::pair<std::shared_ptr<rt::Clip>, double> followers[] = {
        {lineBtn, 0.55}, {osusumeBtn, 0.45}, {shereBtn, 0.35}};
    for (const auto& [btn, k] : followers) btn->setX(btn->x() + (leadX - btn->x()) * k);
    if (btnMoveFlg == 0) rt::trace("MenuPop slide end");
}

bool MenuPop::play_loop() {
    if (!isOpen()) return false;
    // Taken before the step check, so a press latched during an animation is discarded.
    const int btn = buttonFlg;
    buttonFlg = 0;
    // Runs ahead of the switch: on the tick that ends the slide, the step is already STEP_END and
    // control goes on to the buttons.
    if (btnMoveFlg == 1) slideStep();
    switch (popAnimStat) {
        case STEP_FADE_IN:
            if (currentFrameLabel() == "POP_ANIM_END") popAnimStat = STEP_ANIM;
            return true;
        case STEP_ANIM:
        case STEP_FADE_OUT:
            return true;
        default:
            break;
    }
    if (lineAtPop) lineAtPop->play_loop();
    if (sharePop) sharePop->play_loop();
    SceneController& sc = *main.sceneController;
    SoundMaster& sound = *main.soundMaster;
    switch (btn) {
        case BTN_SELECT:
            sc.toScene("SelectScene");
            break;
        case BTN_LINE:
            if (!lineAtPop) {
                lineAtPop = std::make_shared<LineAtPop>();
                lineAtPop->setName("LineAtPop");
                addChild(lineAtPop);
            }
            // Raised at each opening, since the other dialog may have been put on top in the
            // meantime.
            setChildIndex(lineAtPop, numChildren() - 1);
            lineAtPop->popOpen();
            break;
        case BTN_OSUSUME:
            // The mark is written and flushed only while it still reads as 0; later presses go
            // straight to the wall.
            if (StoredNumber::toInt("firstJishaWall", main.so->data.get("firstJishaWall")) == 0) {
                main.so->data.set("firstJishaWall", 1);
                main.so->flush();
            }
            main.adManager->_start_jishaWall();
            break;
        case BTN_SHARE:
            if (!sharePop) {
                sharePop = std::make_shared<SharePop>();
                sharePop->setName("SharePop");
                addChild(sharePop);
            }
            setChildIndex(sharePop, numChildren() - 1);
            sharePop->popOpen("game");
            break;
        case BTN_BGM:
            main.pro->changeSoundBgmFlg(*bgmBtn);
            break;
        case BTN_SE:
            main.pro->changeSoundSeFlg(*seBtn);
            break;
        case BTN_RESET:
            main.pro->setSelectStageNo(main.pro->getStageSelectNo(), Tables::JUDGE_NONE);
            sc.toScene("GameScene");
            sound.stopFadeBGM();
            break;
        case BTN_NAZOTOKI:
        case BTN_SCENARIO2:
            (btn == BTN_NAZOTOKI ? nazotokiFlg : scenario2Flg) = true;
            sound.stopBGM();
            sound.playFadeBGM("BGM_MAIN", 1000);
            break;
        // Like the two cases above, this only raises a flag; nothing in the menu lowers it again,
        // so the owner does that through setIsAfter.
        case BTN_AFTER:
            afterFlg = true;
            break;
        default:
            break;
    }
    return false;
}

void MenuPop::closeCommon() {
    // A child left open would still count as open when the menu is next shown.
    if (lineAtPop && lineAtPop->isOpen()) lineAtPop->closeCommon();
    if (sharePop && sharePop->isOpen()) sharePop->closeCommon();
    BasePop::closeCommon();
}

void MenuPop::_remove() {
    for (const auto& b : {stageSelectBtn, lineBtn, osusumeBtn, shereBtn, bgmBtn, seBtn, resetBtn,
                          nazotokiBtn, scenario2Btn, afterYurusuBtn, afterBathuBtn})
        if (b) main.buttonManager->removeEventListenerAll(b);
    for (BasePop* p :
         {static_cast<BasePop*>(lineAtPop.get()), static_cast<BasePop*>(sharePop.get())})
        if (p) {
            // The members still hold the dialogs here, so the raw pointer stays valid through
            // removeChild; they are reset only after the loop.
            p->_remove();
            removeChild(p);
        }
    lineAtPop.reset();
    sharePop.reset();
    for (auto* b :
         {&stageSelectBtn, &lineBtn, &osusumeBtn, &shereBtn, &bgmBtn, &seBtn, &tapEffectBtn,
          &resetBtn, &nazotokiBtn, &scenario2Btn, &afterYurusuBtn, &afterBathuBtn})
        b->reset();
    BasePop::_remove();
}

}  // namespace zemdo
