/*
 * Times a press by counting ticks: onDown starts the count, play_loop turns it into a gauge frame,
 * and onUp judges the frame reached. The gauge's current frame is the sole record of success, so
 * check reads it directly. After a right release taps stay locked, which is how onHako1 recognises
 * one still waiting.
 */
#include "game/hako/HAKO_GAKUWARI.h"

#include <algorithm>

#include "game/Main.h"
#include "game/hako/HakoParts.h"
#include "game/system/MyClickManager.h"

namespace zemdo {

HAKO_GAKUWARI::HAKO_GAKUWARI() : HAKO_BASE(SYMBOL) {
    bindPlacedClips(false);
    output = _gimic1MC->child("_output1");
    btn = _gimic1MC->child("_btn1");
    hakoparts::noInput({output});
    auto up = [this](rt::PointerEvent& e) { onUp(e); };
    main.myClickManager->addEventListenerDown(btn, [this](rt::PointerEvent& e) { onDown(e); });
    main.myClickManager->addEventListenerUP(btn, up);
    main.myClickManager->addEventListenerOut(btn, up);
    output->gotoAndStop(OUTPUT_MAX);
}

void HAKO_GAKUWARI::restartStep(bool _isHierarchy) {
    HAKO_BASE::restartStep(_isHierarchy);
    setIsClickable(true);
    tapFlag = false;
    holdCount = 0;
    output->gotoAndStop(OUTPUT_MAX);
}

void HAKO_GAKUWARI::onHako1(rt::PointerEvent* e) {
    HAKO_BASE::onHako1(e);
    if (resetBtn) resetBtn->setVisible(false);
    // A right release whose check was dropped by leaving the view is checked again.
    if (!isClickable() && check() && (getStep() == STEP_TAIKI || getStep() == STEP_PLAY))
        setCheckDelay();
}

void HAKO_GAKUWARI::onDown(rt::PointerEvent&) {
    if (!isClickable()) return;
    tapFlag = true;
    holdCount = 0;
    hakoparts::playSE(main, "SE_INPUT");
    output->gotoAndStop(OUTPUT_MAX - 1);
}

void HAKO_GAKUWARI::onUp(rt::PointerEvent&) {
    // Leaving the button and letting go both land here; tapFlag makes the first of them count and
    // the second do nothing.
    if (!isClickable() || !tapFlag) return;
    tapFlag = false;
    holdCount = 0;
    hakoparts::playSE(main, "SE_INPUT_UP");
    if (output->currentFrame() == 1) {
        setIsClickable(false);
        setCheckDelay();
    } else {
        output->play();
    }
}

void HAKO_GAKUWARI::play_loop() {
    HAKO_BASE::play_loop();
    if (!tapFlag) return;
    ++holdCount;
    // The gauge stays on frame 10 up to tick 23, shows 9 at tick 24 and reaches 1 at tick 216,
    // since 216 / 24 = 9. max holds it there however long the press lasts.
    const int frame = std::max(1, OUTPUT_MAX - 1 - holdCount / INPUT_DELAY);
    // Compared before the clip moves, so the sound plays once per frame drained, not on each tick.
    if (frame != output->currentFrame()) hakoparts::playSE(main, "SE_INPUT_2");
    output->gotoAndStop(frame);
}

bool HAKO_GAKUWARI::check() {
    return output && output->currentFrame() == 1;
}

void HAKO_GAKUWARI::_remove() {
    if (btn) main.myClickManager->removeEventListener(btn);
    output.reset();
    btn.reset();
    HAKO_BASE::_remove();
}

}  // namespace zemdo
