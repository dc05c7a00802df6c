#pragma once
// The item under the finger while it is dragged from a slot: its picture shrunk to 67 pixels.
// Its position is the drop point the boxes test (100 pixels above the finger); idle it lies off
// the stage at x 3000, hidden. Never takes pointer events.

#include <memory>
#include <string>

#include "runtime/display/Clip.h"

namespace zemdo {

class ItemMC;
class Main;

class SwipeItemMC : public rt::Clip {
public:
    static constexpr std::string_view SYMBOL = "mc.SwipeItemMC";
    static constexpr double SIZE_LIMIT = 67;
    static constexpr double OFF_STAGE_X = 3000;

    SwipeItemMC();

    void itemSet(const std::string& _tag, int _no, int _waku);
    void upItemMC();
    void useItemStart();
    // Offered, though no screen calls these two.
    bool touchTimeSa() const;
    double getTouchTime() const { return touchTime; }
    int getItemNo() const { return itemNo; }
    int getItemStat() const { return itemStat; }
    int getWakuNo() const { return wakuNo; }
    const std::string& getStageTag() const { return stageTag; }
    const std::shared_ptr<ItemMC>& picture() const { return itemMC; }
    void _remove();

private:
    Main& main;
    std::string stageTag;
    int itemNo = 0;
    int itemStat = 0;
    int wakuNo = 0;
    std::shared_ptr<ItemMC> itemMC;
    double touchTime = 0;
};

// Shrinks the picture under the finger: wider than the limit → width, height scale following;
// otherwise taller → height, width scale following. From scale 1, like the slot's fit.
void fitSwipeItemPicture(rt::DisplayObject& picture, double limit);

}  // namespace zemdo
