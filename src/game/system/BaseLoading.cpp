/*
 * Moves the loading cover along its timeline: startFadeOut plays from the cover frame, keepFadeOut
 * stops at the held frame and startFadeIn plays on from there. The tick listener added by
 * startFadeOut waits for the done frame, removes itself and runs the callback left by startFadeIn.
 * That callback therefore depends on an earlier startFadeOut.
 */
#include "game/system/BaseLoading.h"

#include "runtime/core/EventLoop.h"

namespace zemdo {

BaseLoading::BaseLoading(std::string_view symbol) : rt::Clip(symbol) {}

BaseLoading::~BaseLoading() {
    if (auto* loop = rt::EventLoop::current()) loop->removeTickListener(tickKey());
}

void BaseLoading::startFadeOut() {
    _startFadeOut();
    gotoAndPlay(FRAME_COVER_START);
}

void BaseLoading::keepFadeOut() {
    gotoAndStop(FRAME_HELD);
}

void BaseLoading::startFadeIn(std::function<void()> callback) {
    _startFadeIn(std::move(callback));
    gotoAndPlay(FRAME_HELD);
}

void BaseLoading::changeToLoading() {
    if (innerMc) innerMc->gotoAndStop(1);
}
void BaseLoading::changeToPreInter() {
    if (innerMc) innerMc->gotoAndStop(2);
}
void BaseLoading::changeToShowInterNow() {
    if (innerMc) innerMc->gotoAndStop(2);
}

void BaseLoading::_startFadeOut() {
    std::weak_ptr<const void> owner = weak_from_this();
    rt::EventLoop::current()->addTickListener(owner, [this] { endCheck(); });
}

void BaseLoading::_startFadeIn(std::function<void()> callback) {
    fadeInFinishedCallback = std::move(callback);
}

void BaseLoading::endCheck() {
    if (currentFrame() != FRAME_DONE) return;
    rt::EventLoop::current()->removeTickListener(tickKey());
    if (fadeInFinishedCallback) {
        // Taken out of the member before the call, so the callback can start another fade and
        // leave a new callback without losing it.
        auto callback = std::move(fadeInFinishedCallback);
        fadeInFinishedCallback = nullptr;
        callback();
    }
}

}  // namespace zemdo
