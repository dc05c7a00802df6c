#pragma once
// A puzzle box for tests, on the box base: view 1 holds two counter keys (_btn1, _btn2 stepping
// _output1, _output2 through 0..3; answer 2, 1) and a drop target (_target) that takes item 1;
// the box is solved when both keys show the answer and the item sits in the target. View 2 holds
// a pick-up (_pickBtn) that hands out item 2 once. Built under whatever class name a test
// registers it (TestStageContent.h).

#include <array>
#include <memory>

#include "game/hako/HAKO_BASE.h"

namespace zemdo::test {

class TestHako : public HAKO_BASE {
public:
    static constexpr const char* SYMBOL = "test.HAKO_TEST";
    static constexpr int KEY_MAX = 2;
    static constexpr int VALUE_MAX = 4;
    static constexpr std::array<int, KEY_MAX> ANSWER{2, 1};
    static constexpr int TARGET_ITEM = 1;
    static constexpr int PICK_ITEM = 2;

    TestHako();
    void restartStep(bool _isHierarchy = true) override;
    bool check() override;
    bool hitTestMC(SwipeItemMC& mc) override;
    // The drop of item `no` whose drop point is the dragged object's position (stage space).
    bool dropItem(int no, const rt::DisplayObject& dragged);
    void _remove() override;

    int value(int key) const { return values[key]; }
    bool itemSet() const { return itemSetFlg; }
    int pauses = 0;  // calls of pause()
    void pause() override { ++pauses; }

private:
    void onKey(rt::PointerEvent& e);
    void onPick(rt::PointerEvent& e);
    void showValues();
    // The drop point (the dragged item's position) lies on the target.
    bool onTarget(const rt::DisplayObject& dragged) const;
    void completeInput();

    std::array<std::shared_ptr<rt::Clip>, KEY_MAX> outputs, btns;
    std::shared_ptr<rt::Clip> target, pickBtn;
    std::array<int, KEY_MAX> values{};
    bool itemSetFlg = false;
    bool pickedFlg = false;
};

}  // namespace zemdo::test
