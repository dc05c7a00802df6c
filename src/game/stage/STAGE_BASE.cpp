/*
 * Runs a stage scene step by step: changeStep hides the figures and shows those of the named step,
 * and play_loop then advances a fade or acts on a touch. Touch handlers store one code in
 * buttonFlg, which play_loop takes and clears on each call, so the work happens on the tick and
 * not inside the event. A talk request leaves as a string in changeStep1Tag and a fade's end as
 * the value 2 in its flag; both wait there for an outside reader. A derived set fills the clip
 * slots first, and an empty slot is skipped.
 */
#include "game/stage/STAGE_BASE.h"

#include "game/Main.h"
#include "game/Tables.h"
#include "game/common/Pro.h"
#include "game/lib/Tutility.h"
#include "game/system/MyClickManager.h"
#include "game/system/SoundMaster.h"

namespace zemdo {

namespace {

void show(const std::shared_ptr<rt::Clip>& mc) {
    if (mc) mc->setVisible(true);
}

}  // namespace

STAGE_BASE::STAGE_BASE(std::string_view symbol) : rt::Clip(symbol), main(Main::instance()) {
    // The talk limit is read once, for the stage selected at this moment, so the selection has to
    // be made before the set is built.
    TALK1_MAX = main._tables->getStageTalk1Num(main.pro->getStageSelectNo());
}

STAGE_BASE::~STAGE_BASE() = default;

void STAGE_BASE::_start() {
    kyakuCnt = 0;
    eventCnt = 0;
}

void STAGE_BASE::init() {
    // judgeState, the talk tags and the figure slots keep their values; flags and counts start
    // over.
    talk1Flg = 0;
    buttonFlg = BTN_NONE;
    kyakuExitFlg = 0;
    kyakuEnterFlg = 0;
    kyakuCnt = 0;
    eventCnt = 0;
    clearDentatuFlg = 0;
    mouseDownFlg = false;
}

void STAGE_BASE::changeStep(const std::string& _step, int _judge) {
    // Stored before anything else, so that an override that calls this first can choose by the
    // verdict and count from 0.
    judgeState = _judge;
    kyakuCnt = 0;
    eventCnt = 0;
    allMCVisibleFalse();
    if (_step == "scenario_-1" || _step == "scenario_1" || _step == "interstitial" ||
        _step == "scenario_2") {
        show(kyaku1Scenario1MC);
        Tutility::toEnabled(*this, false);
    } else if (_step == "nazotoki") {
        show(kyaku1Scenario1MC);
        show(kyaku1HitAreaMC);
        show(kyaku1HukidasiMC);
        Tutility::toEnabled(*this, true);
        if (kyaku1HitAreaMC) kyaku1HitAreaMC->setMouseEnabled(true);
        // The bubble takes the touch itself; its caption and children never do.
        if (kyaku1HukidasiMC) {
            kyaku1HukidasiMC->setMouseEnabled(true);
            kyaku1HukidasiMC->setMouseChildren(false);
        }
    } else if (_step == "scenario_3") {
        show(haikeiSotoMC);
        show(kyaku1Scenario3MC);
        show(kyaku2Scenario3MC);
        Tutility::toEnabled(*this, false);
    }
}

void STAGE_BASE::play_loop() {
    const int code = buttonFlg;
    // Taken before the fades: a touch that arrives while one runs is dropped, not kept for later.
    buttonFlg = BTN_NONE;
    if (kyakuExitFlg == 1) {
        if (kyakuExitMC) {
            // Starting at 1 and losing 0.05 a call, the figure is gone after about 20 calls. It
            // then gets full opacity back while hidden, so a later setVisible alone shows it
            // whole.
            exitAlpha -= FADE_STEP;
            kyakuExitMC->setAlpha(exitAlpha);
            if (exitAlpha < 0) {
                exitAlpha = 1;
                kyakuExitMC->setAlpha(1);
                kyakuExitMC->setVisible(false);
                kyakuExitFlg = 2;
            }
        } else {
            kyakuExitFlg = 2;
        }
        return;
    }
    // Reached when no exit is running, so with both flags at 1 the entrance waits for the exit to
    // end.
    if (kyakuEnterFlg == 1) {
        if (kyakuEnterMC) {
            enterAlpha += FADE_STEP;
            kyakuEnterMC->setAlpha(enterAlpha);
            if (enterAlpha >= 1) {
                enterAlpha = 1;
                kyakuEnterMC->setAlpha(1);
                kyakuEnterFlg = 2;
            }
        } else {
            kyakuEnterFlg = 2;
        }
        return;
    }
    kyakuFukidasiEventAnim(code);
}

void STAGE_BASE::kyakuFukidasiEventAnim(int code) {
    auto scaleHukidasi = [this](double s) {
        if (!kyaku1HukidasiMC) return;
        kyaku1HukidasiMC->setScaleX(s);
        kyaku1HukidasiMC->setScaleY(s);
    };
    switch (code) {
        case BTN_DOWN:
            mouseDownFlg = true;
            scaleHukidasi(HUKIDASI_DOWN_SCALE);
            break;
        case BTN_UP:
            // A release counts here after a press that an earlier tick has handled; sliding off in
            // between clears the mark.
            if (mouseDownFlg) {
                talkSet(1);
                main.soundMaster->playSE("SE_TAP");
            }
            mouseDownFlg = false;
            scaleHukidasi(1);
            break;
        case BTN_HUKIDASI_UP:
            talkSet(1);
            main.soundMaster->playSE("SE_TAP");
            mouseDownFlg = false;
            scaleHukidasi(1);
            break;
        case BTN_OUT:
            mouseDownFlg = false;
            scaleHukidasi(1);
            break;
        default:
            break;
    }
}

// Each request moves to the next talk and then stays on the last: with TALK1_MAX 3 and _kyakuNo 1
// the tags end in 1_1, 1_2, 1_3, 1_3. Touch goes off and the bubble is hidden until the step
// "nazotoki" restores both.
void STAGE_BASE::talkSet(int _kyakuNo) {
    Tutility::toEnabled(*this, false);
    ++talk1Flg;
    if (talk1Flg > TALK1_MAX) talk1Flg = TALK1_MAX;
    changeStep1Tag =
        std::string(Tables::TAG_TALK) + std::to_string(_kyakuNo) + "_" + std::to_string(talk1Flg);
    if (kyaku1HitAreaMC) kyaku1HitAreaMC->setVisible(false);
    if (kyaku1HukidasiMC) kyaku1HukidasiMC->setVisible(false);
}

// Without a figure in the slot the call does nothing and the flag stays 0, so the play screen's
// wait on the flags goes on.
void STAGE_BASE::kyakuExit() {
    if (!kyakuExitMC) return;
    kyakuExitFlg = 1;
    exitAlpha = 1;
    kyakuExitMC->setAlpha(1);
    kyakuExitMC->setVisible(true);
}

void STAGE_BASE::kyakuEnter() {
    if (!kyakuEnterMC) return;
    kyakuEnterFlg = 1;
    enterAlpha = 0;
    kyakuEnterMC->setAlpha(0);
    kyakuEnterMC->setVisible(true);
}

// Unlike the exit's reset, this also puts the figure at full opacity, so acknowledging in mid-fade
// does not leave it half transparent.
void STAGE_BASE::reetKyakuEnterFlg() {
    kyakuEnterFlg = 0;
    if (kyakuEnterMC) {
        kyakuEnterMC->setAlpha(1);
        kyakuEnterMC->setVisible(true);
    }
}

void STAGE_BASE::addKyaku1Event(std::shared_ptr<rt::Clip> _kyakuHitAreaMC,
                                std::shared_ptr<rt::Clip> _kyakuHukidasiMC) {
    kyaku1HitAreaMC = std::move(_kyakuHitAreaMC);
    kyaku1HukidasiMC = std::move(_kyakuHukidasiMC);
    // The handlers capture this, so the listeners must be gone before the set is destroyed;
    // _remove has to run first.
    auto& clicks = *main.myClickManager;
    if (kyaku1HitAreaMC) {
        clicks.addEventListenerDown(kyaku1HitAreaMC,
                                    [this](rt::PointerEvent& e) { onKyaku1Down(e); });
        clicks.addEventListenerUP(kyaku1HitAreaMC, [this](rt::PointerEvent& e) { onKyaku1Up(e); });
        clicks.addEventListenerOut(kyaku1HitAreaMC,
                                   [this](rt::PointerEvent& e) { onKyaku1Out(e); });
    }
    if (kyaku1HukidasiMC) {
        clicks.addEventListenerDown(kyaku1HukidasiMC,
                                    [this](rt::PointerEvent& e) { onKyaku1Down(e); });
        clicks.addEventListenerUP(kyaku1HukidasiMC,
                                  [this](rt::PointerEvent& e) { onHukidasiUp(e); });
        clicks.addEventListenerOut(kyaku1HukidasiMC,
                                   [this](rt::PointerEvent& e) { onKyaku1Out(e); });
    }
}

void STAGE_BASE::allMCVisibleFalse() {
    for (const auto* mc :
         {&kyaku1Scenario1MC, &kyaku1Scenario3MC, &kyaku2Scenario3MC, &kyaku3Scenario3MC,
          &kyaku4Scenario3MC, &waiterMC, &kyaku1HitAreaMC, &kyaku1HukidasiMC, &haikeiSotoMC})
        if (*mc) (*mc)->setVisible(false);
}

// The fade slots are cleared along with the figures because they share ownership of them.
void STAGE_BASE::_remove() {
    main.myClickManager->removeEventListenerAll(*this);
    kyaku1Scenario1MC.reset();
    kyaku1HitAreaMC.reset();
    kyaku1HukidasiMC.reset();
    haikeiSotoMC.reset();
    kyaku1Scenario3MC.reset();
    kyaku2Scenario3MC.reset();
    kyaku3Scenario3MC.reset();
    kyaku4Scenario3MC.reset();
    waiterMC.reset();
    kyakuExitMC.reset();
    kyakuEnterMC.reset();
    removeChildren();
}

}  // namespace zemdo
