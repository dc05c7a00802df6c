/*
 * Builds the overlay from its named child clips and runs each show from _start through _complete,
 * _error or onTimeout, with call_zengamen_stop to take it down. The timer and the page loader live
 * as long as the overlay, and timerFlg is 1 while a time-out is pending. While down, the overlay
 * is parked at -3000, -3000; a failure kept in stat carries over to the next _start.
 */
#include "game/Zengamen.h"

#include "game/Main.h"
#include "game/tamblet/utility/Device.h"
#include "runtime/device/Device.h"
#include "runtime/platform/Platform.h"

namespace zemdo {

// Stretches one axis of the stage size to the screen's shape, never shrinking the other. With a
// stage of 640 by 960 (1.5), a 1080 by 2160 screen (2.0) gives 640 by 1280, and a 1500 by 2000
// screen gives 720 by 960. Without a usable screen size the plain stage size stays.
void Zengamen::displaySize(double& width, double& height) {
    width = Main::stageWidth;
    height = Main::stageHeight;
    if (Device::isWindows() || !rt::Platform::available() || !rt::Platform::current().device)
        return;
    const auto* d = rt::Platform::current().device;
    const double X = d->screenResolutionX(), Y = d->screenResolutionY();
    if (X <= 0 || Y <= 0) return;
    const double screen = Y / X, stage = height / width;
    if (screen < stage)
        width = X / Y * Main::stageHeight;
    else if (screen > stage)
        height = Y / X * Main::stageWidth;
}

Zengamen::Zengamen(rt::Container* root_, const std::string& host, int appId,
                   const std::string& appVersion, const std::string& language)
    : OwnAdOverlay(SYMBOL, root_) {
    setName("Zengamen");
    mc_haikei = child<rt::Clip>("mc_haikei");
    mc_adFrame = child<rt::Clip>("mc_adFrame");
    mc_adDummy = child<rt::Clip>("mc_adDummy");
    anim_loading = child<rt::Clip>("anim_loading");
    button_close = mc_adFrame->child<rt::Clip>("button_close");
    double dW = 0, dH = 0;
    displaySize(dW, dH);
    // One shift centres the frame and moves the ad area and loading animation with it, so their
    // offsets to the frame hold.
    const double move = Main::stageHeight / 2.0 - mc_adFrame->y();
    mc_adFrame->setY(mc_adFrame->y() + move);
    mc_adDummy->setY(mc_adDummy->y() + move);
    anim_loading->setY(anim_loading->y() + move);
    mc_haikei->setY(Main::stageHeight / 2.0);
    mc_adFrame->gotoAndStop(language == "ja" ? 1 : 2);
    button_close->addEventListener(rt::PointerEventType::Press, this,
                                   [this](rt::PointerEvent&) { call_zengamen_stop(0); });
    mc_adFrame->setVisible(false);
    setX(-3000);
    setY(-3000);
    adZengamen = std::make_unique<AdZengamen>(this, host, appId, appVersion, static_cast<int>(dH),
                                              static_cast<int>(dW), language);
    anim_loading->stop();
    // Without an event loop there is no timer, hence the null checks in the other methods.
    if (auto* loop = rt::EventLoop::current()) {
        timer = std::make_unique<rt::Timer>(*loop, TIMEOUT_MS);
        timer->onTimer = [this] { onTimeout(); };
    }
}

Zengamen::~Zengamen() {
    timer.reset();  // no time-out reaches a dropped overlay
}

void Zengamen::_start() {
    adZengamen->_set(mc_adDummy->x(), mc_adDummy->y());
    setVisible(true);
    mc_adFrame->setVisible(false);
    anim_loading->setVisible(true);
    anim_loading->play();
    if (root) {
        if (!parent()) root->addChild(shared_from_this());
        root->setChildIndex(this, root->numChildren() - 1);
    }
    // After an earlier failure the overlay stays parked, and neither the load nor the time-out
    // starts.
    if (stat == STAT_FAILURE) return;
    setX(0);
    setY(0);
    adZengamen->_start();
    if (timer) {
        timer->reset();
        timer->start();
        timerFlg = 1;
    }
}

void Zengamen::call_zengamen_stop(int flag) {
    if (parent()) parent()->removeChild(this);
    setVisible(false);
    setX(-3000);
    setY(-3000);
    anim_loading->stop();
    adZengamen->_stop();
    adZengamen->compFlg = 0;
    // The callback runs last, when the overlay is already down, and from a copy, so it may replace
    // the member.
    if (auto cb = stopCallback) cb(flag);
}

void Zengamen::set_alpha(double value) {
    mc_haikei->setAlpha(value);
}

void Zengamen::_complete() {
    mc_adFrame->setVisible(true);
    // A time-out still running would close the page that has just come up.
    if (timer && timer->running()) timer->stop();
    timerFlg = 0;
    pageShown();
}

void Zengamen::_error() {
    stat = STAT_FAILURE;
    if (timer && timer->running()) timer->stop();
    timerFlg = 0;
    setX(-3000);
    setY(-3000);
    adZengamen->_stop();
    if (auto cb = failedCallback) cb();
}

void Zengamen::onTimeout() {
    timerFlg = 0;
    if (stat == STAT_SUCCESS || stat == STAT_FAILURE) return;
    // With the overlay already off the display list, the time-out counts as a failure and does not
    // call the stop callback.
    if (!parent()) {
        stat = STAT_FAILURE;
        _remove();
        return;
    }
    call_zengamen_stop(0);
}

void Zengamen::_remove() {
    if (timer) timer->stop();
    timerFlg = 0;
    OwnAdOverlay::_remove();
}

}  // namespace zemdo
