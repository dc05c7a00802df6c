/*
 * Replaces the symbol's own children with an empty bitmap, then adds the clip cached for a stage's
 * tag above it; _remove takes the bitmap out first and then clears whatever children remain.
 */
#include "game/mc/HakoCartMC.h"

#include "game/Main.h"
#include "game/lib/BitmapDataMaster.h"
#include "game/lib/Tutility.h"
#include "runtime/display/Bitmap.h"

namespace zemdo {

HakoCartMC::HakoCartMC() : rt::Clip(SYMBOL), main(Main::instance()) {
    removeChildren();
    Tutility::toEnabled(*this, false);
    hakoBmp = std::make_shared<rt::Bitmap>();
    addChild(hakoBmp);
}

void HakoCartMC::setHakoCartMC(const std::string& _tag) {
    if (auto mc = main.bitmapDataMaster->getHakoCartMC(cartName(_tag))) addChild(mc);
}

void HakoCartMC::_remove() {
    if (hakoBmp) removeChild(hakoBmp.get());
    hakoBmp.reset();
    removeChildren();
}

}  // namespace zemdo
