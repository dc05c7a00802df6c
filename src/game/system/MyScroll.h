#pragma once
// Scrolls a content clip vertically inside its mask by dragging: a drag starts past 10 px, the
// content follows the finger, keeps going with inertia (0.92 of its speed a tick) after release,
// is pulled back when released past an end, and child clips outside the window are hidden.
// Optional scroll bar (DepthManager). Its own pointer handlers act at once; the owner calls
// checkMySize after changing the content and play_loop once per tick.
//
// Position as a percent of the range: 1 puts the top of the content at the top of the window,
// 0 its bottom at the bottom; a zero range reads as 0.
//
// Sections: construction · measuring and position · per tick · scroll bar · teardown ·
//           pointer handlers

#include <memory>
#include <optional>
#include <vector>

#include "runtime/input/PointerEvent.h"

namespace rt {
class Clip;
class DisplayObject;
class Stage;
}  // namespace rt

namespace zemdo {

class DepthManager;
class DummyShape;
class MyClickManager;

class MyScroll {
public:
    // --- construction: `clicks` serves the scroll bar only
    explicit MyScroll(std::shared_ptr<rt::Clip> target,
                      std::shared_ptr<MyClickManager> clicks = nullptr);
    ~MyScroll();
    MyScroll(const MyScroll&) = delete;
    MyScroll& operator=(const MyScroll&) = delete;

    // --- measuring and position
    void checkMySize();
    // Not clamped.
    void OrderDepth(double percents);
    // Clamped to [0, 1].
    double getNowPercent() const;
    void _start() { startFlg = true; }
    void _stop() { startFlg = false; }
    bool isMoving() const;

    // --- per tick
    void play_loop();

    // --- scroll bar
    void toUseDepthMeter(std::shared_ptr<rt::Clip> sign, std::shared_ptr<rt::Clip> depthEventArea,
                         std::shared_ptr<rt::Clip> depthUe = nullptr,
                         std::shared_ptr<rt::Clip> depthShita = nullptr);
    void toEjectDepthMeter();
    // Feeds a further object's pointer events into the same handlers (once per object).
    void addRegistHandler(const std::shared_ptr<rt::DisplayObject>& obj);

    // --- teardown
    void _remove();

    bool startFlg = false;
    double MIN_HIT_SIZE = 0;
    bool isMinimum = false;
    double minY() const { return MIN_Y; }
    double maxY() const { return MAX_Y; }
    int pressState() const { return mouseDownFlg; }

private:
    void listen(rt::DisplayObject& obj, bool move);
    void attachToScreen();
    void unlisten(rt::DisplayObject& obj);
    double percentOf(double y) const;

    // --- pointer handlers
    void _tapDown(const rt::PointerEvent& e);
    void _move(const rt::PointerEvent& e);
    void _noTouch() { mouseDownFlg = 0; }
    void _mouseLeave() { mouseDownFlg = 0; }
    void _visibleCheck();

    std::shared_ptr<rt::Clip> TargetContainer;
    std::shared_ptr<MyClickManager> clicks_;
    std::shared_ptr<DummyShape> tgHitArea;
    double MIN_Y = 0, MAX_Y = 0, DISTANCE = 0;
    std::optional<double> VIEW_AREA_MIN_Y, VIEW_AREA_MAX_Y;
    int mouseDownFlg = 0;
    double click_Y = 0, def_click_Y = 0;
    double movementY = 0;
    double loopMovementY = 0;
    int zeroFlg = 0;
    double TargetMementoY = 0;
    std::vector<std::weak_ptr<rt::Clip>> containsMcs;
    std::vector<std::weak_ptr<rt::DisplayObject>> handlers;
    std::weak_ptr<rt::DisplayObject> screen_;
    std::weak_ptr<rt::Stage> stage_;
    std::unique_ptr<DepthManager> depth_;
};

}  // namespace zemdo
