/*
 * Closes the two ends of an overlay's time on screen: pageShown() reveals it once its page has
 * arrived, and _remove() detaches it.
 */
#include "game/OwnAdOverlay.h"

#include "runtime/input/PointerEvent.h"

namespace zemdo {

OwnAdOverlay::~OwnAdOverlay() {
    if (button_close) button_close->removeEventListener(rt::PointerEventType::Press, this);
}

void OwnAdOverlay::pageShown() {
    anim_loading->setVisible(false);
    anim_loading->stop();
    stat = STAT_SUCCESS;
    setX(0);
    setY(0);
    // Calls a copy, so the callback may itself clear completeCallback, as _remove() does.
    if (auto cb = completeCallback) cb();
}

void OwnAdOverlay::_remove() {
    button_close->removeEventListener(rt::PointerEventType::Press, this);
    if (parent()) parent()->removeChild(this);
    pageLoader()->_stop();
    completeCallback = nullptr;
    failedCallback = nullptr;
    stopCallback = nullptr;
}

}  // namespace zemdo
