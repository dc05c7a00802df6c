#pragma once
// The item dialog of the play screen: shows one item's picture and name ("open"), the same with
// the item-received banner ("get", once per item and phase), or quietly updates the picture
// ("change"). On the zoom stages a tap on the item opens its zoomed view, built by name
// ("kakudaiItem.<TAG>_KAKUDAI_<n>_MC") and kept for the visit; on GAP and NUKEGAKE a tap turns
// the item into the stage's other one.
//
// Sections: codes · construction · the play screen's side · results · protocol

#include <array>
#include <functional>
#include <memory>
#include <string>

#include "game/pop/BasePop.h"

namespace zemdo {

class ItemMC;
class KakudaiBaseMC;
class SwipeItemMC;

class ItemPop : public BasePop {
public:
    static constexpr std::string_view SYMBOL = "pop.ItemPop";
    static constexpr int ITEM_MAX = 5;
    // --- codes the handlers latch
    static constexpr int BTN_CLOSE = 1;
    static constexpr int BTN_ITEM = 2;
    static constexpr int BTN_KAKUDAI_BACK = 3;

    // --- construction: reads the selected stage's tag
    ItemPop();

    // --- the play screen's side
    // Clears the marks of items shown in this phase.
    void init();
    // _timingStr "open", "get" or "change"; _function gets "item" when the opening ends.
    // True when the dialog shows the item.
    bool popOpen(const std::string& _tag, int _no, const std::string& _timingStr = "open",
                 std::function<void(const std::string&)> _function = nullptr);
    bool play_loop();
    void onClose() { buttonFlg = BTN_CLOSE; }
    void onItem() { buttonFlg = BTN_ITEM; }
    void onKakudaiBack() { buttonFlg = BTN_KAKUDAI_BACK; }
    bool hitTestMC(SwipeItemMC&) { return false; }
    void changeItemUnionOkFlg() { itemUnionOkFlg = 1; }

    // --- results
    int itemUwagakiFlg = 0;
    int itemUwagakiNo = 0;
    int itemRemoveFlg = 0;  // nothing sets it
    int itemGetFlg = 0;     // nothing sets it
    bool popCloseFlg = false;
    bool isPopClose() const { return popCloseFlg; }
    void setIsPopClose(bool v) { popCloseFlg = v; }
    // Offered, though no screen uses these three.
    bool isItemPopOpen() const { return itemPopOpenFlg; }
    void setIsItemPopOpen(bool v) { itemPopOpenFlg = v; }
    int getItemNo() const { return itemNo; }

    bool isZoom() const { return zoomFlg; }  // no screen reads it
    bool isTouchAction() const { return touchActionFlg; }
    int getKakudaiFlg() const { return kakudaiFlg; }
    // The zoomed view built for an item, or null.
    std::shared_ptr<KakudaiBaseMC> kakudaiItem(int no) const;
    const std::shared_ptr<ItemMC>& itemPicture() const { return itemMC; }

    // --- protocol
    void closeCommon() override { BasePop::closeCommon(); }
    void _remove() override;

private:
    void touchAction();
    void kakudaiOpen();
    void allKakudaiHide();
    bool validItemNo(int no) const { return no >= 1 && no <= ITEM_MAX; }

    std::array<int, ITEM_MAX + 1> NEW_ITEMFLG_ARR{};
    std::array<std::shared_ptr<KakudaiBaseMC>, ITEM_MAX + 1> KAKUDAI_ITEM_ARR{};
    int kakudaiFlg = 0;
    int kakudaideOpenFlg = 0;
    std::string kakudaiStr;
    std::function<void(const std::string&)> openFunction;
    std::string stageTag;
    int itemNo = 0;
    bool zoomFlg = false;
    bool touchActionFlg = false;
    bool itemPopOpenFlg = false;
    int itemUnionOkFlg = 0;

    std::shared_ptr<rt::Clip> returnBtn, closeBtn, itemGetMC, itemAnimMC, kakudaiBackBtn,
        kakudaiBackMC, itemHitAreaMC;
    std::shared_ptr<ItemMC> itemMC;
};

}  // namespace zemdo
