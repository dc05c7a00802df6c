/*
 * Turns one signed brightness value into a colour transform and sets it on the record's object.
 */
#include "game/system/MyClick.h"

#include "runtime/display/DisplayObject.h"

namespace zemdo {

void MyClick::meidoChange(double lightness) const {
    auto o = obj.lock();
    if (!o || meido_change_ng || o->alpha() == 0) return;
    const rt::ColorTransform& old = o->colorTransform();
    rt::ColorTransform ct;
    ct.alphaMultiplier = old.alphaMultiplier;
    ct.alphaOffset = old.alphaOffset;
    // For example, -0.3 gives multipliers of 0.7 and no offset; 0.3 gives the same multipliers
    // with an offset of 76.5.
    if (lightness < 0) {
        ct.redMultiplier = ct.greenMultiplier = ct.blueMultiplier = 1 + lightness;
    } else {
        ct.redMultiplier = ct.greenMultiplier = ct.blueMultiplier = 1 - lightness;
        ct.redOffset = ct.greenOffset = ct.blueOffset = 255 * lightness;
    }
    o->setColorTransform(ct);
}

}  // namespace zemdo
