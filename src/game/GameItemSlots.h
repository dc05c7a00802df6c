#pragma once
// The play screen's two item slots and the drag: gives items (into the first free slot, with
// the item dialog's "get"), polls the item dialog, opens it from slot 1, and moves an item from
// a slot onto the box dialog. A drag starts on a press on a held item while only the box dialog
// is open, lifts the item once the finger is more than 20 pixels away, and at the release asks
// the box whether the point 100 pixels above the finger takes it.
//
// Sections: constants · construction · items · item dialog · pointer · drag · fields

#include <functional>
#include <memory>
#include <string>

#include "runtime/display/Geometry.h"

namespace rt {
class Clip;
class PointerEvent;
}  // namespace rt

namespace zemdo {

class GameSceneLink;
class ItemWakuMC;
class SwipeItemMC;

class GameItemSlots {
public:
    // --- constants
    static constexpr double DRAG_START_DISTANCE = 20;
    static constexpr double DROP_ABOVE = 100;
    // The button size while pressed.
    static constexpr double PRESS_SCALE = 0.9;

    // --- construction
    explicit GameItemSlots(GameSceneLink& link) : screen(link) {}
    // Slot 1 in its holder, slot 2 and the swipe item of the screen's art: the slots register as
    // buttons (their pictures take no touches), all three start hidden.
    void bind(rt::Clip& scene);
    void unlisten();
    void unbind();

    // --- items
    // Slot 1 or 2, else null.
    std::shared_ptr<ItemWakuMC> getItemObj(int num) const;
    void getItemMC(int _itemNo, std::function<void(const std::string&)> _function = {});
    // The holder of slot 1 (a top button) and the item under the finger.
    const std::shared_ptr<rt::Clip>& itemHolder() const { return item1MCAnime; }
    const std::shared_ptr<SwipeItemMC>& swipeItem() const { return swipeItemMC; }
    // The item under the finger put back off the stage.
    void upSwipeItem();

    // --- item dialog
    void itemPopLoop();
    void itemPopFlgCatch();
    // BTN_ITEM1: the dialog on slot 1's item.
    void openItem1();

    // --- pointer: the handlers latch; the tick takes the last code
    void onDown(rt::PointerEvent& e);
    void onUp(rt::PointerEvent& e);
    void onMove(rt::PointerEvent& e);
    int takeMouseStat();

    // --- drag
    void item_loop(int _mouseStat);

    rt::Point getMousePoint() const { return mousePoint; }
    rt::Point getMouseOldPoint() const { return mouseOldPoint; }

private:
    void moveSwipe();

    GameSceneLink& screen;
    std::shared_ptr<rt::Clip> item1MCAnime;
    std::shared_ptr<ItemWakuMC> item1MC, item2MC;
    std::shared_ptr<SwipeItemMC> swipeItemMC;
    int mouseStat = 0;  // GameScene::MOUSE_NONE
    rt::Point mousePoint{0, 0};
    rt::Point mouseOldPoint{0, 0};
};

}  // namespace zemdo
