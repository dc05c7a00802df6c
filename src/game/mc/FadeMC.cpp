/*
 * Fades a full cover by a fixed alpha step per tick. Fading out ends opaque and visible, fading in
 * ends clear and hidden; play_loop returns true through the final tick.
 */
#include "game/mc/FadeMC.h"

namespace zemdo {

FadeMC::FadeMC() : rt::Clip(SYMBOL) {
    setAlpha(0);
    setVisible(false);
    setX(0);
    setY(0);
}

void FadeMC::start(int ticks, int background, double startAlpha, int kind) {
    setVisible(true);
    setAlpha(startAlpha);
    count = ticks;
    const double target = kind == STEP_FADE_OUT ? 1 : 0;
    // From 0 to 1 in 10 ticks is 0.1 each. With 0 ticks the next play_loop finishes at once.
    offset = ticks > 0 ? (target - alpha()) / ticks : 0;
    stat = kind;
    setBG(background);
}

void FadeMC::setFadeOut(int ticks, int background, double startAlpha) {
    start(ticks, background, startAlpha, STEP_FADE_OUT);
}

void FadeMC::setFadeIn(int ticks, int background, double startAlpha) {
    start(ticks, background, startAlpha, STEP_FADE_IN);
}

bool FadeMC::play_loop() {
    if (stat == STEP_END) return false;
    --count;
    setAlpha(alpha() + offset);  // held within [0, 1] by the display object
    if (count <= 0) {
        const bool covering = stat == STEP_FADE_OUT;
        // Sets the exact end value, whatever rounding the steps added up.
        setAlpha(covering ? 1 : 0);
        setVisible(covering);
        stat = STEP_END;
        count = 0;
    }
    return true;
}

}  // namespace zemdo
