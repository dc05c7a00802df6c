#pragma once
// An item slot of the play screen: holds one item's picture, shrunk to fit 65 x 55, or nothing.
// A slot with an item is shown and takes touches; an empty one is hidden and takes none. The
// picture is lifted out (hidden) while the item is dragged.

#include <memory>
#include <string>

#include "runtime/display/Clip.h"

namespace zemdo {

class ItemMC;
class Main;

class ItemWakuMC : public rt::Clip {
public:
    static constexpr std::string_view SYMBOL = "mc.ItemWakuMC";
    static constexpr double W_SIZE_LIMIT = 65;
    static constexpr double H_SIZE_LIMIT = 55;

    ItemWakuMC();

    void itemSet(const std::string& _tag, int _no);
    void useItemCallBack();
    void catchItemDown();
    void catchItemUp();
    bool getIsCatch() const { return catchFlg; }
    int getItemNo() const { return itemNo; }
    int getItemStat() const { return itemStat; }
    const std::string& getStageTag() const { return stageTag; }
    const std::shared_ptr<ItemMC>& picture() const { return itemMC; }
    void _remove();

    double downTime = 0;
    double downTimeSa = 0;

private:
    Main& main;
    std::string stageTag;
    int itemNo = 0;
    int itemStat = 0;
    std::shared_ptr<ItemMC> itemMC;
    bool catchFlg = false;
};

// Shrinks an item picture to the box: taller than h → height h, width scale following; then
// wider than w → width w, height scale following. The fit starts from scale 1, so a small
// picture after a large one keeps its natural size.
void fitItemPicture(rt::DisplayObject& picture, double w, double h);

}  // namespace zemdo
