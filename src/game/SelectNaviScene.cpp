/*
 * Turns arrow taps and dot sweeps into page changes in two stages: the handlers latch a code in
 * buttonFlg, and the screen's tick hands it to pageAction(), which asks the slider to move.
 * setupArrows() and setupPages() must both run before setupStartPage(), which uses the arrows, the
 * dots and the slider. Pages and dots count from 1, so slot 0 of both arrays stays null.
 * dotTouchIdx links the stages: a touch moves it ahead of the page, and buttonVisibleCheck()
 * brings it back to the page the slider reports.
 */
#include "game/SelectNaviScene.h"

#include <cmath>
#include <functional>

#include "game/Main.h"
#include "game/common/Pro.h"
#include "game/mc/SelectPageDotMC.h"
#include "game/mc/SelectPageManager.h"
#include "game/system/MyClickManager.h"
#include "game/system/MySqlLite.h"
#include "game/system/SoundMaster.h"
#include "game/system/StoredNumber.h"
#include "game/tamblet/core/Log.h"
#include "runtime/core/Log.h"

namespace zemdo {

SelectNaviScene::SelectNaviScene(std::string_view symbol)
    : BaseScene(symbol), main(Main::instance()) {
    saHeight = -main.pro->getStdY();
    // Division rounded up: 43 stages at 4 a page give (43 + 3) / 4 = 11 pages, the last holding
    // three.
    PAGE_MAX = (main.pro->STAGE_MAX + main.pro->ONE_PAGE_MAX - 1) / main.pro->ONE_PAGE_MAX;
}

SelectNaviScene::~SelectNaviScene() = default;

int SelectNaviScene::pageOfStage(int stage, int onePageMax) {
    int page = stage / onePageMax + 1;
    // A stage that fills its page would land one too far: 4 / 4 + 1 is 2, taken back to 1, while 5
    // gives 2 and stays. Stage 0 yields page 0.
    if (stage % onePageMax == 0) --page;
    return page;
}

int SelectNaviScene::dotIndexAt(double x, int dotTopX, int dotOfset) {
    // Before layoutDots() has run the spacing is 0; returning 0 avoids the division, and setDot()
    // ignores that index.
    if (dotOfset <= 0) return 0;
    const int X = static_cast<int>(x);
    // The 1 makes the index count from 1 and the 0.5 rounds to the nearest dot. With the first dot
    // at -250 and a spacing of 50, x = -230 gives 1.9, so dot 1, and x = -220 gives 2.1, so dot 2.
    return static_cast<int>(std::floor(static_cast<double>(X - dotTopX) / dotOfset + 1.5));
}

void SelectNaviScene::setupArrows() {
    leftBtn = child("_leftBtn");
    rightBtn = child("_rightBtn");
    MyClickManager& clicks = *main.myClickManager;
    clicks.addEventListener(leftBtn, [this](rt::PointerEvent&) { onLeft(); });
    clicks.addEventListener(rightBtn, [this](rt::PointerEvent&) { onRight(); });
    leftBtn->setY(leftBtn->y() + saHeight);
    rightBtn->setY(rightBtn->y() + saHeight);
}

void SelectNaviScene::setupPages(const std::function<std::shared_ptr<rt::Clip>(int)>& makePage) {
    dotAreaDummy = child("_dotAreaDummy");
    dotAreaDummy->setY(dotAreaDummy->y() + saHeight);
    // The area itself must receive the touch, not a dot in it, since setDot() works out the dot
    // from the position.
    dotAreaDummy->setMouseChildren(false);
    dotTouchIdx = 0;
    MyClickManager& clicks = *main.myClickManager;
    clicks.addEventListenerDownUp(
        dotAreaDummy, [this](rt::PointerEvent& e) { onDotDown(e); },
        [this](rt::PointerEvent& e) { onDotUp(e); });
    clicks.addEventListenerMove(dotAreaDummy, [this](rt::PointerEvent& e) { onDotMove(e); });
    // Leaving the area shares the release handler, so a finger that slides off still latches
    // BTN_DOT for the dot it last reached.
    clicks.addEventListenerOut(dotAreaDummy, [this](rt::PointerEvent& e) { onDotUp(e); });
    const int onePage = main.pro->ONE_PAGE_MAX;
    selectPageArr.assign(static_cast<std::size_t>(PAGE_MAX) + 1, nullptr);
    selectPageDotArr.assign(static_cast<std::size_t>(PAGE_MAX) + 1, nullptr);
    for (int n = 1; n <= PAGE_MAX; ++n) {
        selectPageArr[static_cast<std::size_t>(n)] = makePage(n);
        auto dot = std::make_shared<SelectPageDotMC>(n, onePage);
        dot->setName("SelectPageDotMC" + std::to_string(n));
        dot->setX(0);
        dotAreaDummy->addChild(dot);
        selectPageDotArr[static_cast<std::size_t>(n)] = dot;
    }
    container = child("_container");
    container->removeChildren();
    selectPageManager = SelectPageManager::make(*container, PAGE_MAX);
    for (int n = 1; n <= PAGE_MAX; ++n)
        selectPageManager->pushPage(selectPageArr[static_cast<std::size_t>(n)]);
}

// A remembered page wins over the last chosen stage. The raw stored number is read only to log a
// warning; the page itself comes from getLastStageNo().
int SelectNaviScene::startPageNo() {
    Pro& pro = *main.pro;
    if (pro.selectLastPageNo > 0) {
        if (pro.selectLastPageNo > PAGE_MAX)
            Log::logWarning(symbol(), "_start() @ ページ番号 " +
                                          std::to_string(pro.selectLastPageNo) + " は範囲外です。");
        return pro.selectLastPageNo;  // the slider clamps it
    }
    const int stored = StoredNumber::toInt("lastStageNo", main.so->data.get("lastStageNo"));
    if (stored < 0 || stored > pro.STAGE_MAX)
        Log::logWarning(symbol(), "_start() @ 最後のステージ " + std::to_string(stored) +
                                      " は範囲外です。範囲内に収めます。");
    return pageOfStage(pro.getLastStageNo(), pro.ONE_PAGE_MAX);
}

void SelectNaviScene::setupStartPage() {
    // The page must be set first, because buttonVisibleCheck() picks arrows and the lit dot from
    // it.
    selectPageManager->setPage(startPageNo());
    buttonVisibleCheck();
    layoutDots();
}

void SelectNaviScene::layoutDots() {
    const double W = dotAreaDummy->width();
    // Dots are centred on the area's origin. A width of 480 with 11 pages gives a spacing of 480 /
    // 12 = 40 and a first dot at -(40 * 10) / 2 = -200, so dot 11 sits at 200.
    DOT_OFSET = static_cast<int>(W / (PAGE_MAX + 1));
    if (DOT_OFSET > DOT_OFSET_MAX) DOT_OFSET = DOT_OFSET_MAX;
    DOT_TOP_X = -(DOT_OFSET * (PAGE_MAX - 1)) / 2;
    for (int n = 1; n <= PAGE_MAX; ++n)
        if (auto& d = selectPageDotArr[static_cast<std::size_t>(n)])
            d->setX(DOT_TOP_X + (n - 1) * DOT_OFSET);
}

void SelectNaviScene::buttonVisibleCheck() {
    if (!selectPageManager) return;
    leftBtn->setVisible(false);
    rightBtn->setVisible(false);
    buttonVisibleExtra();
    // With a single page both arrows stay hidden and no dot is lit.
    if (PAGE_MAX == 1) return;
    const int page = selectPageManager->getPageNo();
    if (page == 1) {
        rightBtn->setVisible(true);
    } else if (page == PAGE_MAX) {
        leftBtn->setVisible(true);
    } else {
        leftBtn->setVisible(true);
        rightBtn->setVisible(true);
    }
    for (int n = 1; n <= PAGE_MAX; ++n)
        if (auto& d = selectPageDotArr[static_cast<std::size_t>(n)]) d->setOff();
    if (page >= 1 && page <= PAGE_MAX) selectPageDotArr[static_cast<std::size_t>(page)]->setOn();
    dotTouchIdx = page;
}

void SelectNaviScene::setDot(rt::PointerEvent& e) {
    if (!dotAreaDummy || selectPageDotArr.empty()) return;
    // Dot positions are in the area's own space, so the stage position has to be converted before
    // it is compared.
    const rt::Point local = dotAreaDummy->globalToLocal({e.stageX(), e.stageY()});
    const int idx = dotIndexAt(local.x, DOT_TOP_X, DOT_OFSET);
    // Skipping the dot already lit keeps a sweep from repeating the tap sound on every move event.
    if (idx < 1 || idx > PAGE_MAX || idx == dotTouchIdx) return;
    if (dotTouchIdx >= 1 && dotTouchIdx <= PAGE_MAX)
        selectPageDotArr[static_cast<std::size_t>(dotTouchIdx)]->setOff();
    selectPageDotArr[static_cast<std::size_t>(idx)]->setOn();
    dotTouchIdx = idx;
    main.soundMaster->playSE("SE_TAP");
}

void SelectNaviScene::onDotDown(rt::PointerEvent& e) {
    dotTouchFlg = true;
    setDot(e);
}

void SelectNaviScene::onDotMove(rt::PointerEvent& e) {
    if (dotTouchFlg) setDot(e);
}

void SelectNaviScene::onDotUp(rt::PointerEvent& e) {
    if (!dotTouchFlg) return;
    setDot(e);
    // The page does not move here; pageAction() reads dotTouchIdx at the next tick.
    buttonFlg = BTN_DOT;
}

// True means the code was one of the three, even when the slider refused the change, so a caller
// must not take it as proof of a move.
bool SelectNaviScene::pageAction(int btn) {
    if (!selectPageManager) return false;
    const int page = selectPageManager->getPageNo();
    switch (btn) {
        case BTN_LEFT:
        case BTN_RIGHT:
            if (selectPageManager->changePage(btn == BTN_LEFT ? page - 1 : page + 1)) {
                rt::trace(symbol() + " slide to " + std::to_string(selectPageManager->getPageNo()));
                buttonVisibleCheck();
                main.soundMaster->playSE("SE_TAP");
            } else {
                rt::trace(symbol() + " arrow refused on page " + std::to_string(page));
            }
            return true;
        case BTN_DOT:
            if (selectPageManager->changePage(dotTouchIdx))
                rt::trace(symbol() + " slide to " + std::to_string(dotTouchIdx));
            // Runs after a refusal too, which puts the lit dot back on the page actually shown.
            buttonVisibleCheck();
            return true;
        default:
            return false;
    }
}

void SelectNaviScene::removeNaviListeners() {
    if (leftBtn) main.myClickManager->removeEventListener(leftBtn);
    if (rightBtn) main.myClickManager->removeEventListener(rightBtn);
}

// Needs removeNaviListeners() first, as that works through the arrow handles reset here. Once the
// slider is gone, pageAction() and buttonVisibleCheck() return at once. The pages in selectPageArr
// are left to the screen.
void SelectNaviScene::deleteNavi() {
    if (selectPageManager) selectPageManager->_remove();
    selectPageManager.reset();
    leftBtn.reset();
    rightBtn.reset();
    for (auto& d : selectPageDotArr)
        if (d && dotAreaDummy) dotAreaDummy->removeChild(d);
    selectPageDotArr.clear();
    dotAreaDummy.reset();
    container.reset();
}

}  // namespace zemdo
