/*
 * Runs play_loop on the event loop's ticks from _start until _remove, with the pausing and
 * resuming methods taking the same listener off and putting it back.
 */
#include "game/standin/StandinScene.h"

#include "game/lib/Tutility.h"
#include "runtime/core/EventLoop.h"
#include "runtime/core/Log.h"

namespace zemdo {

StandinScene::~StandinScene() {
    removeLoop();
}

void StandinScene::_start() {
    rt::trace("standin " + name_ + " _start");
    addLoop();
}

void StandinScene::_remove() {
    removeLoop();
    Tutility::_stopAllClips(*this);
}

void StandinScene::addLoop() {
    // The scene must already be held by a shared_ptr, otherwise this owner is empty.
    std::weak_ptr<const void> owner = weak_from_this();
    rt::EventLoop::current()->addTickListener(owner, [this] { play_loop(); });
}

void StandinScene::removeLoop() {
    if (auto* loop = rt::EventLoop::current()) loop->removeTickListener(tickKey());
}

}  // namespace zemdo
