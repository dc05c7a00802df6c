/*
 * Plays a pooled tap animation and parks it again. startAnim marks it in use, and playLoop, called
 * per tick, hands it to stopAnim on the last frame.
 */
#include "game/lib/TapEffect/EffectMC.h"

namespace zemdo {

namespace {

void eachClip(rt::Clip& c, bool play) {
    if (play) {
        c.play();
    } else {
        c.stop();
    }
    for (const auto& child : c.children())
        if (auto k = std::dynamic_pointer_cast<rt::Clip>(child)) eachClip(*k, play);
}

}  // namespace

EffectMC::EffectMC() : rt::Clip(SYMBOL) {
    setMouseEnabled(false);
    setMouseChildren(false);
}

void EffectMC::startAnim(double posX, double posY) {
    _isDisp = true;
    gotoAndStop(1);
    // Must follow gotoAndStop, which leaves the clip's own timeline stopped.
    eachClip(*this, true);
    setX(posX);
    setY(posY);
    setVisible(true);
    if (rt::Container* p = parent()) p->setChildIndex(this, p->numChildren() - 1);
}

void EffectMC::stopAnim() {
    _isDisp = false;
    setVisible(false);
    gotoAndStop(totalFrames());
    eachClip(*this, false);
    setX(2000);
}

void EffectMC::playLoop() {
    // Idle clips also rest on the last frame; _isDisp tells them apart.
    if (_isDisp && currentFrame() == totalFrames()) stopAnim();
}

}  // namespace zemdo
