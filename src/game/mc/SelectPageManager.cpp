/*
 * Keeps pages in numbered slots and animates the change between two of them. Pages are pushed
 * first; setPage then shows one directly, while changePage places the new page one stage width to
 * the side and leaves play_loop to move both until the new one reaches x 0. animStat tells whether
 * a slide is running and in which direction.
 */
#include "game/mc/SelectPageManager.h"

#include <cmath>

#include "game/Main.h"
#include "runtime/core/Log.h"

namespace zemdo {

SelectPageManager::SelectPageManager(int pageMax)
    : PAGE_MAX(pageMax), PAGE_ARR(static_cast<std::size_t>(pageMax > 0 ? pageMax : 0) + 1) {}

std::shared_ptr<SelectPageManager> SelectPageManager::make(rt::Container& parentContainerMC,
                                                           int pageMax) {
    auto m = std::make_shared<SelectPageManager>(pageMax);
    m->setName("SelectPageManager");
    m->parentContainerMC = &parentContainerMC;
    parentContainerMC.addChild(m);
    return m;
}

rt::DisplayObject* SelectPageManager::page(int n) const {
    // Numbers outside the array, and slots no page was pushed to, both give null, so callers test
    // the result.
    if (n < 1 || n >= static_cast<int>(PAGE_ARR.size())) return nullptr;
    return PAGE_ARR[static_cast<std::size_t>(n)].get();
}

double SelectPageManager::stageWidth() const {
    // The design width under the app's fit mode.
    return Main::stageWidth;
}

void SelectPageManager::pushPage(const std::shared_ptr<rt::DisplayObject>& pageMC) {
    // Null pages use up no number, and pages beyond PAGE_MAX are dropped.
    if (!pageMC || pushNum >= PAGE_MAX) return;
    ++pushNum;
    PAGE_ARR[static_cast<std::size_t>(pushNum)] = pageMC;
    pageMC->setVisible(false);
    addChild(pageMC);
}

void SelectPageManager::setPage(int n) {
    pageNo = n < 1 ? 1 : (n > PAGE_MAX ? PAGE_MAX : n);
    for (const auto& p : PAGE_ARR)
        if (p) p->setVisible(false);
    if (auto* p = page(pageNo)) {
        p->setVisible(true);
        p->setX(0);
    }
}

bool SelectPageManager::changePage(int n) {
    if (animStat != ANIM_STEP_END || n < 1 || n > PAGE_MAX || n == pageNo) return false;
    // Has to be saved before setPage overwrites pageNo and hides every page.
    oldPageNo = pageNo;
    pageNo = n;
    setPage(n);
    auto* now = page(pageNo);
    auto* old = page(oldPageNo);
    // setPage has just hidden the old page, but it must stay visible while it slides out.
    if (old) old->setVisible(true);
    const double s = stageWidth();
    animStat = n > oldPageNo ? ANIM_STEP_NEXT : ANIM_STEP_BACK;
    if (now) now->setX(animStat == ANIM_STEP_NEXT ? s : -s);
    if (old) old->setX(0);
    return true;
}

void SelectPageManager::play_loop() {
    if (animStat == ANIM_STEP_END) return;
    auto* now = page(pageNo);
    auto* old = page(oldPageNo);
    // With no page in the target slot there is no position to follow, so the slide ends at once.
    if (!now) {
        animStat = ANIM_STEP_END;
        return;
    }
    // From 640 the first step is floor(42.67 + 40) = 82, leaving 558, and the next is floor(37.2 +
    // 40) = 77. The added 40 keeps the step from shrinking towards zero near the end.
    const double step = std::floor(std::abs(now->x()) / ANIM_MOVE + ANIM_MOVE_OFSET);
    const bool next = animStat == ANIM_STEP_NEXT;
    const double dx = next ? -step : step;
    now->setX(now->x() + dx);
    // The same shift for both pages keeps them one stage width apart.
    if (old) old->setX(old->x() + dx);
    // The last step usually overshoots, for example from 26 by 41 to -15, so crossing 0 counts as
    // arrival and x is set to exactly 0.
    if (next ? now->x() <= 0 : now->x() >= 0) {
        now->setX(0);
        if (old) old->setVisible(false);
        animStat = ANIM_STEP_END;
        rt::trace("SelectPageManager page " + std::to_string(pageNo) + " in place");
    }
}

void SelectPageManager::_remove() {
    for (auto& p : PAGE_ARR) p.reset();
    PAGE_ARR.clear();
    if (parentContainerMC) parentContainerMC->removeChild(this);
    parentContainerMC = nullptr;
    removeChildren();
}

}  // namespace zemdo
