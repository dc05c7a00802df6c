/*
 * Moves a slot between empty and filled: itemSet records the item, loads its picture and turns
 * touches on, and useItemCallBack undoes all of that. During a drag only the inner picture and the
 * catch flag change, so the slot keeps its tag and number and can show the item again.
 */
#include "game/mc/ItemWakuMC.h"

#include "game/Main.h"
#include "game/lib/Tutility.h"
#include "game/mc/ItemMC.h"

namespace zemdo {

void fitItemPicture(rt::DisplayObject& picture, double w, double h) {
    picture.setScaleX(1);
    picture.setScaleY(1);
    if (picture.height() > h) {
        picture.setHeight(h);
        picture.setScaleX(picture.scaleY());
    }
    // The width is read after the height step: a 200 x 110 picture in a 65 x 55 box first becomes
    // 100 x 55, then 65 x 35.75.
    if (picture.width() > w) {
        picture.setWidth(w);
        picture.setScaleY(picture.scaleX());
    }
}

ItemWakuMC::ItemWakuMC() : rt::Clip(SYMBOL), main(Main::instance()) {
    itemMC = child<ItemMC>("_itemMC");
    addFrameScript(1, [this] { stop(); });
    setVisible(false);
}

void ItemWakuMC::itemSet(const std::string& _tag, int _no) {
    stageTag = _tag;
    itemNo = _no;
    itemStat = 1;
    setVisible(true);
    catchFlg = false;
    if (itemMC) {
        itemMC->setItemBmp(_tag, _no);
        itemMC->setVisible(true);
        // Measures the picture just loaded, so it has to follow setItemBmp.
        fitItemPicture(*itemMC, W_SIZE_LIMIT, H_SIZE_LIMIT);
    }
    Tutility::toEnabled(*this, true);
}

void ItemWakuMC::useItemCallBack() {
    stageTag.clear();
    itemNo = 0;
    itemStat = 0;
    setVisible(false);
    if (itemMC) {
        itemMC->setVisible(false);
        itemMC->setScaleX(1);
        itemMC->setScaleY(1);
    }
    Tutility::toEnabled(*this, false);
}

void ItemWakuMC::catchItemDown() {
    if (itemMC) itemMC->setVisible(false);
    catchFlg = true;
}

void ItemWakuMC::catchItemUp() {
    if (itemMC) itemMC->setVisible(true);
    catchFlg = false;
}

void ItemWakuMC::_remove() {
    if (itemMC) itemMC->_remove();
    itemMC.reset();
    removeChildren();
}

}  // namespace zemdo
