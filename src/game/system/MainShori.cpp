/*
 * Runs the application's life cycle: init fits the design to the screen, creates the service
 * objects and connects the lifecycle signals, after which deactivate and activate pause and resume
 * the sound, ads, scenes and frame rate. The shared chudanFlg keeps either from running twice in a
 * row, and chudanSystemFlg marks a system pause that a plain activation must not lift. Other parts
 * are reached through links(), and most steps check for null because a part may be absent. The
 * object must be owned by a shared pointer before init, since its callbacks are tied to a weak
 * owner.
 */
#include "game/system/MainShori.h"

#include <cmath>

#include "game/ads/AdManager.h"
#include "game/common/Loading.h"
#include "game/common/Pro.h"
#include "game/system/MyAnalytics.h"
#include "game/system/MyClickManager.h"
#include "game/system/MyNotifications.h"
#include "game/system/MyOptIn.h"
#include "game/system/MyPushNotifications.h"
#include "game/system/MyShare.h"
#include "game/system/MySqlLite.h"
#include "game/system/MyTenjin.h"
#include "game/system/SceneController.h"
#include "game/system/SoundMaster.h"
#include "game/system/StoredNumber.h"
#include "game/tamblet/utility/Device.h"
#include "runtime/audio/AudioEngine.h"
#include "runtime/core/EventLoop.h"
#include "runtime/core/Lifecycle.h"
#include "runtime/device/ApplicationDescriptor.h"
#include "runtime/device/Device.h"
#include "runtime/display/Stage.h"
#include "runtime/platform/Platform.h"

