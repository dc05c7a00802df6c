#pragma once
// The page slider of the select screens: holds the page clips side by side and slides from one
// to another, the new page coming in from the stage's width and slowing down as it arrives
// (int(|x| / ANIM_MOVE + ANIM_MOVE_OFSET) pixels a tick, 11 ticks from 640). The current page
// number changes when a slide starts, not when it ends.

#include <memory>
#include <vector>

#include "runtime/display/Clip.h"

namespace zemdo {

class SelectPageManager : public rt::Clip {
public:
    static constexpr int ANIM_STEP_END = 0;
    static constexpr int ANIM_STEP_NEXT = 1;
    static constexpr int ANIM_STEP_BACK = 2;
    static constexpr int ANIM_MOVE = 15;
    static constexpr int ANIM_MOVE_OFSET = 40;

    // Adds itself to the container. Build with make(): it must be owned before it is added.
    static std::shared_ptr<SelectPageManager> make(rt::Container& parentContainerMC, int pageMax);

    // Gives the page the next number, hides it and adds it as a child.
    void pushPage(const std::shared_ptr<rt::DisplayObject>& pageMC);
    // Shows one page at once, the number clamped to 1..PAGE_MAX.
    void setPage(int pageNo);
    // Refused while a slide runs, outside 1..PAGE_MAX and for the current page.
    bool changePage(int pageNo);
    void play_loop();
    bool getIsStat() const { return animStat != ANIM_STEP_END; }
    int getPageNo() const { return pageNo; }
    void _remove();

    explicit SelectPageManager(int pageMax);

private:
    rt::DisplayObject* page(int n) const;
    double stageWidth() const;

    rt::Container* parentContainerMC = nullptr;
    int oldPageNo = 0;
    int pageNo = 0;
    int PAGE_MAX;
    std::vector<std::shared_ptr<rt::DisplayObject>> PAGE_ARR;
    int pushNum = 0;
    int animStat = ANIM_STEP_END;
};

}  // namespace zemdo
