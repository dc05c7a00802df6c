/*
 * Hosts a stage's box inside a dialog and relays between it and the owner. setHako must succeed
 * before popOpen does anything; play_loop then ticks the box, moves the box's result flags into
 * its own and walks the opening through its steps. Button handlers only latch a code, which
 * play_loop acts on once the dialog is at rest. The tutorial clips follow tutorialState, which
 * rises when the box accepts an item and falls when it gives one.
 */
#include "game/pop/HakoPop.h"

#include <exception>

#include "game/ButtonManager.h"
#include "game/Main.h"
#include "game/common/Pro.h"
#include "game/hako/HAKO_BASE.h"
#include "game/lib/Tutility.h"
#include "game/system/SoundMaster.h"
#include "game/tamblet/core/Log.h"
#include "runtime/core/Log.h"
#include "runtime/library/Library.h"
#include "runtime/platform/Platform.h"

namespace zemdo {

HakoPop::HakoPop() : BasePop(SYMBOL, STANDARD) {
    dialogMC = child("_dialogMC");
    returnBtn = dialogMC->child("_base")->child("_returnBtn");
    completeBtn = dialogMC->child("_completeBtn");
    hakoAreaMC = dialogMC->child("_hakoAreaMC");
    animMC = hakoAreaMC->child("_animMC");
    kakudaiBackMC = dialogMC->child("_kakudaiBackMC");
    resetBtn = dialogMC->child("_resetBtn");
    kakudaiBackBtn = dialogMC->child("_kakudaiBackBtn");
    tutorialMC = dialogMC->child("_tutorialMC");
    tutorialSwipeMC = dialogMC->child("_tutorialSwipeMC");
    main.buttonManager->addEventListenerDownUp(
        returnBtn, [this](rt::PointerEvent&) { onChudan(); }, 0.9);
    main.buttonManager->addEventListenerDownUp(
        completeBtn, [this](rt::PointerEvent&) { onComplete(); }, 0.9);
    main.buttonManager->changeSoundEfect(completeBtn, "");
    Tutility::_stopAllClips(*hakoAreaMC);
    // Empties the placed clip, so that the box added by setHako is its only content.
    animMC->removeChildren();
    tutorialMC->setVisible(false);
    tutorialSwipeMC->setVisible(false);
    if (isTutorialStage()) tutorialMC->setVisible(true);
}

// True only on stage 2 while the tutorial flag stands at TUTORIAL_2; both conditions matter, since
// tutorialLoop itself checks just the flag.
bool HakoPop::isTutorialStage() const {
    return main.pro->getTutorialFlg() == Pro::TUTORIAL_2 && main.pro->getStageSelectNo() == 2;
}

bool HakoPop::setHako(const std::string& tag) {
    // A second call keeps the box already built, even when the tag differs.
    if (hakoMC) return true;
    const std::string name = "hako.HAKO_" + tag;
    if (rt::Platform::available() && rt::Platform::current().library) {
        auto& library = *rt::Platform::current().library;
        if (library.classes().hasClass(name)) {
            try {
                // An instance that is not a HAKO_BASE casts to null and ends in the same warning
                // and false return as an absent class.
                hakoMC = std::dynamic_pointer_cast<HAKO_BASE>(library.instantiate(name));
            } catch (const std::exception& e) {
                Log::logWarning("HakoPop", "setHako() @ " + name + " を作れません: " + e.what());
            }
        }
    }
    if (!hakoMC) {
        Log::logWarning("HakoPop", "setHako() @ 箱のクラス " + name + " がありません。");
        return false;
    }
    hakoMC->setName("HAKO_" + tag);  // the short class name: plays address it by path
    animMC->addChild(hakoMC);
    hakoMC->setTag(tag);
    hakoMC->restartStep();
    hakoMC->setHakosBtn(resetBtn, kakudaiBackBtn);
    hakoMC->setChudanBtn(returnBtn);
    hakoMC->setCompleteBtn(completeBtn);
    hakoMC->setKakudaiBackMC(kakudaiBackMC);
    return true;
}

void HakoPop::popOpen(bool _itemHaveGotFlg) {
    if (!hakoMC) return;
    openCommon();
    completeBtn->setVisible(false);
    // An item already in hand skips the first tutorial state. For example, popOpen(true) lifts 0
    // to 1, a drop the box accepts makes it 2, and an item given by the box brings it back to 1.
    if (_itemHaveGotFlg && tutorialState == 0) tutorialState = 1;
    if (isTutorialStage()) tutorialSwipeMC->gotoAndPlay(2);
    // A box not yet opened stays hidden during the dialog's opening; play_loop shows the area at
    // POP_ANIM_END and plays its own animation.
    if (!hakoMC->isOpen()) hakoAreaMC->setVisible(false);
    // The box takes no touches while the dialog opens; play_loop enables it once the step is
    // STEP_END.
    Tutility::toEnabled(*hakoMC, false);
    main.soundMaster->playSE("SE_HAKO_POP");
    rt::trace("HakoPop open");
}

void HakoPop::tutorialLoop() {
    if (main.pro->getTutorialFlg() != Pro::TUTORIAL_2) return;
    // Hidden anew on each tick, so the swipe hint shows only when state 1 below turns it on again.
    tutorialSwipeMC->setVisible(false);
    auto tuto = tutorialMC->optionalChild<rt::Clip>("_tuto");
    if (!hakoMC || !tuto) return;
    if (hakoMC->isOpen()) {
        switch (tutorialState) {
            case 0:
                tuto->gotoAndStop(3);
                break;
            case 1:
                tuto->gotoAndStop(2);
                tutorialSwipeMC->setVisible(true);
                break;
            case 2:
                if (main.pro->isUpdateUser()) {
                    tuto->gotoAndStop(1);
                } else {
                    tutorialMC->setVisible(false);
                    tutorialSwipeMC->setVisible(false);
                }
                break;
            default:
                break;
        }
    } else {
        tuto->gotoAndStop(1);
    }
}

bool HakoPop::play_loop() {
    // Runs before the open check, so the tutorial clips are updated on ticks with the dialog
    // closed too.
    tutorialLoop();
    if (!openFlg) return false;
    // Taken and cleared before the steps are examined: a press latched during an animation is
    // dropped by the early returns instead of firing later.
    const int flg = buttonFlg;
    buttonFlg = 0;
    if (hakoMC) {
        hakoMC->play_loop();
        // Each result is copied up and then cleared in the box, so one event is reported once; the
        // dialog's own copy stays set until it is cleared separately.
        if (!hakoMC->changeStepTag.empty()) {
            changeStepTag = hakoMC->changeStepTag;
            hakoMC->changeStepTag.clear();
        }
        if (hakoMC->itemGetFlg > 0) {
            itemGetFlg = hakoMC->itemGetFlg;
            --tutorialState;
            hakoMC->itemGetFlg = 0;
            rt::trace("HakoPop itemGet " + std::to_string(itemGetFlg));
        }
        if (hakoMC->hakoUnionOkFlg > 0) {
            hakoUnionOkFlg = 1;
            hakoMC->hakoUnionOkFlg = 0;
        }
        if (hakoMC->clearFlg > 0) {
            clearFlg = 1;
            hakoMC->clearFlg = 0;
            tutorialMC->setVisible(false);
            rt::trace("HakoPop clear");
        }
    }
    switch (popAnimStat) {
        case STEP_END:
            // Repeated on every resting tick, which undoes the disabling done by popOpen once the
            // opening is over.
            if (hakoMC) Tutility::toEnabled(*hakoMC, true);
            break;
        case STEP_FADE_IN:
            if (currentFrameLabel() == "POP_ANIM_END") {
                hakoAreaMC->setVisible(true);
                // A box that is already open has no opening of its own to show, so STEP_ANIM is
                // skipped.
                if (hakoMC && hakoMC->isOpen()) {
                    popAnimStat = STEP_ANIM_END;
                } else {
                    popAnimStat = STEP_ANIM;
                    hakoAreaMC->gotoAndPlay("ANIM_START");
                }
            }
            return true;
        case STEP_ANIM:
            // Frames count from 1, so the animation is over when the current frame equals the
            // total.
            if (hakoAreaMC->currentFrame() >= hakoAreaMC->totalFrames()) {
                popAnimStat = STEP_ANIM_END;
            }
            return true;
        // Lasts a single tick: the box hears that the opening is finished, and touches reach it
        // from the next tick on.
        case STEP_ANIM_END:
            popAnimStat = STEP_END;
            returnBtn->setVisible(true);
            if (hakoMC) hakoMC->hakoPopOpenAnimEnd();
            rt::trace("HakoPop open end");
            return true;
        case STEP_FADE_OUT:
            return true;
        default:
            break;
    }
    if (flg == BTN_CHUDAN) {
        // A true result from the box's check() keeps the dialog open; otherwise it closes, as it
        // does without a box.
        if (!hakoMC || !hakoMC->check()) {
            popCloseFlg = true;
            closeCommon();
        }
    } else if (flg == BTN_COMPLETE) {
        main.soundMaster->playSE("SE_HAKO_POP");
        // Completion turns the clear result into clearDentatuFlg, which frameEnd later reads. No
        // closing animation starts here; popCloseFlg signals the request.
        clearFlg = 0;
        clearDentatuFlg = 1;
        if (hakoMC) Tutility::toEnabled(*hakoMC, false);
        popCloseFlg = true;
        rt::trace("HakoPop complete");
    }
    return false;
}

bool HakoPop::hitTestMC(SwipeItemMC& mc) {
    if (!hakoMC) return false;
    const bool used = hakoMC->hitTestMC(mc);
    // Only a drop the box accepted advances the tutorial; a miss leaves the state alone.
    if (used) ++tutorialState;
    return used;
}

void HakoPop::touchItem() {
    if (hakoMC) hakoMC->touchItem();
}

void HakoPop::reset() {
    if (!hakoMC) return;
    hakoMC->init();
    hakoMC->restartStep();
}

void HakoPop::setDebugHakoClear(bool flg) {
    if (hakoMC) hakoMC->isDebugeClear = flg;
}

void HakoPop::closeCommon() {
    // A step tag nobody has taken yet is discarded, so it cannot be read after the next opening.
    changeStepTag.clear();
    if (hakoMC) Tutility::toEnabled(*hakoMC, false);
    BasePop::closeCommon();
    rt::trace("HakoPop close");
}

void HakoPop::frameEnd() {
    BasePop::frameEnd();
    if (hakoMC) hakoMC->pause();
    // Raised only for a close that follows completion, so the owner can tell it from an ordinary
    // return.
    if (clearDentatuFlg > 0) clearFrameEndFlg = 1;
}

void HakoPop::_remove() {
    if (hakoMC) {
        // The box is torn down and detached first, while animMC and the buttons handed to it are
        // still held here.
        hakoMC->_remove();
        if (animMC) animMC->removeChild(hakoMC);
        hakoMC.reset();
    }
    hakoAreaMC.reset();
    animMC.reset();
    kakudaiBackMC.reset();
    main.buttonManager->removeEventListenerAll(returnBtn);
    main.buttonManager->removeEventListenerAll(completeBtn);
    returnBtn.reset();
    completeBtn.reset();
    resetBtn.reset();
    kakudaiBackBtn.reset();
    BasePop::_remove();
}

}  // namespace zemdo
