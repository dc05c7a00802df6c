#pragma once
// What the two select screens share: 11 pages of 4 stages in the page slider, the arrows and
// the row of page dots (tapped or swept), the start page, and the left, right and dot actions
// of the screen's tick. Each screen builds its own pages and acts on its own fourth button.
//
// Sections: codes · set-up · handlers · page actions · fields

#include <memory>
#include <vector>

#include "game/system/BaseScene.h"
#include "runtime/display/Clip.h"
#include "runtime/input/PointerEvent.h"

namespace zemdo {

class Main;
class SelectPageDotMC;
class SelectPageManager;

class SelectNaviScene : public BaseScene {
public:
    // --- codes latched by the handlers
    static constexpr int BTN_NONE = 0;
    static constexpr int BTN_LEFT = 1;
    static constexpr int BTN_RIGHT = 2;
    static constexpr int BTN_DOT = 3;
    static constexpr int DOT_OFSET_MAX = 50;

    ~SelectNaviScene() override;

    // The page of a last chosen stage L (1..43): ceil(L / 4).
    static int pageOfStage(int stage, int onePageMax = 4);
    // The dot under x in the dot area's space, before the range check.
    static int dotIndexAt(double x, int dotTopX, int dotOfset);

    int getDotTouchIdx() const { return dotTouchIdx; }
    int getDotOfset() const { return DOT_OFSET; }
    const std::shared_ptr<SelectPageManager>& getSelectPageManager() const {
        return selectPageManager;
    }

protected:
    explicit SelectNaviScene(std::string_view symbol);

    // --- set-up, inside _start
    void setupArrows();
    // Dot area, pages and slider; `makePage(n)` builds page n.
    void setupPages(const std::function<std::shared_ptr<rt::Clip>(int)>& makePage);
    // Start page, arrows and dots, dot layout.
    void setupStartPage();

    // --- handlers
    void onLeft() { buttonFlg = BTN_LEFT; }
    void onRight() { buttonFlg = BTN_RIGHT; }
    void onDotDown(rt::PointerEvent& e);
    void onDotMove(rt::PointerEvent& e);
    void onDotUp(rt::PointerEvent& e);
    void setDot(rt::PointerEvent& e);
    void buttonVisibleCheck();
    // A screen's own part of buttonVisibleCheck, run after the arrows are hidden.
    virtual void buttonVisibleExtra() {}

    // --- page actions of the tick; true when the code was one of the three
    bool pageAction(int btn);

    // --- teardown parts
    void removeNaviListeners();
    void deleteNavi();

    // --- fields
    Main& main;
    int saHeight = 0;
    std::shared_ptr<rt::Clip> leftBtn, rightBtn, dotAreaDummy, container;
    int PAGE_MAX = 11;
    std::shared_ptr<SelectPageManager> selectPageManager;
    std::vector<std::shared_ptr<rt::Clip>> selectPageArr;
    std::vector<std::shared_ptr<SelectPageDotMC>> selectPageDotArr;
    int DOT_OFSET = 0;
    int DOT_TOP_X = 0;
    bool dotTouchFlg = false;
    int dotTouchIdx = 0;
    int buttonFlg = BTN_NONE;
    bool started = false;

private:
    void layoutDots();
    int startPageNo();
};

}  // namespace zemdo
