#include "game/system/MainShori.h"

#include <cmath>

#include "game/ads/AdManager.h"
#include "game/common/Loading.h"
#include "game/common/Pro.h"
#include "game/lib/StoredNumber.h"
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

long long nowSeconds() {
    return static_cast<long long>(std::floor(rt::EventLoop::current()->wallMs() / 1000));
}

}  // namespace

// --- instance

MainShori::MainShori() : SystemBaseClass("MainShori") {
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
    if (_instance == this) _instance = nullptr;
    removeSoundGuard();
}

// --- screen fit

MainShori::Fit MainShori::fitScreen(double resX, double resY, bool desktop,
                                    double reportedStageHeight, bool dynamicIsland,
                                    int displayHeightMax) {
    Fit f;
    const double design = static_cast<double>(Main::stageHeight) / Main::stageWidth;
    const double screen = resY / resX;
    if (resX > 0 && resY > 0 && screen != design) {
        if (screen < design)
            f.displayWidth = static_cast<int>(Main::stageHeight * resX / resY);
        else
            f.displayHeight = static_cast<int>(Main::stageWidth * resY / resX);
    }
    f.originalDisplayWidth = f.displayWidth;
    f.originalDisplayHeight = f.displayHeight;
    if (desktop) {
        f.displayHeight = static_cast<int>(reportedStageHeight);
        f.displayWidth = Main::stageWidth;
    }
    if (f.displayHeight > displayHeightMax) {
        f.displayHeight = displayHeightMax;
        f.capped = true;
    }
    f.screenScale =
        f.displayWidth > f.displayHeight ? resY / f.displayHeight : resX / f.displayWidth;
    const int limit = dynamicIsland ? 50 : 80;
    f.adjY = (f.displayHeight - Main::stageHeight) / 2;
    if (f.adjY > limit) f.adjY = limit;
    return f;
}

std::string MainShori::getRuntimeVerFromManifest() {
    auto* p = platform();
    if (!p || !p->descriptor) return "0";
    const std::string& ns = p->descriptor->nameSpace();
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
    main = Main::getInstance();
    isEnabledDebugLog = enableDebugLog;
    auto* p = platform();
    rt::Stage* stage = p ? p->stage : nullptr;
    if (stage) stage->setBackgroundColor(0);

    if (main && main->so && StoredNumber::toInt("install", main->so->data.get("install")) == 0) {
        main->so->data.set("event_user_kubun", rt::Value(1));
        main->so->flush();
    }

    runtimeVer = getRuntimeVerFromManifest();
    vNo = getAppVerFromManifest();

    // Touch-point input: the runtime's pointer input is touch points already.
    if (Device::isIos() && p && p->device) {
        p->device->setKeepAwake(true);
        p->device->setAmbientAudio(true);
    }

    double reportedHeight = Main::stageHeight;
    double reportedWidth = Main::stageWidth;
    if (stage) {
        stage->setScaleMode(rt::ScaleMode::NoScale);
        STAGE_WIDTH = stage->displayWidth();
        STAGE_HEIGHT = stage->displayHeight();
        if (main) main->fps = static_cast<int>(stage->frameRate());
        // Render quality low: the renderer draws one quality only.
        stage->setScaleMode(rt::ScaleMode::ShowAll);
        reportedWidth = stage->stageWidth();
        reportedHeight = stage->stageHeight();
    }

    const bool desktop = Device::isWindows();
    if (desktop || !p || !p->device) {
        screenResolutionX = reportedWidth;
        screenResolutionY = reportedHeight;
    } else {
        screenResolutionX = p->device->screenResolutionX();
        screenResolutionY = p->device->screenResolutionY();
    }
    Fit fit = fitScreen(screenResolutionX, screenResolutionY, desktop, reportedHeight,
                        Device::isIos() && Device::hasDynamicIsland(),
                        main ? main->displayHeightMax : 1270);
    originalDisplayWidth = fit.originalDisplayWidth;
    originalDisplayHeight = fit.originalDisplayHeight;
    if (fit.capped && (Main::stageHeight == 960 || USE_FILL_BLACK)) {
        logInfo("init() @ 黒帯を使用します。");
        kuroobiFlg = true;
    }
    screenScale = fit.screenScale;
    if (main) {
        main->displayWidth = fit.displayWidth;
        main->displayHeight = fit.displayHeight;
        main->adjY = fit.adjY;
    }

    tenjin = std::make_shared<Main::MyTenjinClass>();
    tenjin->registerAppForAdNetworkAttribution();
    analytics = std::make_shared<Main::MyAnalyticsClass>();
    std::weak_ptr<MainShori> self = weak_from_this();
    optIn = std::make_shared<Main::MyOptInClass>([self](const std::string& idfa) {
        auto me = self.lock();
        if (!me) return;
        if (me->tenjin) me->tenjin->setIDFA(idfa);
        if (me->main && me->main->adManager) me->main->adManager->setIDFA(idfa);
    });
    share = std::make_shared<Main::MyShareClass>();
    pushNotification = std::make_shared<Main::MyPushNotificationsClass>();
    pushNotification->initialize();
    notification = std::make_shared<Main::MyNotificationsClass>();

    if (p && p->lifecycle) {
        std::weak_ptr<const void> owner = self;
        p->lifecycle->activated.connect(owner, [this] { activate(false); });
        p->lifecycle->deactivated.connect(owner, [this] { deactivate(false); });
        p->lifecycle->exiting.connect(owner, [this] { exit(); });
    }
}

