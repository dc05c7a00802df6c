/*
 * Puts up an ad panel with a rectangle ad over the other children of the root clip and mutes the
 * game meanwhile. show and close undo each other's steps and use _isShown to ignore a repeated
 * call. The panel opens on a direct show or by itself: setHouchi registers the handlers, and
 * houchiCheck counts ticks without pointer input until the limit calls show. setup comes before
 * the first show, as it supplies the marker for the rectangle and the close button.
 */
#include "game/ads/BaseInterAdMC.h"

#include "game/ads/AdManager.h"
#include "game/system/AppLinks.h"
#include "game/system/MySoundManager.h"
#include "game/system/SoundMaster.h"
#include "game/tamblet/core/Log.h"
#include "runtime/core/EventLoop.h"
#include "runtime/core/Log.h"

namespace zemdo {

namespace {

constexpr int SLOT_HOUCHI = 0;
constexpr const char* LOG_NAME = "BaseInterAdMC";

rt::Clip* linkedRoot() {
    const AppLinks* app = AppLinks::current();
    return app ? app->root : nullptr;
}

// Does nothing when the app or its sound objects are absent.
void systemMute(const AppLinks* app, bool on) {
    SoundMaster* sound = app ? app->sound() : nullptr;
    if (!sound || !sound->sm) return;
    if (on)
        sound->sm->mute(true);
    else
        sound->sm->unMute(true);
}

}  // namespace

BaseInterAdMC::BaseInterAdMC(std::string_view symbol) : rt::Clip(symbol) {
    main = linkedRoot();
    setVisible(false);
    gotoAndStop(1);
}

BaseInterAdMC::~BaseInterAdMC() {
    // The pointer handlers capture a bare this, so they must not outlive the clip.
    removeHouchiHandlers();
}

// Compares the remembered root with the current one without dereferencing it. Once the app is gone
// or replaced the result is null, and ads() gives null too.
const AppLinks* BaseInterAdMC::links() const {
    return main && linkedRoot() == main ? AppLinks::current() : nullptr;
}

AdManager* BaseInterAdMC::ads() const {
    const AppLinks* app = links();
    return app ? app->ads() : nullptr;
}

// --- set-up

void BaseInterAdMC::setup(std::shared_ptr<rt::DisplayObject> marker,
                          std::shared_ptr<rt::DisplayObject> button, int defaultHouchiSec) {
    main = linkedRoot();
    // The limit is kept in frames: 30 s at 24 fps makes 720. Without links 24 fps is assumed.
    houchiFrameLimit = defaultHouchiSec * (links() ? *links()->fps : 24);
    adDummy = std::move(marker);
    closeButton = std::move(button);
    // Closes on release directly: no press darkening, no tap sound.
    closeButton->addEventListener(rt::PointerEventType::Release, this,
                                  [this](rt::PointerEvent&) { onCloseButton(); });
}

void BaseInterAdMC::addToRoot() {
    // Index 0 is behind all other children; keepTop raises the panel when it is shown.
    if (main) main->addChildAt(std::static_pointer_cast<rt::Clip>(shared_from_this()), 0);
}

// --- showing

void BaseInterAdMC::show(const std::string& interAdType) {
    if (_isShown) {
        // A repeated show only mutes again; the start callback and the ad calls are not repeated.
        systemMute(links(), true);
        return;
    }
    // Set before the callbacks, so a show called from one of them takes the short way above.
    _isShown = true;
    rt::trace("ad still up " + interAdType);
    AdManager* a = ads();
    if (a) a->callInterAdStartCallback(false, interAdType);
    changeDispType(interAdType);
    if (a) {
        a->_stop_jishaWall();
        a->_stop_jishaZengamen();
    }
    systemMute(links(), true);
    if (a) {
        a->hideAllAds();
        a->showInterAdRectan(adDummy.get());
    }
    setVisible(true);
    keepTop();
}

void BaseInterAdMC::close() {
    if (!_isShown) return;
    // Cleared first, so a close called from one of the callbacks below returns at once.
    _isShown = false;
    rt::trace("ad still down");
    setVisible(false);
    if (main && parent() == main) main->setChildIndex(this, 0);
    systemMute(links(), false);
    if (AdManager* a = ads()) {
        a->closeInterAdRectan();
        a->unHideAllAds();
        a->callInterAdEndCallback();
        a->interAdClosedCallback();
        a->resetInterAdCondition();
    }
}

void BaseInterAdMC::keepTop() {
    if (main && parent() == main) main->setChildIndex(this, main->numChildren() - 1);
}

// --- switches

void BaseInterAdMC::setHouchi(bool on, int sec) {
    _isEnabledHouchi = on;
    houchiFrameCount = 0;
    // A value of -1 keeps the present limit. The idle count starts over in any case.
    if (sec != -1) {
        Log::logInfo(LOG_NAME,
                     "放置判定時間を変更します。新しい秒数は " + std::to_string(sec) + " 秒です。");
        houchiFrameLimit = sec * (links() ? *links()->fps : 24);
    }
    AdManager* a = ads();
    // In either mode the handlers are taken off even when on is true, though _isEnabledHouchi
    // still records the request.
    const bool blocked = a && (a->isSinsaMode() || a->isNoAdMode());
    if (on && !blocked) {
        Log::logInfo(LOG_NAME, "放置時チェックを ON にしました。");
        addHouchiHandlers();
    } else {
        Log::logInfo(LOG_NAME, "放置時チェックを OFF にしました。");
        removeHouchiHandlers();
    }
}

bool BaseInterAdMC::isReadyAd() const {
    AdManager* a = ads();
    return a && a->isReadyInterAdRectan();
}

// --- idle check

void BaseInterAdMC::addHouchiHandlers() {
    if (!main) return;
    // A click or a pointer move starts the idle count over.
    main->addEventListener(rt::PointerEventType::Click, this,
                           [this](rt::PointerEvent&) { houchiFrameCount = 0; });
    main->addEventListener(rt::PointerEventType::Move, this,
                           [this](rt::PointerEvent&) { houchiFrameCount = 0; });
    std::weak_ptr<const void> owner = weak_from_this();
    if (auto* loop = rt::EventLoop::current())
        loop->addTickListener(
            owner, [this] { houchiCheck(); }, SLOT_HOUCHI);
}

void BaseInterAdMC::removeHouchiHandlers() {
    // The root is touched only while it is still the current one, since the stored pointer may
    // outlive its clip.
    if (main && linkedRoot() == main) {
        main->removeEventListener(rt::PointerEventType::Click, this);
        main->removeEventListener(rt::PointerEventType::Move, this);
    }
    if (auto* loop = rt::EventLoop::current())
        loop->removeTickListener(static_cast<const rt::DisplayObject*>(this), SLOT_HOUCHI);
}

bool BaseInterAdMC::idleCheckRegistered() const {
    auto* loop = rt::EventLoop::current();
    return loop && loop->hasTickListener(static_cast<const rt::DisplayObject*>(this), SLOT_HOUCHI);
}

void BaseInterAdMC::houchiCheck() {
    AdManager* a = ads();
    // While one of these conditions holds, the count stands still and is not cleared.
    if (_isShown || !links() || *links()->chudanFlg != 0 || !a || !a->isReadyInterAdRectan() ||
        a->_is_disp_jishaZengamen())
        return;
    // With a limit of 720, the 720th counted tick opens the panel. The count then returns to 0, so
    // the next opening needs the full wait again.
    if (++houchiFrameCount < houchiFrameLimit) return;
    houchiFrameCount = 0;
    show("Houchi");
}

}  // namespace zemdo
