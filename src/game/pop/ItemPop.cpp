#include "game/pop/ItemPop.h"

#include "game/ButtonManager.h"
#include "game/Main.h"
#include "game/Tables.h"
#include "game/common/Pro.h"
#include "game/kakudaiItem/KakudaiBaseMC.h"
#include "game/lib/Tutility.h"
#include "game/mc/ItemMC.h"
#include "game/system/MyClickManager.h"
#include "game/system/SoundMaster.h"
#include "runtime/display/TextField.h"

namespace zemdo {

namespace {
bool among(const std::string& tag, std::initializer_list<const char*> tags) {
    for (const char* t : tags)
        if (tag == t) return true;
    return false;
}
}  // namespace

ItemPop::ItemPop() : BasePop(SYMBOL, STANDARD) {
    dialogMC = child("_dialogMC");
    returnBtn = dialogMC->child("_base")->child("_returnBtn");
    closeBtn = dialogMC->child("_closeBtn");
    itemGetMC = dialogMC->child("_itemGetMC");
    itemAnimMC = dialogMC->child("_itemAnimMC");
    itemMC = itemAnimMC->child<ItemMC>("_itemMC");
    kakudaiBackBtn = dialogMC->child("_kakudaiBackBtn");
    kakudaiBackMC = dialogMC->child("_kakudaiBackMC");
    itemHitAreaMC = dialogMC->child("_itemHitAreaMC");
    if (main && main->_tables && main->pro)
        stageTag = main->_tables->getStageTag(main->pro->getStageSelectNo());
    zoomFlg =
        among(stageTag, {"DAIHON", "LYRIC", "CINDERELLA", "SEXY", "STALKER", "IDOL", "SHOKAI"});
    touchActionFlg = zoomFlg || among(stageTag, {"GAP", "NUKEGAKE"});
    if (main && main->buttonManager) {
        main->buttonManager->addEventListenerDownUp(
            returnBtn, [this](rt::PointerEvent&) { onClose(); }, 0.9);
        main->buttonManager->addEventListenerDownUp(
            closeBtn, [this](rt::PointerEvent&) { onClose(); }, 0.9);
        main->buttonManager->addEventListenerDownUp(
            kakudaiBackBtn, [this](rt::PointerEvent&) { onKakudaiBack(); }, 0.9);
    }
    itemGetMC->setVisible(false);
    closeBtn->setVisible(false);
    itemHitAreaMC->setVisible(false);
    Tutility::toEnabled(*kakudaiBackMC, false);
    if (touchActionFlg) {
        itemHitAreaMC->setVisible(true);
        if (main && main->myClickManager)
            main->myClickManager->addEventListener(itemHitAreaMC,
                                                   [this](rt::PointerEvent&) { onItem(); });
        Tutility::toEnabled(*itemHitAreaMC, true);
    }
    init();
}

void ItemPop::init() {
    NEW_ITEMFLG_ARR.fill(0);
}

std::shared_ptr<KakudaiBaseMC> ItemPop::kakudaiItem(int no) const {
    return validItemNo(no) ? KAKUDAI_ITEM_ARR[static_cast<std::size_t>(no)] : nullptr;
}

bool ItemPop::popOpen(const std::string& _tag, int _no, const std::string& _timingStr,
                      std::function<void(const std::string&)> _function) {
    if (isOpen() && _timingStr == "open") return false;
    auto* sound = main ? main->soundMaster.get() : nullptr;
    if (_timingStr == "get" && sound) sound->playSE("SE_ITEM_GET");
    if (!validItemNo(_no)) return false;
    const auto n = static_cast<std::size_t>(_no);
    if (_timingStr == "get" && NEW_ITEMFLG_ARR[n]) return false;
    NEW_ITEMFLG_ARR[n] = 1;
    itemNo = _no;
    itemMC->setItemBmp(_tag, _no);
    itemHitAreaMC->setWidth(itemMC->width());
    itemHitAreaMC->setHeight(itemMC->height());
    if (main && main->_tables && main->pro)
        closeBtn->child<rt::TextField>("_itemNameTxt")
            ->setText(main->_tables->getStageItemName(main->pro->getStageSelectNo(), _no));
    kakudaiStr = "kakudaiItem." + _tag + "_KAKUDAI_" + std::to_string(_no) + "_MC";
    if (_timingStr == "get") {
        itemGetMC->setVisible(true);
        if (kakudaiFlg) {
            allKakudaiHide();
            touchAction();
        }
    } else if (_timingStr == "open") {
        itemGetMC->setVisible(false);
    } else if (_timingStr == "change") {
        itemGetMC->setVisible(false);
        if (sound) sound->playSE("SE_TAP");
        if (kakudaiFlg) {
            allKakudaiHide();
            touchAction();
        }
        return true;
    }
    itemAnimMC->setVisible(false);
    closeBtn->setVisible(false);
    kakudaiBackBtn->setVisible(false);
    kakudaiBackMC->setVisible(false);
    openFunction = std::move(_function);
    auto view = KAKUDAI_ITEM_ARR[n];
    if (view && view->getOpenStat() > 0) {
        kakudaideOpenFlg = 1;
        openCommon();
        allKakudaiHide();
        view->changeVisible(true);
        kakudaiFlg = 1;
        kakudaiBackBtn->setVisible(true);
        kakudaiBackMC->setVisible(true);
        itemHitAreaMC->setVisible(false);
    } else {
        allKakudaiHide();
        if (!isOpen()) {
            openCommon();
        } else {
            popAnimStat = STEP_ANIM;
            itemAnimMC->setVisible(true);
            itemAnimMC->gotoAndPlay("ANIM_START");
        }
        itemHitAreaMC->setVisible(touchActionFlg);
    }
    return true;
}

bool ItemPop::play_loop() {
    if (!isOpen()) return false;
    if (kakudaiBackMC->visible())
        if (auto view = kakudaiItem(itemNo)) view->play_loop();
    const int btn = buttonFlg;
    buttonFlg = 0;
    switch (popAnimStat) {
        case STEP_FADE_IN:
            if (currentFrameLabel() == "POP_ANIM_END") {
                if (kakudaideOpenFlg) {
                    kakudaideOpenFlg = 0;
                    popAnimStat = STEP_END;
                    openEnd();
                } else {
                    popAnimStat = STEP_ANIM;
                    itemAnimMC->setVisible(true);
                    itemAnimMC->gotoAndPlay("ANIM_START");
                }
                if (openFunction) {
                    auto f = std::move(openFunction);
                    openFunction = nullptr;
                    f("item");
                }
            }
            return true;
        case STEP_ANIM:
            if (itemAnimMC->currentFrame() == itemAnimMC->totalFrames()) {
                popAnimStat = STEP_END;
                closeBtn->setVisible(true);
                openEnd();
            }
            return true;
        case STEP_FADE_OUT:
            return true;
        default:
            break;
    }
    if (btn == BTN_CLOSE) {
        closeCommon();
        popCloseFlg = true;
    } else if (btn == BTN_ITEM) {
        touchAction();
    } else if (btn == BTN_KAKUDAI_BACK) {
        if (auto view = kakudaiItem(itemNo)) view->changeStat(false);
        allKakudaiHide();
        closeBtn->setVisible(true);
        itemAnimMC->setVisible(true);
        kakudaiBackBtn->setVisible(false);
        kakudaiBackMC->setVisible(false);
        itemHitAreaMC->setVisible(true);
    }
    return false;
}

void ItemPop::touchAction() {
    auto* sound = main ? main->soundMaster.get() : nullptr;
    if (zoomFlg) {
        kakudaiOpen();
        if (sound) sound->playSE("SE_TAP");
    }
    if (stageTag == "GAP" || stageTag == "NUKEGAKE") {
        if (sound) sound->playSE(stageTag == "GAP" ? "SE_MEKURU" : "SE_KEY_HOLDER");
        itemUwagakiFlg = itemNo;
        itemUwagakiNo = itemNo == 1 ? 2 : 1;
    }
}

void ItemPop::kakudaiOpen() {
    closeBtn->setVisible(false);
    itemAnimMC->setVisible(false);
    itemGetMC->setVisible(false);
    itemHitAreaMC->setVisible(false);
    kakudaiBackBtn->setVisible(true);
    kakudaiBackMC->setVisible(true);
    if (!validItemNo(itemNo)) return;
    auto& slot = KAKUDAI_ITEM_ARR[static_cast<std::size_t>(itemNo)];
    if (!slot) {
        auto* library = rt::symbolResolver();
        slot = library ? std::dynamic_pointer_cast<KakudaiBaseMC>(library->instantiate(kakudaiStr))
                       : nullptr;
        if (slot) {
            slot->setX(itemAnimMC->x());
            slot->setY(itemAnimMC->y());
            dialogMC->addChild(slot);
        }
    }
    if (!slot) {
        closeBtn->setVisible(true);
        itemAnimMC->setVisible(true);
        kakudaiBackBtn->setVisible(false);
        kakudaiBackMC->setVisible(false);
        itemHitAreaMC->setVisible(false);
        return;
    }
    kakudaiFlg = 1;
    slot->changeStat(true);
    slot->changeVisible(true);
}

void ItemPop::allKakudaiHide() {
    for (std::size_t i = 1; i < KAKUDAI_ITEM_ARR.size(); ++i)
        if (KAKUDAI_ITEM_ARR[i]) KAKUDAI_ITEM_ARR[i]->changeVisible(false);
    kakudaiFlg = 0;
}

void ItemPop::_remove() {
    if (main && main->myClickManager) main->myClickManager->removeEventListener(itemHitAreaMC);
    if (main && main->buttonManager)
        for (const auto& b : {returnBtn, closeBtn, kakudaiBackBtn})
            if (b) main->buttonManager->removeEventListenerAll(*b);
    if (itemMC) itemMC->_remove();
    for (auto& v : KAKUDAI_ITEM_ARR)
        if (v && dialogMC) dialogMC->removeChild(v.get());
    KAKUDAI_ITEM_ARR.fill(nullptr);
    NEW_ITEMFLG_ARR.fill(0);
    BasePop::_remove();
}

}  // namespace zemdo