// --- lifecycle

void MainShori::deactivate(bool fromSystem) {
    SystemBaseClass::onDeactivate();
    if (fromSystem) chudanSystemFlg = true;
    if (!main || main->chudanFlg == 1) return;
    main->chudanFlg = 1;
    auto* p = platform();
    if (Device::isIos() && p && p->device) p->device->setKeepAwake(false);
    if (main->so) {
        main->so->data.set("lastAppData", rt::Value(static_cast<double>(nowSeconds())));
        saveStore();
    }
    if (main->myClickManager) main->myClickManager->moveTimerStopAll();
    if (main->sceneController) main->sceneController->_chudan();
    if (main->soundMaster) {
        main->soundMaster->chudanBGM();
        main->soundMaster->chudanSEAll();
    }
    if (main->adManager) main->adManager->hideAllAds();
    if (analytics) analytics->onDeactivate();
    if (tenjin) tenjin->onDeactivate();
    main->deactivateCallback();
    stopAllSounds();
    addSoundGuard();
    if (p && p->stage) {
        main->fps = static_cast<int>(p->stage->frameRate());
        p->stage->setFrameRate(0);
    }
}

void MainShori::activate(bool fromSystem) {
    SystemBaseClass::onActivate();
    if (chudanSystemFlg && !fromSystem) return;
    if (!main || main->chudanFlg == 0) return;
    main->chudanFlg = 0;
    auto* p = platform();
    if (Device::isIos() && p && p->device) {
        p->device->setKeepAwake(true);
        p->device->setAmbientAudio(true);
    }
    removeSoundGuard();
    if (p && p->stage) p->stage->setFrameRate(main->fps);
    main->activateCallback();
    if (pushNotification) pushNotification->checkAuthStatusUpdate();
    if (notification) notification->cancelReservedNotifications();
    if (analytics) analytics->onActivate();
    if (tenjin) tenjin->onActivate();
    if (main->soundMaster) {
        main->soundMaster->rePlayBGM();
        main->soundMaster->rePlaySEAll();
    }
    if (main->adManager) {
        main->adManager->onActivate();
        main->adManager->unHideAllAds();
    }
    if (main->sceneController) main->sceneController->_active();
    if (rebootDue()) {
        reboot(*main);
        return;
    }
    resumeInterstitial();
    if (fromSystem) chudanSystemFlg = false;
}

bool MainShori::rebootDue() const {
    if (chudanSystemFlg || !main || !main->so) return false;
    const std::int64_t last =
        StoredNumber::toInt64("lastAppData", main->so->data.get("lastAppData"), 0);
    if (last == 0) return false;
    // now - last >= away, written so that no stored value can overflow it
    return last <= nowSeconds() - static_cast<long long>(main->rebootMinutes) * 60;
}

void MainShori::reboot(Main& app) {
    app.rebootCallback();
    chudanSystemFlg = false;
    if (app.adManager) {
        app.adManager->closeAllAdsAndJisha();
        app.adManager->reset();
    }
    if (app.soundMaster) {
        app.soundMaster->stopBGM();
        app.soundMaster->stopSEAll();
    }
    if (app.sceneController && app.titleSceneClass)
        app.sceneController->toScene(*app.titleSceneClass);
}

void MainShori::resumeInterstitial() {
    if (chudanSystemFlg || !optIn || !optIn->optInCompleted() || !main || !main->adManager) return;
    auto& ads = main->adManager;
    if (!ads->getChudanFukkiOn() || !ads->isReadyInterAdRectan() || ads->_is_disp_jishaZengamen())
        return;
    if (main->sceneController && main->sceneController->loading &&
        main->sceneController->loading->isShown())
        return;
    ads->_start_interAdMC("Chudan");
    if (main->sceneController) main->sceneController->blackObiDisplay();
}

void MainShori::exit() {
    if (notification) notification->dispose();
    if (main && main->so) saveStore();
    Main* app = main;
    if (app) app->exitCallback();
    SystemBaseClass::exit();
    auto* p = platform();
    if (p && p->lifecycle) p->lifecycle->exit(0);
}

void MainShori::_active(Main* app, int seconds) {
    (void)app;
    (void)seconds;
    if (_instance) _instance->activate();
}

void MainShori::_chudan(Main* app, bool playVideo) {
    (void)app;
    (void)playVideo;
    if (_instance) _instance->deactivate();
}

// The play data hold their changes in the store's map already; their flush clears the dirty
// flag, so the next tick does not write again. The backup copy follows as after a screen change:
// a suspended app may be ended without another word, and an ending one has no later change.
void MainShori::saveStore() {
    if (main->pro)
        main->pro->flushNow();
    else
        main->so->flush();
    main->so->backupEXE();
}

// --- sound guard

void MainShori::addSoundGuard() {
    removeSoundGuard();
    std::weak_ptr<const void> owner = weak_from_this();
    rt::EventLoop::current()->addTickListener(
        owner, [] { stopAllSounds(); }, SLOT_SOUND_GUARD);
}

void MainShori::removeSoundGuard() {
    if (auto* loop = rt::EventLoop::current())
        loop->removeTickListener(static_cast<const void*>(this), SLOT_SOUND_GUARD);
}

void MainShori::stopAllSounds() {
    auto* p = platform();
    if (p && p->audio) p->audio->stopAll();
}

}  // namespace zemdo
