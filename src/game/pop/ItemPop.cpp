/*
 * Shows one item of the selected stage as a picture that animates in and, on some stages, opens an
 * enlarged view when tapped. popOpen prepares the item and picks between a fresh opening, a swap
 * in place and a return to a zoom left open; play_loop then runs the steps and handles the latched
 * button code. Enlarged views are built on first use and kept by item number until _remove.
 * kakudaiFlg marks a zoom on show, and openFunction reports the end of the opening animation.
 */
#include "game/pop/ItemPop.h"

#include <exception>

#include "game/ButtonManager.h"
#include "game/Main.h"
#include "game/Tables.h"
#include "game/common/Pro.h"
#include "game/kakudaiItem/KakudaiBaseMC.h"
#include "game/lib/Tutility.h"
#include "game/mc/ItemMC.h"
#include "game/system/MyClickManager.h"
#include "game/system/SoundMaster.h"
#include "game/tamblet/core/Log.h"
#include "runtime/core/Log.h"
#include "runtime/display/Bitmap.h"
#include "runtime/display/TextField.h"
#include "runtime/library/Library.h"
#include "runtime/platform/Platform.h"

namespace zemdo {

namespace {

// Exact match against the stages whose items open an enlarged view; a tag outside the list never
// reaches kakudaiOpen.
bool isZoomStage(const std::string& tag) {
    for (const char* t : {"DAIHON", "LYRIC", "CINDERELLA", "SEXY", "STALKER", "IDOL", "SHOKAI"})
        if (tag == t) return true;
    return false;
}

void playSE(Main& main, const char* name) {
    main.soundMaster->playSE(name);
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
    stageTag = main._tables->getStageTag(main.pro->getStageSelectNo());
    zoomFlg = isZoomStage(stageTag);
    // The two extra stages react to a tap without zooming, so they need the tap area but not
    // zoomFlg.
    touchActionFlg = zoomFlg || stageTag == "GAP" || stageTag == "NUKEGAKE";
    main.buttonManager->addEventListenerDownUp(
        returnBtn, [this](rt::PointerEvent&) { onClose(); }, 0.9);
    main.buttonManager->addEventListenerDownUp(
        closeBtn, [this](rt::PointerEvent&) { onClose(); }, 0.9);
    main.buttonManager->addEventListenerDownUp(
        kakudaiBackBtn, [this](rt::PointerEvent&) { onKakudaiBack(); }, 0.9);
    itemGetMC->setVisible(false);
    closeBtn->setVisible(false);
    itemHitAreaMC->setVisible(false);
    Tutility::toEnabled(*kakudaiBackMC, false);
    if (touchActionFlg) {
        itemHitAreaMC->setVisible(true);
        main.myClickManager->addEventListener(itemHitAreaMC,
                                              [this](rt::PointerEvent&) { onItem(); });
        Tutility::toEnabled(*itemHitAreaMC, true);
    }
    init();
}

void ItemPop::init() {
    NEW_ITEMFLG_ARR.fill(0);
}

// Gives null both for a number out of range and for an item whose view has not been built, so
// callers have to test it.
std::shared_ptr<KakudaiBaseMC> ItemPop::kakudaiItem(int no) const {
    return validItemNo(no) ? KAKUDAI_ITEM_ARR[no] : nullptr;
}

bool ItemPop::popOpen(const std::string& _tag, int _no, const std::string& _timingStr,
                      std::function<void(const std::string&)> _function) {
    if (!validItemNo(_no)) {
        Log::logWarning("ItemPop", "popOpen() @ アイテム番号 " + std::to_string(_no) + " は 1〜" +
                                       std::to_string(ITEM_MAX) + " の外です。");
        return false;
    }
    // Only "open" is refused while the dialog is up; "get" and "change" may replace the item on
    // show.
    if (openFlg && _timingStr == "open") return false;
    const bool get = _timingStr == "get";
    if (get) playSE(main, "SE_ITEM_GET");
    // An item shown before, under whatever timing, is not announced again: popOpen("open") for
    // item 2 sets its mark, and a later "get" for item 2 returns false. The marks last until init
    // or _remove.
    if (get && NEW_ITEMFLG_ARR[_no] != 0) return false;
    NEW_ITEMFLG_ARR[_no] = 1;

    itemNo = _no;
    itemMC->setItemBmp(_tag, _no);
    // The tap area covers the picture, which stands centred on the picture clip's origin.
    const auto& bmp = itemMC->bitmap();
    // Without a picture the area shrinks to nothing. With one, the centred origin becomes a
    // top-left corner: a clip at x 320 and a picture 200 wide give x = 220.
    const double w = bmp ? bmp->width() : 0, h = bmp ? bmp->height() : 0;
    itemHitAreaMC->setWidth(w);
    itemHitAreaMC->setHeight(h);
    itemHitAreaMC->setX(itemAnimMC->x() + itemMC->x() - w / 2);
    itemHitAreaMC->setY(itemAnimMC->y() + itemMC->y() - h / 2);
    closeBtn->child<rt::TextField>("_itemNameTxt")
        ->setText(main._tables->getStageItemName(main.pro->getStageSelectNo(), _no));
    kakudaiStr = "kakudaiItem." + _tag + "_KAKUDAI_" + std::to_string(_no) + "_MC";

    if (get) {
        itemGetMC->setVisible(true);
        // Another item is enlarged at this moment, so its view is hidden and the tap action is run
        // for the new item, which opens that item's zoom.
        if (kakudaiFlg != 0) {
            allKakudaiHide();
            touchAction();
        }
    } else if (_timingStr == "change") {
        itemGetMC->setVisible(false);
        playSE(main, "SE_TAP");
        if (kakudaiFlg != 0) {
            allKakudaiHide();
            touchAction();
        }
        rt::trace("ItemPop change " + std::to_string(_no));
        return true;
    } else {
        itemGetMC->setVisible(false);
    }

    itemAnimMC->setVisible(false);
    closeBtn->setVisible(false);
    kakudaiBackBtn->setVisible(false);
    kakudaiBackMC->setVisible(false);
    openFunction = std::move(_function);

    const auto& view = KAKUDAI_ITEM_ARR[_no];
    // The view's own state, not kakudaiFlg, tells whether the item was left zoomed, because
    // allKakudaiHide clears the flag but does not touch that state.
    if (view && view->getOpenStat() > 0) {
        // Tells play_loop to go straight to STEP_END after the opening, since the item animation
        // would bring the plain picture up over the zoom.
        kakudaideOpenFlg = 1;
        openCommon();
        allKakudaiHide();
        view->changeVisible(true);
        // Back in the zoom as it was left: its zoom-back button and backdrop with it.
        kakudaiFlg = 1;
        kakudaiBackBtn->setVisible(true);
        kakudaiBackMC->setVisible(true);
        itemHitAreaMC->setVisible(false);
    } else {
        allKakudaiHide();
        if (!openFlg) {
            openCommon();
        } else {
            // The dialog is already up, so its opening is skipped and only the item animation
            // starts; play_loop carries on from STEP_ANIM.
            popAnimStat = STEP_ANIM;
            itemAnimMC->setVisible(true);
            itemAnimMC->gotoAndPlay("ANIM_START");
        }
        itemHitAreaMC->setVisible(true);
    }
    rt::trace("ItemPop " + _timingStr + " " + std::to_string(_no));
    return true;
}

bool ItemPop::play_loop() {
    if (!openFlg) return false;
    // The backdrop is visible only during a zoom, so a hidden view is not ticked. This comes
    // before the steps, so the view also runs while the dialog animates.
    if (kakudaiBackMC->visible())
        if (auto view = kakudaiItem(itemNo)) view->play_loop();
    // Cleared even on ticks that return early below, so a tap made during an animation is lost
    // rather than delayed.
    const int flg = buttonFlg;
    buttonFlg = 0;
    switch (popAnimStat) {
        case STEP_FADE_IN:
            if (currentFrameLabel() == "POP_ANIM_END") {
                if (kakudaideOpenFlg != 0) {
                    kakudaideOpenFlg = 0;
                    popAnimStat = STEP_END;
                } else {
                    popAnimStat = STEP_ANIM;
                    itemAnimMC->setVisible(true);
                    itemAnimMC->gotoAndPlay("ANIM_START");
                }
                if (openFunction) {
                    // Moved out and cleared before the call, so it runs once per opening and may
                    // itself call popOpen with a new function.
                    auto f = std::move(openFunction);
                    openFunction = nullptr;
                    f("item");
                }
            }
            return true;
        case STEP_ANIM:
            if (itemAnimMC->currentFrame() >= itemAnimMC->totalFrames()) {
                popAnimStat = STEP_END;
                // The close button and item name appear only after the item has finished animating
                // in.
                closeBtn->setVisible(true);
            }
            return true;
        case STEP_FADE_OUT:
            return true;
        default:
            break;
    }
    switch (flg) {
        case BTN_CLOSE:
            closeCommon();
            popCloseFlg = true;
            break;
        case BTN_ITEM:
            touchAction();
            break;
        case BTN_KAKUDAI_BACK:
            // Leaving by the back button tells the view its zoom is over. Closing the whole dialog
            // does not, which lets popOpen return to the zoom later.
            if (auto view = kakudaiItem(itemNo)) view->changeStat(false);
            allKakudaiHide();
            closeBtn->setVisible(true);
            itemAnimMC->setVisible(true);
            kakudaiBackBtn->setVisible(false);
            kakudaiBackMC->setVisible(false);
            itemHitAreaMC->setVisible(true);
            break;
        default:
            break;
    }
    return false;
}

// Does what a tap means on this stage: zoom stages open the enlarged view, while GAP and NUKEGAKE
// publish a pair of item numbers.
void ItemPop::touchAction() {
    if (zoomFlg) {
        kakudaiOpen();
        playSE(main, "SE_TAP");
    }
    const std::string& tag = itemMC->getStageTag();
    if (tag == "GAP" || tag == "NUKEGAKE") {
        playSE(main, tag == "GAP" ? "SE_MEKURU" : "SE_KEY_HOLDER");
        // The touched item goes into one field and its counterpart into the other: item 1 gives 1
        // and 2, item 2 gives 2 and 1.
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
    // A reference to the array slot, so a view built below is stored there and reused at the next
    // zoom.
    auto& view = KAKUDAI_ITEM_ARR[itemNo];
    if (!view && rt::Platform::available() && rt::Platform::current().library) {
        auto& library = *rt::Platform::current().library;
        if (library.classes().hasClass(kakudaiStr)) {
            try {
                view = std::dynamic_pointer_cast<KakudaiBaseMC>(library.instantiate(kakudaiStr));
            } catch (const std::exception& e) {
                Log::logWarning("ItemPop", "kakudaiOpen() @ " + kakudaiStr + ": " + e.what());
            }
        }
        if (view) {
            // Placed where the plain picture's clip stands, so that the enlarged view takes over
            // its position.
            view->setX(itemAnimMC->x());
            view->setY(itemAnimMC->y());
            dialogMC->addChild(view);
        }
    }
    // Reached with a view that is either new or kept; an absent class, a failed build or a wrong
    // type leaves it null and falls through to the plain picture.
    if (view) {
        kakudaiFlg = 1;
        view->changeStat(true);
        view->changeVisible(true);
        rt::trace("ItemPop zoom " + std::to_string(itemNo));
        return;
    }
    // No view for this item: the plain picture stays, and no open mark is left.
    Log::logInfo("ItemPop", "kakudaiOpen() @ 拡大クラス " + kakudaiStr + " はありません。");
    closeBtn->setVisible(true);
    itemAnimMC->setVisible(true);
    kakudaiBackBtn->setVisible(false);
    kakudaiBackMC->setVisible(false);
    itemHitAreaMC->setVisible(false);
}

// Item numbers start at 1, so the loop does too. Views are hidden but neither destroyed nor told
// that their zoom ended.
void ItemPop::allKakudaiHide() {
    for (int i = 1; i <= ITEM_MAX; ++i)
        if (KAKUDAI_ITEM_ARR[i]) KAKUDAI_ITEM_ARR[i]->changeVisible(false);
    kakudaiFlg = 0;
}

void ItemPop::_remove() {
    main.myClickManager->removeEventListener(itemHitAreaMC);
    main.buttonManager->removeEventListenerAll(returnBtn);
    main.buttonManager->removeEventListenerAll(closeBtn);
    main.buttonManager->removeEventListenerAll(kakudaiBackBtn);
    if (itemMC) itemMC->_remove();
    itemMC.reset();
    // Done while dialogMC is still held, because the views are its children and BasePop::_remove
    // releases it.
    for (auto& view : KAKUDAI_ITEM_ARR) {
        if (!view) continue;
        view->_remove();  // its own pointer registrations go with it
        if (dialogMC) dialogMC->removeChild(view);
        view.reset();
    }
    NEW_ITEMFLG_ARR.fill(0);
    openFunction = nullptr;
    returnBtn.reset();
    closeBtn.reset();
    itemGetMC.reset();
    itemAnimMC.reset();
    kakudaiBackBtn.reset();
    kakudaiBackMC.reset();
    itemHitAreaMC.reset();
    BasePop::_remove();
}

}  // namespace zemdo
