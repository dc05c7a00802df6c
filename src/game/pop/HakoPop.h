#pragma once
// The box dialog of the play screen: builds the stage's box by name ("hako.HAKO_<TAG>") once,
// hands it the dialog's buttons, opens and closes around it, drives it every tick while open and
// passes its results up through flags the play screen polls and resets. Also the drag step of the
// tutorial on stage 2.
//
// Sections: codes · construction · the play screen's side · results · protocol

#include <functional>
#include <memory>
#include <string>

#include "game/pop/BasePop.h"

namespace zemdo {

class HAKO_BASE;
class SwipeItemMC;

class HakoPop : public BasePop {
public:
    static constexpr std::string_view SYMBOL = "pop.HakoPop";
    // --- codes the handlers latch
    static constexpr int BTN_CHUDAN = 1;
    static constexpr int BTN_COMPLETE = 2;

    // --- construction
    HakoPop();

    // --- the play screen's side
    // Builds the box once; false when the stage has no box class (logged; nothing built).
    bool setHako(const std::string& tag);
    void popOpen(bool _itemHaveGotFlg);
    // One tick; true while the dialog animates.
    bool play_loop();
    void onChudan() { buttonFlg = BTN_CHUDAN; }
    void onComplete() { buttonFlg = BTN_COMPLETE; }
    bool hitTestMC(SwipeItemMC& mc);
    void touchItem();
    // The start of a puzzle phase: the box's init, then its whole reset.
    void reset();
    void setDebugHakoClear(bool flg);

    // --- results
    int clearDentatuFlg = 0;
    int itemGetFlg = 0;
    std::string changeStepTag;
    std::function<void(const std::string&)> itemGetFunction;  // nothing sets it
    int clearFrameEndFlg = 0;
    int hakoUnionOkFlg = 0;
    std::shared_ptr<rt::Clip> tutorialMC, tutorialSwipeMC;

    bool isPopClose() const { return popCloseFlg; }
    void setIsPopClose(bool v) { popCloseFlg = v; }
    int isClear() const { return clearFlg; }
    void setIsClear(int v) { clearFlg = v; }

    const std::shared_ptr<HAKO_BASE>& hako() const { return hakoMC; }
    int getTutorialState() const { return tutorialState; }

    // --- protocol
    void closeCommon() override;
    void frameEnd() override;
    void _remove() override;

private:
    void tutorialLoop();
    bool isTutorialStage() const;

    std::shared_ptr<rt::Clip> returnBtn, completeBtn;
    std::shared_ptr<HAKO_BASE> hakoMC;
    std::shared_ptr<rt::Clip> hakoAreaMC, animMC;
    std::shared_ptr<rt::Clip> kakudaiBackMC;
    std::shared_ptr<rt::Clip> resetBtn, kakudaiBackBtn;
    int clearFlg = 0;
    int tutorialState = 0;
    bool popCloseFlg = false;
};

}  // namespace zemdo
