/*
 * Maps a scroll percent to a knob position and back: 0 is the bottom of the track, 1 the top.
 * Drags and button taps order a depth from the monitor, and synchroDepth sets the knob from a
 * percent. The monitor is a bare pointer, so it must outlive this object or _remove must run
 * first.
 */
#include "game/system/DepthManager.h"

#include <algorithm>
#include <stdexcept>

#include "game/system/MyClickManager.h"
#include "game/system/MyScroll.h"
#include "runtime/display/Clip.h"

namespace zemdo {

DepthManager::DepthManager(MyScroll& monitor, std::shared_ptr<rt::Clip> depthBar,
                           std::shared_ptr<rt::Clip> area, std::shared_ptr<MyClickManager> clicks)
    : myBar(std::move(depthBar)),
      depthEventArea(std::move(area)),
      myMonitor(&monitor),
      clicks_(std::move(clicks)) {
    if (!myBar || !depthEventArea || !clicks_)
        throw std::invalid_argument("DepthManager needs a knob, a track and the click manager");
    // The knob's centre stays half its height inside the track: a track from 100 to 500 and a knob
    // of 40 give MIN_Y 120, MAX_Y 480 and DISTANCE 360.
    const rt::Rect track = depthEventArea->getBounds(depthEventArea->parent());
    const double knob = myBar->height();
    MIN_Y = track.top() + knob / 2;
    MAX_Y = track.bottom() - knob / 2;
    DISTANCE = MAX_Y - MIN_Y;
    // The knob ignores the pointer, so a touch on it reaches the track.
    myBar->setMouseEnabled(false);
    myBar->setMouseChildren(false);
    clicks_->addEventListenerMove(
        depthEventArea, [this](rt::PointerEvent& e) { _barMove(e.stageX(), e.stageY()); });
}

DepthManager::~DepthManager() {
    _remove();
}

void DepthManager::addUpDownBtn(std::shared_ptr<rt::Clip> ue_btn,
                                std::shared_ptr<rt::Clip> shita_btn) {
    myUEbtn = std::move(ue_btn);
    mySHITAbtn = std::move(shita_btn);
    if (!clicks_) return;
    clicks_->addEventListener(myUEbtn, [this](rt::PointerEvent&) { step(0.05); });
    clicks_->addEventListener(mySHITAbtn, [this](rt::PointerEvent&) { step(-0.05); });
    clicks_->setDownMeido(myUEbtn, 0);
    clicks_->setDownMeido(mySHITAbtn, 0);
}

void DepthManager::step(double by) {
    if (myMonitor) myMonitor->OrderDepth(std::clamp(myMonitor->getNowPercent() + by, 0.0, 1.0));
}

void DepthManager::synchroDepth(double percents) {
    if (!myBar || percents == memento) return;
    memento = percents;
    // With the range 120 to 480, percent 0.25 gives 480 - 90 = 390.
    myBar->setY(std::clamp(MAX_Y - DISTANCE * percents, MIN_Y, MAX_Y));
}

void DepthManager::_barMove(double stageX, double stageY) {
    if (!myBar || !myMonitor) return;
    const rt::Point p = myBar->parent() ? myBar->parent()->globalToLocal({stageX, stageY})
                                        : rt::Point{stageX, stageY};
    const double y = std::clamp(p.y, MIN_Y, MAX_Y);
    myBar->setY(y);
    // The inverse of synchroDepth: y 390 gives 90 / 360 = 0.25. A zero range would divide by zero.
    myMonitor->OrderDepth(DISTANCE == 0 ? 0 : (MAX_Y - y) / DISTANCE);
}

// Clears every pointer, so the destructor's second call does nothing.
void DepthManager::_remove() {
    if (clicks_) {
        if (myUEbtn) clicks_->removeEventListener(myUEbtn);
        if (mySHITAbtn) clicks_->removeEventListener(mySHITAbtn);
        if (depthEventArea) clicks_->removeEventListener(depthEventArea);
    }
    myUEbtn.reset();
    mySHITAbtn.reset();
    depthEventArea.reset();
    myBar.reset();
    myMonitor = nullptr;
    clicks_.reset();
}

}  // namespace zemdo
