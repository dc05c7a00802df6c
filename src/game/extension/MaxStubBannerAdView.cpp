/*
 * Draws a fixed outer area and moves only the inner banner within it, so a change of look never
 * alters the space the ad occupies. Both the timer and a tap end in applyLook, which keeps the
 * current index and lays the inner banner out from it. The owner starts the refresh when it shows
 * the banner and stops it on hiding; dispose has to come last, as it gives up the timer and the
 * tap listener.
 */
#include "game/extension/MaxStubBannerAdView.h"

#include <cmath>

#include "runtime/core/EventLoop.h"
#include "runtime/core/Log.h"
#include "runtime/core/Random.h"
#include "runtime/display/Shape.h"
#include "runtime/display/TextField.h"

namespace zemdo {

namespace {

std::shared_ptr<rt::TextField> line(const std::string& text, double width, double y, int size,
                                    const std::string& font) {
    auto field = std::make_shared<rt::TextField>();
    rt::TextFormat format;
    format.font = font;
    format.size = size;
    format.color = 0xFFFFFF;
    format.align = rt::TextAlign::Center;
    field->setDefaultTextFormat(format);
    field->setWidth(width);
    field->setHeight(size * 1.4);
    field->setY(y);
    field->setMouseEnabled(false);
    field->setText(text);
    return field;
}

}  // namespace

std::shared_ptr<MaxStubBannerAdView> MaxStubBannerAdView::create(const std::string& name,
                                                                 const std::string& adUnitId,
                                                                 double scale,
                                                                 const std::string& font,
                                                                 int autoRefreshIntervalSec) {
    auto view = std::make_shared<MaxStubBannerAdView>();
    view->setName("MaxExtension_320x50");
    // At scale 2 the banner is 640 by 100, and every look is computed from these two numbers.
    view->adWidth = static_cast<int>(BANNER_WIDTH * scale);
    view->adHeight = static_cast<int>(BANNER_HEIGHT * scale);
    view->refreshSec = autoRefreshIntervalSec;
    auto area = std::make_shared<rt::Shape>();
    area->graphics().beginFill(0x000000, 0.5);
    area->graphics().drawRect(0, 0, view->adWidth, view->adHeight);
    area->graphics().endFill();
    view->addChild(area);

    view->inner = std::make_shared<rt::Container>();
    auto face = std::make_shared<rt::Shape>();
    face->graphics().beginFill(0x2E6BD1);
    face->graphics().drawRect(0, 0, view->adWidth, view->adHeight);
    face->graphics().endFill();
    view->inner->addChild(face);
    view->titleText =
        name + " (" + std::to_string(view->adWidth) + "x" + std::to_string(view->adHeight) + ")";
    view->adUnitIdText = "AdUnitId: " + adUnitId;
    // At height 100 the title starts at 12 and is 30.8 high, ending at 42.8, clear of the id line
    // that starts at 55.
    view->inner->addChild(line(view->titleText, view->adWidth, view->adHeight * 0.12, 22, font));
    view->inner->addChild(line(view->adUnitIdText, view->adWidth, view->adHeight * 0.55, 18, font));
    view->addChild(view->inner);
    // The view owns inner and the timer, and both hold these callbacks. A shared pointer in them
    // would form a cycle and keep the view alive for good.
    std::weak_ptr<MaxStubBannerAdView> weak = view;
    view->inner->addEventListener(rt::PointerEventType::Release, view.get(), [weak](auto&) {
        auto self = weak.lock();
        if (!self) return;
        self->stopAutoRefresh();
        // Steps 0, 1, 2 and back to 0. The refresh stays off afterwards, so the chosen look
        // remains until the next tap or start.
        self->applyLook((self->look + 1) % 3);
    });
    // Without an event loop there is no timer; starting and stopping then do nothing, and only
    // taps change the look.
    if (auto* loop = rt::EventLoop::current()) {
        view->timer = std::make_unique<rt::Timer>(*loop, view->refreshSec * 1000.0);
        view->timer->onTimer = [weak] {
            if (auto self = weak.lock()) self->onTimer();
        };
    }
    // look already begins at 1, so this lays out the inner banner without writing a trace line.
    view->applyLook(1);
    return view;
}

void MaxStubBannerAdView::setAutoRefreshInterval(int sec) {
    refreshSec = sec;
    if (timer) timer->setDelay(sec * 1000.0);
}

void MaxStubBannerAdView::startAutoRefresh() {
    if (timer) {
        // Resetting first gives a full interval from now, even if the timer was already part way
        // through one.
        timer->reset();
        timer->start();
    }
}

void MaxStubBannerAdView::stopAutoRefresh() {
    if (timer) timer->reset();
}

void MaxStubBannerAdView::onTimer() {
    // May pick the current look again.
    applyLook(static_cast<int>(std::floor(rt::Random::shared().next() * 3)) % 3);
    startAutoRefresh();
}

void MaxStubBannerAdView::applyLook(int index) {
    if (index != look) rt::trace("ad banner look " + std::to_string(index));
    look = index;
    const double scale = index == 0 ? 1.0 : 0.7;
    inner->setScaleX(scale);
    inner->setScaleY(scale);
    // At 640 by 100 and scale 0.7 the inner banner measures 448 by 70, so looks 1 and 2 sit at x
    // 96, with y 0 for look 1 and y 30 for look 2.
    inner->setX(index == 0 ? 0 : (adWidth - adWidth * scale) / 2);
    inner->setY(index == 2 ? adHeight - adHeight * scale : 0);
}

void MaxStubBannerAdView::dispose() {
    stopAutoRefresh();
    // This frees the timer object, unlike the timer's own reset used for stopping. Later starts
    // and stops find a null pointer and do nothing.
    timer.reset();
    inner->removeAllEventListeners();
}

}  // namespace zemdo
