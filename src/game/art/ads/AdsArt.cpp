#include "game/art/ads/AdsArt.h"

#include "runtime/core/Random.h"
#include "runtime/display/Clip.h"

namespace zemdo {

namespace {

// A real in [-range, range).
double jitter(double range) {
    return (rt::Random::shared().next() * 2 - 1) * range;
}

}  // namespace

void AdsArt::registerScripts(rt::ClassRegistry& classes) {
    if (!classes.frameScripts(CAPTION_SYMBOL).empty()) return;
    classes.registerFrameScript(CAPTION_SYMBOL, 1, [](rt::Clip& c) { shake(c); });
    classes.registerFrameScript(CAPTION_SYMBOL, 6, [](rt::Clip& c) { c.gotoAndPlay(1); });
}

void AdsArt::shake(rt::Clip& caption) {
    // Absolute positions: the art places the three parts at the clip's origin.
    if (auto w = caption.getChildByName("_w")) {
        w->setX(jitter(RANGE / 2));
        w->setY(jitter(RANGE / 2));
    }
    for (const char* name : {"_b", "_p"})
        if (auto part = caption.getChildByName(name)) {
            part->setX(jitter(RANGE));
            part->setY(jitter(RANGE));
        }
}

}  // namespace zemdo
