#pragma once
// One tap animation of the pool: a 12-frame clip that stops itself on its last frame. It never
// takes touches.

#include "runtime/display/Clip.h"

namespace zemdo {

class EffectMC : public rt::Clip {
public:
    static constexpr const char* SYMBOL = "lib.TapEffect.EffectMC";

    EffectMC();

    bool isDisp() const { return _isDisp; }
    // Shows it from frame 1 at the point (its parent's space), playing, on top of its parent.
    void startAnim(double posX, double posY);
    // Hidden on its last frame, stopped, off screen at x 2000.
    void stopAnim();
    // Frees it once it shows its last frame.
    void playLoop();

private:
    bool _isDisp = false;
};

}  // namespace zemdo
