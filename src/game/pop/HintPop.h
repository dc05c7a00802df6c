#pragma once
// The play screen's hint dialog: two pages, the hint ("hint") and the answer ("anser"), each the
// stage's picture in a drag scroller. A page is locked until a rewarded video unlocks it for
// good; the answer can be unlocked only after the hint. It takes buttons from the moment it
// opens and keeps the page the player saw last across closing and reopening.

#include <memory>
#include <string>

#include "game/pop/BasePop.h"

namespace rt {
class Bitmap;
}

namespace zemdo {

class MyScroll;
class NoAdPop;

class HintPop : public BasePop {
public:
    static constexpr std::string_view SYMBOL = "pop.HintPop";
    static constexpr int BTN_HINT = 1;
    static constexpr int BTN_ANS = 2;
    static constexpr int BTN_CLOSE = 3;
    static constexpr int BTN_AD = 4;

    HintPop();
    ~HintPop() override;
    void popOpen(const std::string& _tag);
    void changeHintAns();
    // Called once per video with its result text.
    void rewardCallBack(const std::string& _resultStr);
    void play_loop();
    void _remove() override;

    // --- what tests and plays read
    const std::string& getPageTag() const { return pageTag; }
    const std::shared_ptr<NoAdPop>& getNoAdPop() const { return noAdPop; }

private:
    struct Page {
        std::shared_ptr<rt::Clip> root, container, mask, ball, bar;
        std::unique_ptr<MyScroll> scroll;
        std::shared_ptr<rt::Bitmap> picture;
        double defaultHeight = 0;
    };
    void bindPage(Page& page, const std::string& name);
    // Shows the page's picture, built on first use.
    void showPage(Page& page, const std::string& pictureName, bool answer);
    void onAdButton();
    int stageNo() const;

    std::string pageTag;
    Page hint, ans;
    std::shared_ptr<rt::Clip> hintBtn, anserBtn, adBtn, minaiBtn, bastuBtn, closeBtn, setumeiMC,
        containerMC;
    std::shared_ptr<NoAdPop> noAdPop;
};

}  // namespace zemdo
