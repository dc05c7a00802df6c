/*
 * Shows one cached item picture in a single bitmap that stands in for the symbol's own children.
 */
#include "game/mc/ItemMC.h"

#include "game/Main.h"
#include "game/lib/BitmapDataMaster.h"
#include "game/lib/Tutility.h"
#include "runtime/display/Bitmap.h"

namespace zemdo {

ItemMC::ItemMC() : rt::Clip(SYMBOL), main(Main::instance()) {
    removeChildren();
    Tutility::toEnabled(*this, false);
    itemBmp = std::make_shared<rt::Bitmap>();
    addChild(itemBmp);
}

void ItemMC::setItemBmp(const std::string& _tag, int _no) {
    stageTag = _tag;
    itemNo = _no;
    // After _remove there is no bitmap; the tag and number are still recorded.
    if (!itemBmp) return;
    itemBmp->setBitmapData(main.bitmapDataMaster->getItemBmp(itemBmpName(_tag, _no)));
    // Half the size is only known once the new picture data is set.
    itemBmp->setX(-itemBmp->width() / 2);
    itemBmp->setY(-itemBmp->height() / 2);
}

void ItemMC::_remove() {
    if (itemBmp) removeChild(itemBmp.get());
    itemBmp.reset();
    removeChildren();
}

}  // namespace zemdo