namespace zemdo {

MainShori* MainShori::_instance = nullptr;

namespace {

constexpr int SLOT_SOUND_GUARD = 0;

rt::Platform* platform() {
    return rt::Platform::available() ? &rt::Platform::current() : nullptr;
}

// Wall-clock seconds, so a stamp saved in one run can be compared in a later one.
long long nowSeconds() {
    return static_cast<long long>(std::floor(rt::EventLoop::current()->wallMs() / 1000));
}

}  // namespace

// --- instance

MainShori::MainShori() : SystemBaseClass("MainShori") {
    // A second object stays inert: it leaves the shared values alone and its init returns at once.
    if (_instance) {
        inert_ = true;
        return;
    }
    _instance = this;
    // A new run starts from the initial values.
    chudanSystemFlg = false;
    kuroobiFlg = false;
    STAGE_WIDTH = STAGE_HEIGHT = 0;
    originalDisplayWidth = originalDisplayHeight = 0;
    screenScale = screenResolutionX = screenResolutionY = 0;
    runtimeVer.clear();
    vNo.clear();
}

MainShori::~MainShori() {
    // An inert object must not unregister the live one.
    if (_instance == this) _instance = nullptr;
    removeSoundGuard();
}

// --- screen fit

MainShori::Fit MainShori::fitScreen(double resX, double resY, bool desktop,
                                    double reportedStageHeight, bool dynamicIsland,
                                    int displayHeightMax) {
    Fit f;
    const double design = static_cast<double>(AppLinks::stageHeight) / AppLinks::stageWidth;
    // A zero resX gives infinity or NaN here; the test below then skips the fit.
    const double screen = resY / resX;
    // The display grows along one axis only. For a 640 by 960 design, a 1536 by 2048 screen is
    // wider in proportion (1.33 against 1.5) and gives width 960 * 1536 / 2048 = 720; a 1170 by
    // 2532 screen is taller and gives height 640 * 2532 / 1170 = 1385.
    if (resX > 0 && resY > 0 && screen != design) {
        if (screen < design)
            f.displayWidth = static_cast<int>(AppLinks::stageHeight * resX / resY);
        else
            f.displayHeight = static_cast<int>(AppLinks::stageWidth * resY / resX);
    }
    // Taken before the desktop override and the cap, so these keep the full fitted size.
    f.originalDisplayWidth = f.displayWidth;
    f.originalDisplayHeight = f.displayHeight;
    if (desktop) {
        f.displayHeight = static_cast<int>(reportedStageHeight);
        f.displayWidth = AppLinks::stageWidth;
    }
    if (f.displayHeight > displayHeightMax) {
        f.displayHeight = displayHeightMax;
        f.capped = true;
    }
    // The scale follows the shorter side of the display: 1170 / 640 is about 1.83 for the tall
    // screen above.
    f.screenScale =
        f.displayWidth > f.displayHeight ? resY / f.displayHeight : resX / f.displayWidth;
    const int limit = dynamicIsland ? 50 : 80;
    // Half of the extra height, up to the limit: a display height capped at 1270 gives (1270 -
    // 960) / 2 = 155, cut to 80, or to 50 with a dynamic island.
    f.adjY = (f.displayHeight - AppLinks::stageHeight) / 2;
    if (f.adjY > limit) f.adjY = limit;
    return f;
}

std::string MainShori::getRuntimeVerFromManifest() {
    auto* p = platform();
    if (!p || !p->descriptor) return "0";
    const std::string& ns = p->descriptor->nameSpace();
    // Keeps what follows the last slash: a namespace ending in "/33.1" gives "33.1", and one
    // without a slash is returned whole.
    return ns.substr(ns.rfind('/') == std::string::npos ? 0 : ns.rfind('/') + 1);
}

std::string MainShori::getAppVerFromManifest() {
    auto* p = platform();
    if (!p || !p->descriptor) return "";
    return p->descriptor->versionNumber();
}

// --- start-up

void MainShori::init(bool enableDebugLog) {
    if (inert_) return;
    relink();
    const AppLinks* app = links();
    isEnabledDebugLog = enableDebugLog;
    auto* p = platform();
    rt::Stage* stage = p ? p->stage : nullptr;
    if (stage) stage->setBackgroundColor(0);

    if (app && app->store() &&
        StoredNumber::toInt("install", app->store()->data.get("install")) == 0) {
        app->store()->data.set("event_user_kubun", rt::Value(1));
        // Flushed at once, so the value does not depend on a later save.
        app->store()->flush();
    }

    runtimeVer = getRuntimeVerFromManifest();
    vNo = getAppVerFromManifest();

    // Touch-point input: the runtime's pointer input is touch points already.
    if (Device::isIos() && p && p->device) {
        p->device->setKeepAwake(true);
        p->device->setAmbientAudio(true);
    }

    double reportedHeight = AppLinks::stageHeight;
    double reportedWidth = AppLinks::stageWidth;
    if (stage) {
        // The display size is read under NoScale and the stage size under ShowAll, so each read
        // must stay on its side of the mode switch.
        stage->setScaleMode(rt::ScaleMode::NoScale);
        STAGE_WIDTH = stage->displayWidth();
        STAGE_HEIGHT = stage->displayHeight();
        // deactivate sets the stage's rate to 0, and activate restores it from this value.
        if (app) *app->fps = static_cast<int>(stage->frameRate());
        // Render quality low: the renderer draws one quality only.
        stage->setScaleMode(rt::ScaleMode::ShowAll);
        reportedWidth = stage->stageWidth();
        reportedHeight = stage->stageHeight();
    }

    const bool desktop = Device::isWindows();
    // A desktop window is measured by the stage, not by the screen; the same values serve when
    // there is no device.
    if (desktop || !p || !p->device) {
        screenResolutionX = reportedWidth;
        screenResolutionY = reportedHeight;
    } else {
        screenResolutionX = p->device->screenResolutionX();
        screenResolutionY = p->device->screenResolutionY();
    }
    Fit fit = fitScreen(screenResolutionX, screenResolutionY, desktop, reportedHeight,
                        Device::isIos() && Device::hasDynamicIsland(),
                        app ? *app->displayHeightMax : 1270);
    originalDisplayWidth = fit.originalDisplayWidth;
    originalDisplayHeight = fit.originalDisplayHeight;
    // The bands need a display height that was really capped, and then either the 960 design or
    // USE_FILL_BLACK.
    if (fit.capped && (AppLinks::stageHeight == 960 || USE_FILL_BLACK)) {
        logInfo("init() @ 黒帯を使用します。");
        kuroobiFlg = true;
    }
    screenScale = fit.screenScale;
    if (app) {
        *app->displayWidth = fit.displayWidth;
        *app->displayHeight = fit.displayHeight;
        *app->adjY = fit.adjY;
    }

    tenjin = std::make_shared<MyTenjin>();
    tenjin->registerAppForAdNetworkAttribution();
    analytics = std::make_shared<MyAnalytics>();
    std::weak_ptr<MainShori> self = weak_from_this();
    // The answer may come after this object is gone, so the callback locks a weak pointer. tenjin
    // is created earlier so that the callback can pass the id on.
    optIn = std::make_shared<MyOptIn>([self](const std::string& idfa) {
        auto me = self.lock();
        if (!me) return;
        if (me->tenjin) me->tenjin->setIDFA(idfa);
        if (me->links() && me->links()->ads()) me->links()->ads()->setIDFA(idfa);
    });
    share = std::make_shared<MyShare>();
    pushNotification = std::make_shared<MyPushNotifications>();
    pushNotification->initialize();
    notification = std::make_shared<MyNotifications>();

    if (p && p->lifecycle) {
        // The handlers use a bare this, so they depend on the owner to end with the object.
        std::weak_ptr<const void> owner = self;
        p->lifecycle->activated.connect(owner, [this] { activate(false); });
        p->lifecycle->deactivated.connect(owner, [this] { deactivate(false); });
        p->lifecycle->exiting.connect(owner, [this] { exit(); });
    }
}

// --- lifecycle

void MainShori::deactivate(bool fromSystem) {
    const AppLinks* app = links();
    SystemBaseClass::onDeactivate();
    // Recorded before the early return, so a system pause counts even when the app is already
    // paused.
    if (fromSystem) chudanSystemFlg = true;
    // A second run would read the frame rate after it was set to 0, and activate would then
    // restore 0.
    if (!app || *app->chudanFlg == 1) return;
    *app->chudanFlg = 1;
    auto* p = platform();
    if (Device::isIos() && p && p->device) p->device->setKeepAwake(false);
    if (app->store()) {
        // Stamped before the save so that it reaches the table; rebootDue measures the time away
        // from it.
        app->store()->data.set("lastAppData", rt::Value(static_cast<double>(nowSeconds())));
        saveStore();
    }
    if (app->clicks()) app->clicks()->moveTimerStopAll();
    if (app->scenes()) app->scenes()->_chudan();
    if (app->sound()) {
        app->sound()->chudanBGM();
        app->sound()->chudanSEAll();
    }
    if (app->ads()) app->ads()->hideAllAds();
    if (analytics) analytics->onDeactivate();
    if (tenjin) tenjin->onDeactivate();
    app->deactivated();
    stopAllSounds();
    // Stopping once is not enough: the guard stops again on each tick whatever has started since.
    addSoundGuard();
    if (p && p->stage) {
        *app->fps = static_cast<int>(p->stage->frameRate());
        p->stage->setFrameRate(0);
    }
}

void MainShori::activate(bool fromSystem) {
    const AppLinks* app = links();
    SystemBaseClass::onActivate();
    // A plain activation during a system pause ends here; only one with fromSystem goes on to
    // resume.
    if (chudanSystemFlg && !fromSystem) return;
    if (!app || *app->chudanFlg == 0) return;
    *app->chudanFlg = 0;
    auto* p = platform();
    if (Device::isIos() && p && p->device) {
        p->device->setKeepAwake(true);
        p->device->setAmbientAudio(true);
    }
    // The guard has to go before the music is replayed, or its next tick would silence it.
    removeSoundGuard();
    if (p && p->stage) p->stage->setFrameRate(*app->fps);
    app->activated();
    if (pushNotification) pushNotification->checkAuthStatusUpdate();
    if (notification) notification->cancelReservedNotifications();
    if (analytics) analytics->onActivate();
    if (tenjin) tenjin->onActivate();
    if (app->sound()) {
        app->sound()->rePlayBGM();
        app->sound()->rePlaySEAll();
    }
    if (app->ads()) {
        app->ads()->onActivate();
        app->ads()->unHideAllAds();
    }
    if (app->scenes()) app->scenes()->_active();
    // On a system resume chudanSystemFlg is still set here, so rebootDue says no and
    // resumeInterstitial returns at once.
    if (rebootDue()) {
        reboot();
        return;
    }
    resumeInterstitial();
    // Cleared last, because the two checks above rely on it.
    if (fromSystem) chudanSystemFlg = false;
}

bool MainShori::rebootDue() const {
    const AppLinks* app = links();
    if (chudanSystemFlg || !app || !app->store()) return false;
    const std::int64_t last =
        StoredNumber::toInt64("lastAppData", app->store()->data.get("lastAppData"), 0);
    // Zero means no pause was ever stamped, so there is no time away to measure.
    if (last == 0) return false;
    // now - last >= away, written so that no stored value can overflow it
    return last <= nowSeconds() - static_cast<long long>(*app->rebootMinutes) * 60;
}

// Ads and sound are shut down before the change to the title scene, which is skipped when no title
// class is set.
void MainShori::reboot() {
    const AppLinks* app = links();
    if (!app) return;
    app->rebooting();
    chudanSystemFlg = false;
    if (AdManager* ads = app->ads()) {
        ads->closeAllAdsAndJisha();
        ads->reset();
    }
    if (SoundMaster* sound = app->sound()) {
        sound->stopBGM();
        sound->stopSEAll();
    }
    if (app->scenes() && *app->titleSceneClass) app->scenes()->toScene(**app->titleSceneClass);
}

void MainShori::resumeInterstitial() {
    const AppLinks* app = links();
    // The ad needs a finished opt-in and a plain resume; the checks below also want the ad enabled
    // and ready, and no full-screen house ad showing.
    if (chudanSystemFlg || !optIn || !optIn->optInCompleted() || !app || !app->ads()) return;
    AdManager* ads = app->ads();
    if (!ads->getChudanFukkiOn() || !ads->isReadyInterAdRectan() || ads->_is_disp_jishaZengamen())
        return;
    // Not over the loading cover, where a scene change is still under way.
    if (app->scenes() && app->scenes()->loading && app->scenes()->loading->isShown()) return;
    ads->_start_interAdMC("Chudan");
    if (app->scenes()) app->scenes()->blackObiDisplay();
}

void MainShori::exit() {
    const AppLinks* app = links();
    if (notification) notification->dispose();
    // The save comes before exiting() and the platform's exit, after which nothing may run.
    if (app && app->store()) saveStore();
    if (app) app->exiting();
    SystemBaseClass::exit();
    auto* p = platform();
    if (p && p->lifecycle) p->lifecycle->exit(0);
}

void MainShori::_active(int seconds) {
    (void)seconds;
    if (_instance) _instance->activate();
}

void MainShori::_chudan(bool playVideo) {
    (void)playVideo;
    if (_instance) _instance->deactivate();
}

// The play data hold their changes in the store's map already; their flush clears the dirty
// flag, so the next tick does not write again. The backup copy follows as after a screen change:
// a suspended app may be ended without another word, and an ending one has no later change.
void MainShori::saveStore() {
    // The callers have already checked that links() and its store are there; both are used
    // unchecked here.
    const AppLinks* app = links();
    if (app->playData())
        app->playData()->flushNow();
    else
        app->store()->flush();
    app->store()->backupEXE();
}

// --- sound guard

void MainShori::addSoundGuard() {
    // Removing first keeps a single guard however often this is called.
    removeSoundGuard();
    std::weak_ptr<const void> owner = weak_from_this();
    // The lambda captures nothing; the owner only decides how long the listener lives.
    rt::EventLoop::current()->addTickListener(
        owner, [] { stopAllSounds(); }, SLOT_SOUND_GUARD);
}

void MainShori::removeSoundGuard() {
    // The destructor also comes here, when the event loop may already be gone.
    if (auto* loop = rt::EventLoop::current())
        loop->removeTickListener(static_cast<const void*>(this), SLOT_SOUND_GUARD);
}

void MainShori::stopAllSounds() {
    auto* p = platform();
    // Stops everything in the audio engine, not only what SoundMaster plays.
    if (p && p->audio) p->audio->stopAll();
}

}  // namespace zemdo
