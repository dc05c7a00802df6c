/*
 * Routes the app's ad requests to the MAX client, the still interstitial or the two own overlays.
 * Shows pass a mode check, record the wish in a flag and then reach the client; hiding and
 * unhiding work from those flags. A video request fills one slot (event name and callback), which
 * deliver empties when the result comes. Own overlays are built at their first start, hide the
 * other ads while up and bring them back through their stop callback. Replies and overlay
 * callbacks test alive_ before they touch the manager.
 */
#include "game/ads/AdManager.h"

#include <cmath>

#include "game/ads/AppLovinMax.h"
#include "game/ads/InterAdMC.h"
#include "game/ads/InterAdType.h"
#include "game/ads/VideoAdResult.h"
#include "game/system/ApiHelper.h"
#include "game/system/AppLinks.h"
#include "game/system/MainShori.h"
#include "game/system/MyAnalytics.h"
#include "game/tamblet/utility/Device.h"
#include "runtime/core/EventLoop.h"
#include "runtime/core/Log.h"
#include "runtime/display/DisplayObject.h"

namespace zemdo {

namespace {

// Whole seconds, rounded down: 1999 ms gives 1.
long long nowSec() {
    return static_cast<long long>(std::floor(rt::EventLoop::current()->wallMs() / 1000));
}

bool is(const std::string& result, std::string_view text) {
    return result == text;
}

}  // namespace

double AdManager::nowMs() {
    return rt::EventLoop::current()->wallMs();
}

// --- lifecycle

AdManager::AdManager(bool enableDebugLog, IFLogger* logger)
    : SystemBaseClass("AdManager", enableDebugLog, logger) {
    // The clocks start at construction, so before the first video or reset the elapsed times count
    // from start-up.
    lastInterVideoMs = nowMs();
    lastRewardVideoMs = lastInterVideoMs;
    lastInterSec = nowSec();
    max = std::make_unique<AppLovinMax>(this, enableDebugLog, logger);
    rectan = {};
    interRect = {};
    startSinsaCheck();
}

AdManager::~AdManager() {
    // Goes first: from here the weak pointers held by the reply handlers and overlay callbacks no
    // longer lock, so a late call does nothing.
    alive_.reset();
    if (sinsaApi) sinsaApi->dispose();
}

void AdManager::onActivate() {
    SystemBaseClass::onActivate();
    max->onActivate();
}

void AdManager::onDeactivate() {
    SystemBaseClass::onDeactivate();
}

void AdManager::setIDFA(const std::string& id) {
    // A repeated id is dropped here and does not reach the client again.
    if (idfa && *idfa == id) return;
    idfa = id;
    max->setIDFA(id);
}

void AdManager::reset() {
    zengamenCnt = 0;
    resetInterAdCondition();
}

// --- modes

void AdManager::startSinsaCheck() {
    if (!Device::isIos()) {
        logInfo("sinsaCheck() @ iOS ではないため審査モードは OFF です。");
        return;
    }
    const AppLinks* main = AppLinks::of(*this);
    if (!main || main->domain->empty()) {
        // Without an API server the review version never comes: review mode stays off.
        logWarning("sinsaCheck() @ API サーバーの設定がないため審査モードは OFF です。");
        return;
    }
    sinsaApi = std::make_unique<ApiHelper>("SinsaCheckApi", true, logger_);
    std::weak_ptr<int> alive = alive_;
    // The handlers capture this, which the weak pointer guards, as a reply can arrive after the
    // manager is gone.
    sinsaApi->successHandler = [this, alive](const std::string& body) {
        if (alive.lock()) onSinsaReply(body);
    };
    // An error reply holds no version: review mode is on until a reply decides, and the
    // requester asks again. A time-out is no reply and changes nothing.
    sinsaApi->errorHandler = [this, alive](const std::string&, int httpStatus, int) {
        if (alive.lock() && httpStatus != -1) onSinsaErrorReply(httpStatus);
    };
    sinsaApi->setUrl("https://" + *main->domain +
                         "/api_v1/get_shinsei.php?app_id=" + std::to_string(*main->appID),
                     true, 30, 30);
    sinsaApi->setReplyLimit(SINSA_REPLY_BYTES);
    sinsaApi->sendRequest();
}

// Review mode is on when the text left after cutting out the key equals the app's version:
// "sinsei_v_no=1.2.3" leaves "1.2.3". The comparison is exact, so extra characters count as a
// different version. A reply without the key turns the mode on.
void AdManager::onSinsaReply(const std::string& body) {
    static constexpr std::string_view KEY = "sinsei_v_no=";
    const auto at = body.find(KEY);
    if (at == std::string::npos) {
        sinsaMode = true;
        logWarning("sinsaCheck() @ 受信データが不正です。");
    } else {
        std::string version = body;
        version.erase(at, KEY.size());
        sinsaMode = version == MainShori::vNo;
    }
    logInfo(std::string("sinsaCheck() @ 審査モード: ") + (sinsaMode ? "ON" : "OFF"));
    // The idle start of the still interstitial is switched off too, since it must not bring up an
    // ad in these modes.
    if ((sinsaMode || isNoAdMode()) && interAd) interAd->setHouchi(false);
    if (sinsaApi) {
        sinsaApi->dispose();
        sinsaApi.reset();
    }
}

void AdManager::onSinsaErrorReply(int httpStatus) {
    // Logged on the first error only: a second error reply finds the mode already on.
    if (!sinsaMode)
        logWarning("sinsaCheck() @ 受信データが不正です。(HTTP " + std::to_string(httpStatus) +
                   ") 判定が届くまで審査モードは ON です。");
    sinsaMode = true;
    if (interAd) interAd->setHouchi(false);
}

// The stored flag may come back as a number or as text, so 1 and "1" both mean no ads. A missing
// entry or another value means ads are on.
bool AdManager::isNoAdMode() const {
    const rt::Value v = getFromDB("noad", rt::Value());
    if (v.isUndefined()) return false;
    if (v.isNumeric()) return v.toNumber() == 1;
    return v.isText() && v.toString() == "1";
}

void AdManager::enableNoAdsMode() {
    setForDB("noad", rt::Value(1), true);
    // Closing clears the wishes, so disableNoAdsMode later finds none of these three to bring
    // back. If both rectangles were up, closeRectan first moves the ad to the interstitial's
    // place, and closeInterAdRectan then hides it.
    closeFooter();
    closeRectan();
    closeInterAdRectan();
}

void AdManager::disableNoAdsMode() {
    setForDB("noad", rt::Value(0), true);
    unHideAllAds();
}

// Closing and showing again sends each placement that is up through gated(). When the mode goes
// on, the show is refused and the flag stays cleared, so switching the mode off later does not
// bring the ad back by itself.
void AdManager::enableAdFailureMode(bool enable) {
    failureMode = enable;
    if (footerFlg) {
        closeFooter();
        showFooter();
    }
    if (rectan.shown) {
        closeRectan();
        showRectan();
    }
}

// --- banner and rectangle

void AdManager::showFooter() {
    if (gated()) return;
    // Set before the interstitial test, so the wish for a banner is kept even while the
    // interstitial holds it back.
    footerFlg = true;
    if (_is_disp_interAdMC()) return;  // comes up when the still interstitial closes
    max->showBanner();
}

void AdManager::closeFooter() {
    footerFlg = false;
    max->hideBanner();
}

bool AdManager::isReadyFooter() const {
    return max->isReadyBanner() && !gated();
}

// Takes the target's local origin as its top left corner and works out the centre in global
// coordinates: an origin at 100, 200 and a size of 300 by 250 give 250, 325. Without a target the
// last position stays, which lets enableAdFailureMode call showRectan with no argument.
void AdManager::place(Placement& p, const rt::DisplayObject* target) {
    if (!target) return;
    const rt::Point origin = target->localToGlobal({0, 0});
    p.center = {origin.x + target->width() / 2, origin.y + target->height() / 2};
    p.width = target->width();
}

void AdManager::showMRecAt(const Placement& p) {
    // The centre is cut to whole units, so 325.5 becomes 325.
    max->showMRec(p.width, static_cast<int>(p.center.x), static_cast<int>(p.center.y));
}

void AdManager::showPlacement(Placement& p, const rt::DisplayObject* target) {
    if (gated()) return;
    place(p, target);
    p.shown = true;
    showMRecAt(p);
}

// The one rectangle moves back to the other placement while that one is meant to be up.
void AdManager::closePlacement(Placement& p, const Placement& other) {
    p.shown = false;
    if (other.shown)
        showMRecAt(other);
    else
        max->hideMRec();
}

void AdManager::showRectan(const rt::DisplayObject* targetObj) {
    showPlacement(rectan, targetObj);
}

void AdManager::closeRectan() {
    closePlacement(rectan, interRect);
}

bool AdManager::isReadyRectan() const {
    return max->isReadyMRec() && !gated();
}

void AdManager::hideAllAds() {
    max->hideBanner();
    max->hideMRec();
}

// Works from the flags alone and does not ask gated(), so a mode that forbids ads has to clear the
// flags first. The interstitial's rectangle takes precedence: while it is meant to be up, the
// banner and the other rectangle stay down.
void AdManager::unHideAllAds() {
    if (interRect.shown) {
        showMRecAt(interRect);
        return;
    }
    if (footerFlg) max->showBanner();
    if (rectan.shown) showMRecAt(rectan);
}

void AdManager::closeAllAdsAndJisha() {
    // The own overlays go first, because their stop callback ends in unHideAllAds and can bring
    // the banner and rectangle up again. The closes at the end then take them down.
    _stop_jishaZengamen();
    _stop_jishaWall();
    _stop_interAdMC();
    closeFooter();
    closeRectan();
}

// --- still interstitial

void AdManager::useInterAdMC(Hook interAdStartCallback, Hook interAdEndCallback) {
    interAd = std::make_shared<InterAdMC>();
    interAd->addToRoot();
    startHook = std::move(interAdStartCallback);
    endHook = std::move(interAdEndCallback);
}

bool AdManager::_is_disp_interAdMC() const {
    return interAd && interAd->isShown();
}

// True means that the show was passed on to the interstitial. Failure mode is not part of this
// test, unlike in gated().
bool AdManager::_start_interAdMC(const std::string& interAdType) {
    if (!interAdEnabled || !interAd || sinsaMode || isNoAdMode()) return false;
    interAd->show(interAdType);
    return true;
}

void AdManager::_stop_interAdMC() {
    if (_is_disp_interAdMC()) interAd->close();
}

void AdManager::interAdKeepTop() {
    if (interAd) interAd->keepTop();
}

void AdManager::setHouchiOn(bool on, int sec) {
    if (interAd) interAd->setHouchi(on, sec);
}

bool AdManager::getHouchiOn() const {
    return interAd && interAd->isEnabledHouchi();
}

void AdManager::setChudanFukkiOn(bool on) {
    if (interAd) interAd->setChudanFukki(on);
}

bool AdManager::getChudanFukkiOn() const {
    return interAd && interAd->isEnabledChudanFukki();
}

void AdManager::showInterAdRectan(const rt::DisplayObject* targetObj) {
    showPlacement(interRect, targetObj);
}

void AdManager::closeInterAdRectan() {
    closePlacement(interRect, rectan);
}

// Keeps the kind and the video flag, so the end hook receives the same pair as the start hook.
void AdManager::callInterAdStartCallback(bool isVideoAd, const std::string& interAdType) {
    interIsVideo = isVideoAd;
    interKind = interAdType;
    if (startHook) startHook(isVideoAd, interAdType);
}

void AdManager::callInterAdEndCallback() {
    // The kind is empty text when no start came before this end.
    if (endHook) endHook(interIsVideo, interKind.value_or(""));
    interKind.reset();
}

// Starts the conditions for the next still interstitial afresh: the scene changes, the elapsed
// seconds and the idle time.
void AdManager::resetInterAdCondition() {
    sceneChangeCnt = 0;
    lastInterSec = nowSec();
    if (interAd) interAd->resetHouchiTime();
    logInfo("resetInterAdCondition() @ インステ条件をリセットしました。");
}

// Seconds since the last resetInterAdCondition, or since construction if there was none.
long long AdManager::getLastInterSec() const {
    return nowSec() - lastInterSec;
}

// --- own full-screen ad and app wall

void AdManager::useJishaZengamen(double haikeiAlpha) {
    zengamenOn = true;
    zengamenAlpha = haikeiAlpha;
    // An overlay already built takes the new value at once; otherwise _start_jishaZengamen applies
    // the stored one.
    if (zengamen) zengamen->set_alpha(haikeiAlpha);
}

void AdManager::jishaClosed(int flag) {
    logInfo("jishaClosed() @ flag: " + std::to_string(flag));
    rt::trace("ad own ad down");
    unHideAllAds();
}

bool AdManager::ownPagesHosted(const char* caller) {
    const AppLinks* main = AppLinks::of(*this);
    if (main && !main->domain->empty()) return true;
    // The own pages come from the API server: without its host the overlay would only frame an
    // empty page.
    logWarning(std::string(caller) + " @ API サーバーの設定がないため表示しません。");
    return false;
}

OwnAdPage AdManager::ownAdPage() const {
    const AppLinks* main = AppLinks::of(*this);
    return {main ? *main->domain : "", main ? *main->appID : 0, MainShori::vNo};
}

// Builds the overlay if none is held and starts it. A close by the user leaves it held for the
// next start, while _stop_jishaZengamen drops it, so the start after that builds a new one.
void AdManager::_start_jishaZengamen() {
    if (!zengamenOn || !ownPagesHosted("_start_jishaZengamen()")) return;
    std::weak_ptr<int> alive = alive_;
    if (!zengamen) {
        if (!ownAdMakers.fullScreen) return;
        zengamen = ownAdMakers.fullScreen(ownAdPage());
        zengamen->set_alpha(zengamenAlpha);
        zengamen->setStopCallback([this, alive](int flag) {
            if (alive.lock()) jishaClosed(flag);
        });
    }
    _stop_interAdMC();
    _stop_jishaWall();
    // Must follow the two stops: closing the app wall runs jishaClosed, which unhides the ads that
    // have to stay down under this overlay.
    hideAllAds();
    ++zengamenCnt;
    rt::trace("ad _start_jishaZengamen " + std::to_string(zengamenCnt));
    zengamen->_start();
}

void AdManager::_stop_jishaZengamen() {
    if (!zengamen) return;
    auto overlay = zengamen;  // its stop callback runs while it is still held
    // An overlay that is not up is dropped without closeView, so this path does not unhide the
    // ads.
    if (overlay->isStart()) overlay->closeView(0);
    // Asked again after closeView, which may already have taken the overlay off its parent, as
    // Zengamen does.
    if (overlay->parent()) overlay->parent()->removeChild(overlay.get());
    zengamen.reset();
}

bool AdManager::_is_disp_jishaZengamen() const {
    return zengamen && zengamen->isStart();
}

void AdManager::useJishaWall(std::shared_ptr<rt::DisplayObject> haikei,
                             std::shared_ptr<rt::DisplayObject> closeButton,
                             std::shared_ptr<rt::DisplayObject> title) {
    wallOn = true;
    wallHaikei = std::move(haikei);
    wallCloseButton = std::move(closeButton);
    wallTitle = std::move(title);
}

// Takes the same road as the full-screen ad, with the pictures from useJishaWall. The two own
// overlays exclude each other, as each start stops the other one.
void AdManager::_start_jishaWall() {
    if (!wallOn || !ownPagesHosted("_start_jishaWall()")) return;
    std::weak_ptr<int> alive = alive_;
    if (!wall) {
        if (!ownAdMakers.wall) return;
        wall = ownAdMakers.wall(ownAdPage(), wallHaikei, wallCloseButton, wallTitle);
        wall->setStopCallback([this, alive](int flag) {
            if (alive.lock()) jishaClosed(flag);
        });
    }
    _stop_interAdMC();
    _stop_jishaZengamen();
    // Again after the stops, since closing the full-screen ad unhides the banner and rectangle.
    hideAllAds();
    rt::trace("ad _start_jishaWall");
    wall->_start();
}

void AdManager::_stop_jishaWall() {
    if (!wall) return;
    auto overlay = wall;
    if (overlay->isStart()) overlay->closeView(0);
    if (overlay->parent()) overlay->parent()->removeChild(overlay.get());
    wall.reset();
}

bool AdManager::_is_disp_jishaWall() const {
    return wall && wall->isStart();
}

// --- videos

bool AdManager::isReadyInterstitial() {
    return max->isReadyInterstitial();
}

bool AdManager::isReadyRewardedAd() {
    return max->isReadyRewardedAd();
}

bool AdManager::isPlayingVideoAd() const {
    return max->isPlayingVideoAd();
}

// Ends the current request. The name and callback leave the slot before the callback runs, so it
// can request the next video without that request being wiped. With no callback held, only the
// trace line is written.
void AdManager::deliver(const std::string& result) {
    rt::trace("ad result " + (eventName.empty() ? std::string("-") : eventName) + " " + result);
    eventName.clear();
    eventNameHeld = false;
    auto callback = std::move(videoCallback);
    videoCallback = nullptr;
    if (callback) callback(result);
}

void AdManager::playInterstitial(const std::string& eventName_, VideoCallback callback,
                                 const std::string& interAdType) {
    playVideo(
        "playInterstitial()", eventName_, std::move(callback),
        [this] { return max->isReadyInterstitial(); },
        [this, &interAdType] { callInterAdStartCallback(true, interAdType); },
        [this] { max->playInterstitial(); });
}

void AdManager::playRewardedAd(const std::string& eventName_, VideoCallback callback) {
    // No start hook is passed: rewarded videos do not count as interstitials.
    playVideo(
        "playRewardedAd()", eventName_, std::move(callback),
        [this] { return max->isReadyRewardedAd(); }, {}, [this] { max->playRewardedAd(); });
}

// Each request ends in one result: at once when refused or skipped, otherwise through the finished
// callbacks. Only the skip and failure modes are asked here; review and no-ads mode do not block
// videos.
void AdManager::playVideo(const char* caller, const std::string& eventName_, VideoCallback callback,
                          const std::function<bool()>& ready, const std::function<void()>& starting,
                          const std::function<void()>& play) {
    logInfo(std::string(caller) + " @ " + eventName_);
    if (max->isPlayingVideoAd()) {
        // The slot belongs to the video that is up; this request alone is refused.
        logWarning(std::string(caller) + " @ 動画の再生中のため再生しません。");
        if (callback) callback(std::string(VideoAdResult::FAILED));
        return;
    }
    eventName = eventName_;
    eventNameHeld = true;
    videoCallback = std::move(callback);
    // Skip mode comes first, so it reports a finished video even when none is ready or failure
    // mode is on.
    if (skipMode) return deliver(std::string(VideoAdResult::FINISHED));
    if (!ready() || failureMode) return deliver(std::string(VideoAdResult::FAILED));
    if (starting) starting();
    // The client's show count tells whether play was accepted: from 4 to 5 the result comes later,
    // while a count still at 4 means no video came up, and the caller gets a failure now.
    const int shows = max->showCount();
    play();
    if (max->showCount() == shows) deliver(std::string(VideoAdResult::FAILED));  // refused
}

// Clears the own overlays and the still interstitial before the app is suspended, so none of them
// lies over the game when postVideo resumes it.
void AdManager::preVideo() {
    logInfo("-------------------- VIDEO AD START --------------------");
    _stop_jishaZengamen();
    _stop_jishaWall();
    _stop_interAdMC();
    if (MainShori::instance()) MainShori::instance()->deactivate(true);
}

void AdManager::postVideo() {
    logInfo("-------------------- VIDEO AD END --------------------");
    if (MainShori::instance()) MainShori::instance()->activate(true);
}

void AdManager::willPlayInterstitialCallback() {
    preVideo();
}

void AdManager::willPlayRewardedAdCallback() {
    preVideo();
}

void AdManager::queueEvent(const std::string& event) {
    if (MainShori::instance() && MainShori::instance()->analytics)
        MainShori::instance()->analytics->sendEvent(event);
}

void AdManager::finishedInterstitialCallback(const std::string& result) {
    logInfo("finishedInterstitialCallback() @ " + eventName + " : " + result);
    // A cancelled interstitial was still seen, so it restarts the clock and is reported like a
    // finished one.
    const bool shown = is(result, VideoAdResult::FINISHED) || is(result, VideoAdResult::CANCELED);
    if (shown) lastInterVideoMs = nowMs();
    postVideo();
    // Sent before deliver, which clears the name: "stage1" is reported as "IS-stage1". A second
    // finish for the same video finds no held name and sends no event.
    if (eventNameHeld && shown) queueEvent("IS-" + eventName);
    deliver(result);
}

void AdManager::finishedRewardedAdCallback(const std::string& result) {
    logInfo("finishedRewardedAdCallback() @ " + eventName + " : " + result);
    // Only a finished video earns the reward. A cancelled one leaves the clock alone and sends no
    // event, but its caller still gets the result.
    const bool earned = is(result, VideoAdResult::FINISHED);
    if (earned) lastRewardVideoMs = nowMs();
    postVideo();
    if (eventNameHeld && earned) queueEvent("RV-" + eventName);
    deliver(result);
}

void AdManager::tapVideoAdCallback() {
    logInfo("-------------------- VIDEO AD TAP --------------------");
}

// Fractions are cut off, so 1999 ms since the last interstitial video gives 1.
long long AdManager::getLastInterVideoSec() const {
    return static_cast<long long>((nowMs() - lastInterVideoMs) / 1000);
}

long long AdManager::getLastRewardVideoSec() const {
    return static_cast<long long>((nowMs() - lastRewardVideoMs) / 1000);
}

void AdManager::setInterstitialLoadCallback(LoadCallback callback) {
    max->interstitialLoadedCallback(std::move(callback));
}

void AdManager::setRewardedAdLoadCallback(LoadCallback callback) {
    max->rewardedAdLoadedCallback(std::move(callback));
}

// --- developer and legacy entry points

void AdManager::showVideoAdDebugger() {
    max->showDebugger();
}

void AdManager::enableDebugMode(bool enable) {
    if (enable)
        max->enableCreativeDebugger();
    else
        max->disableCreativeDebugger();
}

void AdManager::_adStopAll() {
    logWarning("_adStopAll() @ 旧い呼び出しです。");
    closeAllAdsAndJisha();
}

void AdManager::_adActiveAll() {
    logWarning("_adActiveAll() @ 旧い呼び出しです。");
    unHideAllAds();
}

void AdManager::_adChudanAll() {
    logWarning("_adChudanAll() @ 旧い呼び出しです。");
    hideAllAds();
}

// Only logs the call; the ads stay as they are.
void AdManager::_adReloadAll() {
    logWarning("_adReloadAll() @ 旧い呼び出しです。");
}

}  // namespace zemdo
