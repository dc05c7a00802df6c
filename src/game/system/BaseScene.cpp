/*
 * Ties the play_loop tick to the screen's lifetime: the listener captures a bare this, so the weak
 * owner and the destructor's removal matter.
 */
#include "game/system/BaseScene.h"

#include <memory>

#include "runtime/core/EventLoop.h"

namespace zemdo {

BaseScene::~BaseScene() {
    removeLoop();
}

void BaseScene::addLoop() {
    std::weak_ptr<const void> owner = weak_from_this();
    rt::EventLoop::current()->addTickListener(owner, [this] { play_loop(); });
}

void BaseScene::removeLoop() {
    if (auto* loop = rt::EventLoop::current()) loop->removeTickListener(tickKey());
}

}  // namespace zemdo
