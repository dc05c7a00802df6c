#pragma once
// The rating request in three panels: 1 asks whether the game is liked, 2 asks for a rating in
// the store, 3 thanks and only closes. "reviewFlg" becomes 100 as soon as panel 3 shows.

#include <memory>

#include "game/pop/BasePop.h"

namespace zemdo {

class ReviewPop : public BasePop {
public:
    static constexpr std::string_view SYMBOL = "pop.ReviewPop";
    static constexpr int BTN_YES = 1;
    static constexpr int BTN_NO = 2;
    // Where the no button stands alone on panel 3.
    static constexpr double NO_BTN_LAST_Y = 566;

    ReviewPop();
    void popOpen() { openCommon(); }
    // False while closed, true while open.
    bool play_loop();
    void _remove() override;

    int getReviewStat() const { return reviewStat; }

private:
    void toLastPanel();

    int reviewStat = 1;
    std::shared_ptr<rt::Clip> txtMC, yesBtn, noBtn;
};

}  // namespace zemdo
