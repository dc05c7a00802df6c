#include "game/GameItemSlots.h"

#include <cmath>

#include "game/GameScenarioPlayer.h"
#include "game/GameScene.h"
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

std::shared_ptr<ItemWakuMC> GameItemSlots::getItemObj(int num) const {
    if (num == 1) return g.item1MC;
    if (num == 2) return g.item2MC;
    return nullptr;
}

void GameItemSlots::getItemMC(int _itemNo, std::function<void(const std::string&)> _function) {
    for (int i = 1; i <= GameScene::ITEM_MAX; ++i) {
        auto slot = getItemObj(i);
        if (!slot || slot->getItemStat() > 0) continue;
        slot->itemSet(g.stageTag, _itemNo);
        rt::trace("GameScene item " + std::to_string(_itemNo) + " into slot " + std::to_string(i));
        const bool shown = g.itemPop && g.itemPop->popOpen(g.stageTag, _itemNo, "get", _function);
        g.showUiBtn(g.item1MCAnime, !shown);
        return;
    }
    Log::logWarning("GameScene", "getItemMC() @ アイテム枠が空いていません。アイテム " +
                                     std::to_string(_itemNo) + " は持てません。");
}

void GameItemSlots::itemPopLoop() {
    if (!g.itemPop) return;
    if (g.itemPop->isPopClose()) {
        g.itemPop->setIsPopClose(false);
        g.item1MC->setVisible(true);
        if (g.scenarioPlayer->getMesStopFlg()) {
            g.scenarioPlayer->releaseHold(16);
        } else {
            g.showUiBtn(g.item1MCAnime, true);
            g.showUiBtn(g.sagyoBtn, true);
        }
    }
    itemPopFlgCatch();
}

void GameItemSlots::itemPopFlgCatch() {
    auto& pop = *g.itemPop;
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
    if (pop.itemUwagakiFlg > 0) {
        for (int i = 1; i <= GameScene::ITEM_MAX; ++i) {
            auto slot = getItemObj(i);
            if (slot->getItemStat() > 0 && slot->getItemNo() == pop.itemUwagakiFlg) {
                slot->itemSet(g.stageTag, pop.itemUwagakiNo);
                break;
            }
        }
        if (pop.isOpen()) {
            const bool shown = pop.popOpen(g.stageTag, pop.itemUwagakiNo, "change");
            g.showUiBtn(g.item1MCAnime, !shown);
        }
        pop.itemUwagakiFlg = 0;
        pop.itemUwagakiNo = 0;
    }
    if (pop.itemGetFlg > 0) {
        const int n = pop.itemGetFlg;
        pop.itemGetFlg = 0;
        getItemMC(n);
    }
}

void GameItemSlots::openItem1() {
    if (!g.itemPop) return;
    const bool shown = g.itemPop->popOpen(g.stageTag, g.item1MC->getItemNo(), "open");
    g.showUiBtn(g.item1MCAnime, !shown);
    g.setUiBtnVisible(false);
    if (!g.isTutorialStage()) g.menuBtn->setVisible(true);
    g.showUiBtn(g.logBtn, true);
    g.showUiBtn(g.hintBtn, true);
}

void GameItemSlots::onDown(rt::PointerEvent& e) {
    mouseStat = GameScene::MOUSE_DOWN;
    mousePoint = {e.stageX(), e.stageY()};
    mouseOldPoint = mousePoint;
}

void GameItemSlots::onUp(rt::PointerEvent&) {
    mouseStat = GameScene::MOUSE_UP;
}

void GameItemSlots::onMove(rt::PointerEvent& e) {
    mouseStat = GameScene::MOUSE_MOVE;
    mousePoint = {e.stageX(), e.stageY()};
}

int GameItemSlots::takeMouseStat() {
    const int m = mouseStat;
    mouseStat = GameScene::MOUSE_NONE;
    return m;
}

void GameItemSlots::moveSwipe() {
    auto& swipe = *g.swipeItemMC;
    // The drop point in the stage's space, placed in the swipe item's parent.
    rt::Point p{mousePoint.x, mousePoint.y - DROP_ABOVE};
    if (auto* parent = swipe.parent()) p = parent->globalToLocal(p);
    swipe.setX(p.x);
    swipe.setY(p.y);
}

void GameItemSlots::item_loop(int _mouseStat) {
    auto& swipe = *g.swipeItemMC;
    switch (_mouseStat) {
        case GameScene::MOUSE_DOWN: {
            if (!g.hakoPop || !g.hakoPop->isOpen()) return;
            if ((g.logPop && g.logPop->isOpen()) || (g.hintPop && g.hintPop->isOpen()) ||
                (g.menuPop && g.menuPop->isOpen()))
                return;
            for (int i = 1; i <= GameScene::ITEM_MAX; ++i) {
                auto slot = getItemObj(i);
                if (slot->getItemStat() <= 0 || !slot->visible()) continue;
                if (!slot->getBounds(nullptr).contains(mouseOldPoint)) continue;
                swipe.itemSet(g.stageTag, slot->getItemNo(), i);
                swipe.useItemStart();
                g.hakoPop->touchItem();
                rt::trace("GameScene drag from slot " + std::to_string(i));
                break;
            }
            break;
        }
        case GameScene::MOUSE_MOVE: {
            if (swipe.getItemStat() <= 0) return;
            auto slot = getItemObj(swipe.getWakuNo());
            if (!slot) return;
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
            const bool used = slot && g.itemPop && !g.itemPop->isOpen() && g.hakoPop &&
                              g.hakoPop->hitTestMC(swipe);
            if (slot) {
                if (used)
                    slot->useItemCallBack();
                else
                    slot->catchItemUp();
            }
            rt::trace(std::string("GameScene drop ") + (used ? "used" : "returned") + " at " +
                      std::to_string(static_cast<int>(swipe.x())) + "," +
                      std::to_string(static_cast<int>(swipe.y())));
            swipe.upItemMC();
            break;
        }
        default:
            break;
    }
}

}  // namespace zemdo
