#pragma once
// A full-screen overlay that covers (fade-out) or uncovers (fade-in) the scene over a number of
// ticks. Frame 1 of its art is the checker background, frame 2 the black one. The owner calls
// play_loop once per tick and skips the rest of its tick while it answers true.

#include "runtime/display/Clip.h"

namespace zemdo {

class FadeMC : public rt::Clip {
public:
    static constexpr const char* SYMBOL = "mc.FadeMC";
    static constexpr int STEP_END = 0;
    static constexpr int STEP_FADE_OUT = 1;
    static constexpr int STEP_FADE_IN = 2;
    static constexpr int BG_CHECKER_B = 1;
    static constexpr int BG_BLACK = 2;

    // Idle, transparent, hidden, at (0, 0).
    FadeMC();

    // A new fade replaces a running one at once. 0 ticks or less: the first play_loop ends it.
    void setFadeOut(int ticks, int background, double startAlpha = 0);
    void setFadeIn(int ticks, int background, double startAlpha = 1);
    void setBG(int frame) { gotoAndStop(frame); }
    // One tick of the running fade; true also in the tick in which it ends, false when idle.
    bool play_loop();
    void _remove() { removeChildren(); }
    int step() const { return stat; }

private:
    void start(int ticks, int background, double startAlpha, int kind);

    int stat = STEP_END;
    int count = 0;
    double offset = 0;
};

}  // namespace zemdo
