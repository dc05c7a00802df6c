/*
 * Shows a single bitmap, replaced by tag through setIconBmp, in a clip that takes no touches.
 */
#include "game/mc/DogaIconMC.h"

#include "game/Main.h"
#include "game/lib/BitmapDataMaster.h"
#include "game/lib/Tutility.h"
#include "runtime/display/Bitmap.h"

namespace zemdo {

DogaIconMC::DogaIconMC() : rt::Clip(SYMBOL), main(Main::instance()) {
    // Drops what the symbol brings along, leaving the bitmap as the only child.
    removeChildren();
    Tutility::toEnabled(*this, false);
    iconBmp = std::make_shared<rt::Bitmap>();
    addChild(iconBmp);
}

void DogaIconMC::setIconBmp(const std::string& _tag) {
    if (!iconBmp) return;
    iconBmp->setBitmapData(main.bitmapDataMaster->getIconBmp("ICON_" + _tag + "_BMP"));
    // Needs the new picture's size, so it follows setBitmapData: a width of 80 gives x -40.
    iconBmp->setX(-iconBmp->width() / 2);
    iconBmp->setY(-iconBmp->height() / 2);
}

void DogaIconMC::_remove() {
    if (iconBmp) removeChild(iconBmp.get());
    iconBmp.reset();
    removeChildren();
}

}  // namespace zemdo
