#pragma once
// The scroll bar of a MyScroll: a knob that follows the scroll position, a track that takes
// drags through the pointer registry (polled once a tick), optional up and down buttons.
// A zero range reads as percent 0.

#include <memory>

namespace rt {
class Clip;
}

namespace zemdo {

class MyClickManager;
class MyScroll;

class DepthManager {
public:
    DepthManager(MyScroll& monitor, std::shared_ptr<rt::Clip> depthBar,
                 std::shared_ptr<rt::Clip> depthEventArea, std::shared_ptr<MyClickManager> clicks);
    ~DepthManager();
    DepthManager(const DepthManager&) = delete;
    DepthManager& operator=(const DepthManager&) = delete;

    void addUpDownBtn(std::shared_ptr<rt::Clip> ue_btn, std::shared_ptr<rt::Clip> shita_btn);
    // Moves the knob unless the percent is the one shown.
    void synchroDepth(double percents);
    void _remove();

private:
    void _barMove(double stageX, double stageY);
    void step(double by);

    std::shared_ptr<rt::Clip> myBar;
    std::shared_ptr<rt::Clip> depthEventArea;
    MyScroll* myMonitor;
    std::shared_ptr<MyClickManager> clicks_;
    double MIN_Y = 0, MAX_Y = 0, DISTANCE = 0;
    std::shared_ptr<rt::Clip> myUEbtn, mySHITAbtn;
    double memento = 0;
};

}  // namespace zemdo
