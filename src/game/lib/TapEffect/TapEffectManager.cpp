/*
 * Answers clicks with pooled animations in two steps: the click listener only notes the position
 * and a flag, and the tick listener starts a clip from them. Both listeners are registered under
 * this object, so disabling and destruction can remove them.
 */
#include "game/lib/TapEffect/TapEffectManager.h"

#include <stdexcept>

#include "runtime/core/EventLoop.h"

namespace zemdo {

TapEffectManager::TapEffectManager(std::shared_ptr<rt::Container> app,
                                   std::function<bool()> condition, bool enable)
    : main(app), condition_(std::move(condition)) {
    if (!app) throw std::invalid_argument("TapEffectManager needs the application object");
    for (int i = 1; i <= TAP_EFFECT_MAX; ++i) {
        auto e = std::make_shared<EffectMC>();
        // Stopped before joining the tree, so an unused clip enters hidden.
        e->stopAnim();
        app->addChild(e);
        effects[static_cast<std::size_t>(i)] = e;
    }
    if (enable) effectEnable();
}

TapEffectManager::~TapEffectManager() {
    if (auto* loop = rt::EventLoop::current()) loop->removeTickListener(this);
    if (auto app = main.lock()) app->removeEventListener(rt::PointerEventType::Click, this);
}

void TapEffectManager::effectEnable() {
    _isEffectEnabled = true;
    if (auto* loop = rt::EventLoop::current())
        loop->addTickListener(this, [this] { this->loop(); });
    if (auto app = main.lock()) {
        app->addEventListener(rt::PointerEventType::Click, this, [this](rt::PointerEvent& e) {
            // Several clicks between two ticks leave only the last position.
            _tapFlg = TAP_CLICK;
            tapPos = {e.stageX(), e.stageY()};
        });
    }
}

void TapEffectManager::effectDisable() {
    _isEffectEnabled = false;
    if (auto* loop = rt::EventLoop::current()) loop->removeTickListener(this);
    if (auto app = main.lock()) app->removeEventListener(rt::PointerEventType::Click, this);
    // Without ticks no playLoop would free the running clips.
    effectAllStop();
}

void TapEffectManager::effectAllStop() {
    for (int i = 1; i <= TAP_EFFECT_MAX; ++i) effects[static_cast<std::size_t>(i)]->stopAnim();
}

void TapEffectManager::loop() {
    const int tapped = _tapFlg;
    // Cleared before the condition is asked, so a refused tap is dropped and not shown later.
    _tapFlg = 0;
    // Runs first, so a clip that has just finished can serve this tap. With all clips busy the tap
    // shows nothing.
    for (int i = 1; i <= TAP_EFFECT_MAX; ++i) effects[static_cast<std::size_t>(i)]->playLoop();
    if (tapped != TAP_CLICK || !checkEffectDispCondition()) return;
    auto app = main.lock();
    for (int i = 1; i <= TAP_EFFECT_MAX; ++i) {
        auto& e = effects[static_cast<std::size_t>(i)];
        if (e->isDisp()) continue;
        // Clips are children of the application object and need its local space, while tapPos is
        // in stage coordinates.
        const rt::Point p = app ? app->globalToLocal(tapPos) : tapPos;
        e->startAnim(p.x, p.y);
        break;
    }
}

}  // namespace zemdo
