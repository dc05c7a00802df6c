/*
 * Steps through pictures with a masked reel. A tap starts a turn and locks input; play_loop() then
 * moves the reel each tick until it arrives, advances the view's frame and unlocks. clickableFlg
 * is thus both the tap lock and the sign that no turn is running.
 */
#include "game/kakudaiItem/IDOL_KAKUDAI_1_MC.h"

#include "game/Main.h"
#include "game/lib/Tutility.h"
#include "game/system/MyClickManager.h"
#include "game/system/SoundMaster.h"

namespace zemdo {

IDOL_KAKUDAI_1_MC::IDOL_KAKUDAI_1_MC() : KakudaiBaseMC(SYMBOL) {
    reelMC = child("_reelMC");
    outputMask = child("_outputMask");
    dummy = child("_dummy");
    Tutility::toEnabled(*reelMC, false);
    Tutility::toEnabled(*outputMask, false);
    reelMC->setMask(outputMask);
    // Frame 1 and reel cell 0 belong together, so both are set before the first tap.
    gotoAndStop(1);
    reel = std::make_unique<ReelMC>(1, reelMC, OUTPUT_MAX, ReelMC::DIRECTION_X, REAL_START_Y,
                                    REAL_SIZE, REAL_SPEED);
    reel->setIdxPos(0);
    main.myClickManager->addEventListener(dummy, [this](rt::PointerEvent& e) { onDummy(e); });
}

void IDOL_KAKUDAI_1_MC::onDummy(rt::PointerEvent&) {
    if (!clickableFlg || !reel) return;
    main.soundMaster->playSE("SE_INPUT_METAL");
    reel->toUp();
    clickableFlg = false;
}

void IDOL_KAKUDAI_1_MC::play_loop() {
    if (clickableFlg || !reel) return;
    // A false result means the reel has arrived, so the frame moves once per turn.
    if (!reel->play_loop()) {
        clickableFlg = true;
        Tutility::mcNextFrame(*this);
    }
}

void IDOL_KAKUDAI_1_MC::_remove() {
    reel.reset();
    reelMC.reset();
    outputMask.reset();
    dummy.reset();
    KakudaiBaseMC::_remove();
}

}  // namespace zemdo
