#pragma once
// The stage select screen: 43 television sets, four to a page over 11 pages. Before it takes
// any tap it plays the effects due on the page shown (clear effects first, then switch-on
// effects); it offers the rating dialog once per visit when due, opens the play screen on a
// playable stage and the after-story select on its button. Handlers only latch; the tick acts.

#include <memory>

#include "game/SelectNaviScene.h"
#include "game/system/SceneClass.h"

namespace zemdo {

class ReviewPop;
class SelectPageMC;
class UpdatePop;

class SelectScene : public SelectNaviScene {
public:
    static constexpr std::string_view SYMBOL = "SelectScene";
    static constexpr int BTN_AFTER = 4;

    SelectScene();
    ~SelectScene() override;
    static const SceneClass& cls();

    void _start() override;
    void play_loop() override;
    void _remove() override;
    void _delete() override;
    void _taiki() override;

    int getSceneStat() const { return sceneStat; }
    std::shared_ptr<SelectPageMC> page(int n) const;

    // Steps.
    static constexpr int STEP_END = 0;
    static constexpr int STEP_TAIKI = 1;
    static constexpr int STEP_KAIHO = 2;
    static constexpr int STEP_CLEAR = 3;

private:
    void onAfter() { buttonFlg = BTN_AFTER; }
    void onTouchStageBtn(rt::PointerEvent& e);
    void onKaiho();
    void buttonVisibleExtra() override;
    void openReviewPop();
    void openUpdatePop();  // offered, though nothing in this screen calls it

    int touchStageFlg = 0;
    int sceneStat = STEP_TAIKI;
    std::shared_ptr<rt::Clip> titleMC, afterBtn, kaihoBtn, obiMC;
    std::shared_ptr<ReviewPop> reviewPop;
    std::shared_ptr<UpdatePop> updatePop;
};

}  // namespace zemdo
