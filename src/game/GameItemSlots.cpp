/*
 * Holds the player's items in two slots and moves them between the slots, the item dialog and the
 * box dialog. The pointer handlers only latch a code and a position; the tick collects the code
 * with takeMouseStat and hands it to item_loop, which runs the press, the lift and the drop.
 * During a drag the swipe item carries the item and the number of the slot it came from. bind must
 * run first, since the dialog and drag code use its clips without a test.
 */
#include "game/GameItemSlots.h"

#include <cmath>

#include "game/ButtonManager.h"
#include "game/GameScene.h"
#include "game/GameSceneLink.h"
#include "game/Main.h"
#include "game/mc/ItemWakuMC.h"
#include "game/mc/SwipeItemMC.h"
#include "game/pop/HakoPop.h"
#include "game/pop/HintPop.h"
#include "game/pop/ItemPop.h"
#include "game/pop/LogPop.h"
#include "game/pop/MenuPop.h"
#include "game/tamblet/core/Log.h"
#include "runtime/core/Log.h"
#include "runtime/display/Container.h"
#include "runtime/input/PointerEvent.h"

namespace zemdo {

namespace {

using UiBtn = GameSceneLink::UiBtn;

// Ticks between the item dialog's closing and the held text going on.
constexpr int RELEASE_AFTER_CLOSE = 16;

}  // namespace

void GameItemSlots::bind(rt::Clip& scene) {
    item1MCAnime = scene.child("_item1MCAnime");
    item1MC = item1MCAnime->child<ItemWakuMC>("_itemMC");
    item2MC = scene.child<ItemWakuMC>("_item2MC");
    swipeItemMC = scene.child<SwipeItemMC>("_swipeItemMC");
    // Turning off a picture doesn't turn off what is nested in it, so containers have their
    // children switched off as well. Presses then land on the slot, which is what is registered as
    // the button.
    for (const auto& slot : {item1MC, item2MC}) {
        for (int i = 0; i < slot->numChildren(); ++i) {
            auto c = slot->getChildAt(i);
            c->setMouseEnabled(false);
            if (auto* box = dynamic_cast<rt::Container*>(c.get())) box->setMouseChildren(false);
        }
    }
    ButtonManager& buttons = *Main::instance().buttonManager;
    auto onButton = [this](rt::PointerEvent& e) { screen.buttonEvent(e); };
    buttons.addEventListenerDownUp(item1MC, onButton, PRESS_SCALE, GameScene::BTN_ITEM1);
    buttons.addEventListenerDownUp(item2MC, onButton, PRESS_SCALE, GameScene::BTN_ITEM2);
    swipeItemMC->upItemMC();
    item1MCAnime->setVisible(false);
    item2MC->setVisible(false);
}

void GameItemSlots::unlisten() {
    ButtonManager& buttons = *Main::instance().buttonManager;
    for (auto* slot : {item1MC.get(), item2MC.get()})
        if (slot) buttons.removeEventListenerAll(*slot);
}

void GameItemSlots::unbind() {
    for (auto* slot : {item1MC.get(), item2MC.get()})
        if (slot) slot->_remove();
    if (swipeItemMC) swipeItemMC->_remove();
}

// Slots count from 1. getItemMC skips a null, but itemPopFlgCatch and the press in item_loop use
// the result untested, so ITEM_MAX must not exceed the slots known here.
std::shared_ptr<ItemWakuMC> GameItemSlots::getItemObj(int num) const {
    if (num == 1) return item1MC;
    if (num == 2) return item2MC;
    return nullptr;
}

void GameItemSlots::upSwipeItem() {
    swipeItemMC->upItemMC();
}

void GameItemSlots::getItemMC(int _itemNo, std::function<void(const std::string&)> _function) {
    for (int i = 1; i <= GameScene::ITEM_MAX; ++i) {
        auto slot = getItemObj(i);
        // A status above 0 means the slot is taken: with slot 1 full and slot 2 empty, the item
        // goes to slot 2.
        if (!slot || slot->getItemStat() > 0) continue;
        slot->itemSet(screen.getStageTag(), _itemNo);
        rt::trace("GameScene item " + std::to_string(_itemNo) + " into slot " + std::to_string(i));
        const auto& itemPop = screen.getItemPop();
        const bool shown =
            itemPop && itemPop->popOpen(screen.getStageTag(), _itemNo, "get", _function);
        // Slot 1's button and the dialog take turns: the button shows only when the dialog didn't
        // open.
        screen.showUiBtn(UiBtn::ITEM1, !shown);
        return;
    }
    // Reached when no slot was free: the item is not kept, no dialog opens and _function is not
    // passed on.
    Log::logWarning("GameScene", "getItemMC() @ アイテム枠が空いていません。アイテム " +
                                     std::to_string(_itemNo) + " は持てません。");
}

void GameItemSlots::itemPopLoop() {
    const auto& itemPop = screen.getItemPop();
    if (!itemPop) return;
    if (itemPop->isPopClose()) {
        itemPop->setIsPopClose(false);
        item1MC->setVisible(true);
        // Held text goes on after 16 ticks and the two buttons are left alone; with no text held
        // they return at once.
        if (screen.isTextHeld()) {
            screen.releaseText(RELEASE_AFTER_CLOSE);
        } else {
            screen.showUiBtn(UiBtn::ITEM1, true);
            screen.showUiBtn(UiBtn::SAGYO, true);
        }
    }
    // Comes after the closing above, so a dialog reopened in this tick has the last word on slot
    // 1's button.
    itemPopFlgCatch();
}

void GameItemSlots::itemPopFlgCatch() {
    auto& pop = *screen.getItemPop();
    // Requests are served in the order remove, replace, add. A request is cleared even if no slot
    // matched, and only the first match is touched: with item 4 in both slots, slot 1 alone is
    // used.
    if (pop.itemRemoveFlg > 0) {
        for (int i = 1; i <= GameScene::ITEM_MAX; ++i) {
            auto slot = getItemObj(i);
            if (slot->getItemStat() > 0 && slot->getItemNo() == pop.itemRemoveFlg) {
                slot->useItemCallBack();
                break;
            }
        }
        pop.itemRemoveFlg = 0;
    }
    // itemUwagakiFlg is the item held now and itemUwagakiNo its replacement: 3 and 7 turn the slot
    // holding 3 into 7. An open dialog is refreshed with the new item, so both numbers are cleared
    // only afterwards.
    if (pop.itemUwagakiFlg > 0) {
        for (int i = 1; i <= GameScene::ITEM_MAX; ++i) {
            auto slot = getItemObj(i);
            if (slot->getItemStat() > 0 && slot->getItemNo() == pop.itemUwagakiFlg) {
                slot->itemSet(screen.getStageTag(), pop.itemUwagakiNo);
                break;
            }
        }
        if (pop.isOpen()) {
            const bool shown = pop.popOpen(screen.getStageTag(), pop.itemUwagakiNo, "change");
            screen.showUiBtn(UiBtn::ITEM1, !shown);
        }
        pop.itemUwagakiFlg = 0;
        pop.itemUwagakiNo = 0;
    }
    if (pop.itemGetFlg > 0) {
        // Cleared first because getItemMC opens this same dialog again.
        const int n = pop.itemGetFlg;
        pop.itemGetFlg = 0;
        getItemMC(n);
    }
}

void GameItemSlots::openItem1() {
    const auto& itemPop = screen.getItemPop();
    if (!itemPop) return;
    const bool shown = itemPop->popOpen(screen.getStageTag(), item1MC->getItemNo(), "open");
    screen.showUiBtn(UiBtn::ITEM1, !shown);
    // The buttons are hidden as a group before some are brought back; the other order would hide
    // those again.
    screen.setUiBtnVisible(false);
    screen.restoreMenuBtn();
    screen.showUiBtn(UiBtn::LOG, true);
    screen.showUiBtn(UiBtn::HINT, true);
}

void GameItemSlots::onDown(rt::PointerEvent& e) {
    mouseStat = GameScene::MOUSE_DOWN;
    mousePoint = {e.stageX(), e.stageY()};
    // The press point stays fixed while onMove updates mousePoint, so their distance measures the
    // drag from 0.
    mouseOldPoint = mousePoint;
}

void GameItemSlots::onUp(rt::PointerEvent&) {
    mouseStat = GameScene::MOUSE_UP;
}

void GameItemSlots::onMove(rt::PointerEvent& e) {
    mouseStat = GameScene::MOUSE_MOVE;
    mousePoint = {e.stageX(), e.stageY()};
}

// Only the latest code survives a tick: a press and release between two ticks give MOUSE_UP alone,
// and no drag starts. Resetting it keeps a code from being handled twice.
int GameItemSlots::takeMouseStat() {
    const int m = mouseStat;
    mouseStat = GameScene::MOUSE_NONE;
    return m;
}

void GameItemSlots::moveSwipe() {
    auto& swipe = *swipeItemMC;
    // The drop point in the stage's space, placed in the swipe item's parent.
    rt::Point p{mousePoint.x, mousePoint.y - DROP_ABOVE};
    if (auto* parent = swipe.parent()) p = parent->globalToLocal(p);
    swipe.setX(p.x);
    swipe.setY(p.y);
}

void GameItemSlots::item_loop(int _mouseStat) {
    auto& swipe = *swipeItemMC;
    const auto& hakoPop = screen.getHakoPop();
    const auto& itemPop = screen.getItemPop();
    auto isOpen = [](const auto& pop) { return pop && pop->isOpen(); };
    switch (_mouseStat) {
        case GameScene::MOUSE_DOWN: {
            if (!isOpen(hakoPop)) return;
            if (isOpen(screen.getLogPop()) || isOpen(screen.getHintPop()) ||
                isOpen(screen.getMenuPop()))
                return;
            for (int i = 1; i <= GameScene::ITEM_MAX; ++i) {
                auto slot = getItemObj(i);
                if (slot->getItemStat() <= 0 || !slot->visible()) continue;
                if (!slot->getBounds(nullptr).contains(mouseOldPoint)) continue;
                // The slot number i goes along so that the move and the release can find the
                // source slot. The item is shown only once it is lifted.
                swipe.itemSet(screen.getStageTag(), slot->getItemNo(), i);
                swipe.useItemStart();
                hakoPop->touchItem();
                rt::trace("GameScene drag from slot " + std::to_string(i));
                break;
            }
            break;
        }
        case GameScene::MOUSE_MOVE: {
            if (swipe.getItemStat() <= 0) return;
            auto slot = getItemObj(swipe.getWakuNo());
            if (!slot) return;
            // A lifted item follows each move, even back near the press point. Before that, a move
            // of (12, 16) is exactly 20 and not enough, while (15, 20) is 25 and lifts it.
            if (slot->getIsCatch()) {
                moveSwipe();
            } else if (std::hypot(mousePoint.x - mouseOldPoint.x, mousePoint.y - mouseOldPoint.y) >
                       DRAG_START_DISTANCE) {
                moveSwipe();
                slot->catchItemDown();
                swipe.setVisible(true);
            }
            break;
        }
        case GameScene::MOUSE_UP: {
            if (swipe.getItemStat() <= 0) return;
            auto slot = getItemObj(swipe.getWakuNo());
            // The box is asked last, and only if the slot exists and the item dialog is closed. A
            // refused item goes back to its slot through catchItemUp.
            const bool used =
                slot && itemPop && !itemPop->isOpen() && hakoPop && hakoPop->hitTestMC(swipe);
            if (slot) {
                if (used)
                    slot->useItemCallBack();
                else
                    slot->catchItemUp();
            }
            rt::trace(std::string("GameScene drop ") + (used ? "used" : "returned") + " at " +
                      std::to_string(static_cast<int>(swipe.x())) + "," +
                      std::to_string(static_cast<int>(swipe.y())));
            // Done last, since the hit test and the trace still need the position of the drop.
            swipe.upItemMC();
            break;
        }
        default:
            break;
    }
}

}  // namespace zemdo
