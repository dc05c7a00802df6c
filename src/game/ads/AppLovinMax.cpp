/*
 * Runs video, banner and rectangle ads as a chain of callbacks on the event loop. Start-up needs
 * two independent inputs, the ad unit ids from onSettings and the advertising id from setIDFA;
 * each ends in initSDK, which goes ahead only when both are there. From then on status events
 * enter through onEvent, which sorts them by ad unit id and hands them to loadEnded or deliver. A
 * video goes through load, play, deliver and back to load; kind names the one under way and
 * playing bars a second. Timers and listeners hold a weak copy of alive_, so a callback that
 * outlives the object does nothing.
 */
#include "game/ads/AppLovinMax.h"

#include <algorithm>
#include <cmath>

#include "game/ads/AdManager.h"
#include "game/ads/AdType.h"
#include "game/ads/VideoAdResult.h"
#include "game/system/ApiHelper.h"
#include "game/system/AppLinks.h"
#include "game/system/MainShori.h"
#include "game/tamblet/utility/Device.h"
#include "runtime/core/EventLoop.h"
#include "runtime/core/Lifecycle.h"
#include "runtime/core/Log.h"
#include "runtime/net/UrlCodec.h"
#include "runtime/platform/Platform.h"

namespace zemdo {

namespace {

rt::EventLoop& loop() {
    return *rt::EventLoop::current();
}

// Drops the fraction of the loop's clock, so the reward clock compares whole milliseconds.
int nowMs() {
    return static_cast<int>(loop().now());
}

std::string idText(const std::optional<std::string>& id) {
    return id ? *id : std::string("null");
}

// An absent id matches nothing, so events of a format the server gave no id for are ignored in
// onEvent.
bool sameId(const std::optional<std::string>& id, const std::string& unit) {
    return id && *id == unit;
}

}  // namespace

// --- construction

AppLovinMax::AppLovinMax(AdManager* facade, bool enableDebug, IFLogger* logger)
    : SystemBaseClass("AppLovinMax", enableDebug, logger), adManager(facade) {
    logInfo("AppLovinMax() @ VERSION: " + std::string(VERSION) +
            " / Extension: " + MaxExtension::extensionVersion());
    isSupportedPlatform = Device::isIos() || Device::isAndroid() || Device::isWindows();
    // Returning here leaves the timers and the requester null, which is why the methods below test
    // them before use.
    if (!isSupportedPlatform) {
        logInfo("この端末はサポートされていません。");
        return;
    }
    std::weak_ptr<int> alive = alive_;
    // The 2000 ms is only a starting value: loadEnded sets the delay anew before each start.
    for (bool interstitial : {true, false}) {
        Kind& k = interstitial ? inter : reward;
        k.retryTimer = std::make_unique<rt::Timer>(loop(), 2000);
        k.retryTimer->onTimer = [this, alive, interstitial] {
            if (alive.lock()) onRetryTimer(interstitial);
        };
    }
    resultTimer = std::make_unique<rt::Timer>(loop(), RESULT_DELAY_MS);
    resultTimer->onTimer = [this, alive] {
        if (!alive.lock()) return;
        // The flag is read when the timer fires, not when it starts; that is what lets a late
        // reward event count.
        deliver(std::string(rewardFlg ? VideoAdResult::FINISHED : VideoAdResult::CANCELED));
    };
    limitTimer = std::make_unique<rt::Timer>(loop(), VIDEO_LIMIT_MS);
    limitTimer->onTimer = [this, alive] {
        if (!alive.lock() || !playing) return;
        // Time away from the app does not count: the video waits for the player's return.
        auto* lifecycle = rt::Platform::available() ? rt::Platform::current().lifecycle : nullptr;
        if (lifecycle && !lifecycle->active()) {
            // Starts a full new period, not the remainder: if the limit runs out at 5 minutes with
            // the app in the background, the next look comes 5 minutes later.
            limitTimer->reset();
            limitTimer->start();
            return;
        }
        // Ends as a display failure would: an earned reward is kept.
        logWarning(std::string("動画の終了が届かないため終了します。報酬: ") +
                   (rewardFlg ? "あり" : "なし"));
        // Cleared without asking checkRewardClock. After a limit of 300 s the 15 s rule would hold
        // for each rewarded video, so only a reward event or a click counts here.
        rewardStartMs = -1;
        if (resultTimer) resultTimer->stop();
        deliver(std::string(rewardFlg ? VideoAdResult::FINISHED : VideoAdResult::FAILED));
    };
    sendSettingsRequest();
}

AppLovinMax::~AppLovinMax() {
    // Goes first, so that callbacks raised while the extension is taken down already find the
    // object gone.
    alive_.reset();
    if (max) {
        max->removeAllEventListeners();
        max->dispose();
    }
}

// Every platform but iOS takes the "and" ids, Windows included: the interstitial key there is
// max_in_and.
std::string AppLovinMax::platformSuffix() const {
    return Device::isIos() ? "ios" : "and";
}

void AppLovinMax::sendSettingsRequest() {
    const AppLinks* main = AppLinks::of(*this);
    if (!main || main->domain->empty()) {
        // No API server in the settings: no ad unit ids, so no ads for the run.
        logWarning("sendSettingsRequest() @ API サーバーの設定がないため広告を使いません。");
        return;
    }
    api = std::make_unique<ApiHelper>("AppLovinMax_API", isEnabledDebugLog, logger_);
    std::weak_ptr<int> alive = alive_;
    // An error page is a reply too: one that holds no ids ends the attempts like an empty one.
    api->replyAnyStatus = true;
    // The handler and the reply limit are set before sendRequest, so they are in force for the
    // first reply.
    api->successHandler = [this, alive](const std::string& body) {
        if (alive.lock()) onSettings(body);
    };
    api->setUrl(
        "https://" + *main->domain + "/api_v1/get_max.php?app_id=" + std::to_string(*main->appID),
        true, 10, SETTINGS_RETRY_SEC);
    api->setReplyLimit(SETTINGS_REPLY_BYTES);
    api->sendRequest();
}

// Ends the attempts for good: settingsEnded makes onSettings drop a later reply. A second call
// finds no requester and changes nothing.
void AppLovinMax::endSettingsRequest() {
    settingsEnded = true;
    if (!api) return;
    api->dispose();
    api.reset();
}

void AppLovinMax::onSettings(const std::string& body) {
    if (settingsEnded) return;
    // An empty reply is a final answer and stops the attempts, while an oversized or undecodable
    // one below keeps the requester and asks again.
    if (body.empty() || body == "&chd=0") {
        logWarning("onSettings() @ 取得データが空のため終了。");
        endSettingsRequest();
        return;
    }
    if (std::string why = rt::UrlCodec::overLimits(body, SETTINGS_REPLY); !why.empty()) {
        logError("onSettings() @ 受信データが大きすぎます。リトライします。 (" + why + ")");
        if (api) api->retryRequest();
        return;
    }
    auto vars = rt::UrlCodec::decodeVariables(body);
    if (!vars) {
        logError("onSettings() @ 受信データが不正。リトライします。");
        logError("onSettings() @ " + vars.error());
        if (api) api->retryRequest();
        return;
    }
    const std::string suffix = platformSuffix();
    // The first pair with the key wins if it is repeated. An empty value counts as absent, so no
    // stored id is ever an empty string.
    auto field = [&](const std::string& key) -> std::optional<std::string> {
        for (const auto& [k, v] : vars.value())
            if (k == key) return v.empty() ? std::nullopt : std::optional<std::string>(v);
        return std::nullopt;
    };
    rewardedAdUnitId = field("max_re_" + suffix);
    interstitialAdUnitId = field("max_in_" + suffix);
    bannerAdUnitId = field("max_ban_" + suffix);
    mrecAdUnitId = field("max_rec_" + suffix);
    // One id is enough to go on; a format without an id is later turned away by checkReady.
    if (!rewardedAdUnitId && !interstitialAdUnitId && !bannerAdUnitId && !mrecAdUnitId) {
        logWarning("onSettings() @ AdUnitId が一つも含まれていないため終了。");
        endSettingsRequest();
        return;
    }
    isSettingsReceived = true;
    endSettingsRequest();
    initSDK();
}

bool AppLovinMax::settingsRetryPending() const {
    return api && api->retryPending();
}

// Attempt 3 gives 8000 ms; attempts 4, 5 and later all give 16000 ms, because the exponent stops
// at 4.
double AppLovinMax::retryDelayMs(int attempt) {
    return std::pow(2.0, std::min(4, attempt)) * 1000;
}

// --- SDK

void AppLovinMax::setIDFA(const std::string& id) {
    // A further call with the ids present replaces the running extension, since initSDK does not
    // stop at an existing one.
    idfa = id;
    initSDK();
}

void AppLovinMax::initSDK() {
    logInfo("initSDK() @ IDFA: " + idText(idfa) + " / inter: " + idText(interstitialAdUnitId) +
            " / reward: " + idText(rewardedAdUnitId) + " / banner: " + idText(bannerAdUnitId) +
            " / mrec: " + idText(mrecAdUnitId));
    if (!isSupportedPlatform) {
        logInfo("initSDK() @ スキップ: サポート外の端末。");
        return;
    }
    if (!idfa) {
        logInfo("initSDK() @ スキップ: IDFA を取得できていない。");
        return;
    }
    if (!isSettingsReceived) {
        logInfo("initSDK() @ スキップ: サーバーから AdUnitId を取得できていない。");
        return;
    }
    // Makes checkReady refuse all requests until the new extension reports DID_INITIALIZE_SDK.
    isInitializedSdk = false;
    if (max) {
        // The listeners go before the disposal, so the old extension cannot send events into the
        // state of the new one.
        max->removeAllEventListeners();
        max->dispose();
        max.reset();
    }
    try {
        rt::Stage* stage = rt::Platform::available() ? rt::Platform::current().stage : nullptr;
        max = std::make_unique<MaxExtension>(stage);
        // Listeners come before initialize, so the initialization event is caught even if it is
        // raised inside that call.
        addListeners();
        max->initialize(isEnabledDebugLog);
    } catch (const std::exception& e) {
        // A failed start leaves no extension, and checkReady then answers false. Nothing here
        // tries again: that takes another call of initSDK or setIDFA.
        max.reset();
        logError(std::string("initSDK() @ SDK 初期化失敗:") + e.what());
    }
}

// Every event type goes to the one handler, which tells them apart by type and ad unit id.
void AppLovinMax::addListeners() {
    std::weak_ptr<int> alive = alive_;
    for (std::string_view type : MaxEvent::TYPES)
        max->addEventListener(type, [this, alive](const MaxEvent& e) {
            if (alive.lock()) onEvent(e);
        });
}

void AppLovinMax::onActivate() {
    SystemBaseClass::onActivate();
    if (api) api->onActivate();
    // Takes up the loads that loadEnded or onRetryTimer put off. The flag is cleared first, so a
    // load that fails again can set it anew.
    for (bool interstitial : {true, false}) {
        Kind& k = interstitial ? inter : reward;
        if (!k.suspended) continue;
        k.suspended = false;
        load(interstitial);
    }
}

void AppLovinMax::onDeactivate() {
    SystemBaseClass::onDeactivate();
    if (api) api->onDeactivate();
}

// Tells whether a unit can be addressed, not whether an ad is loaded. Callers rely on a true
// answer before they dereference max and the id.
bool AppLovinMax::checkReady(const std::optional<std::string>& adUnitId) const {
    return max && isInitializedSdk && adUnitId.has_value();
}

// Without app links the answer is false, so load retries go on as usual.
bool AppLovinMax::chudan() const {
    const AppLinks* main = AppLinks::of(*this);
    return main && *main->chudanFlg == 1;
}

// --- status events

void AppLovinMax::onEvent(const MaxEvent& e) {
    logDebug("onEvent() @ " + e.type() + " AdUnitID: " + e.adUnitID() +
             " AdNetworkName: " + e.adNetworkName() + " ErrorCode: " + e.errorCode() +
             " ErrorMessage: " + e.errorMessage());
    const std::string& t = e.type();
    if (t == MaxEvent::DID_INITIALIZE_SDK) return onSdkInitialized();
    // Taken before the ad unit id is compared. Each play method clears the flag, so a reward does
    // not carry over to the next show.
    if (t == MaxEvent::DID_REWARD_USER) {
        rewardFlg = true;
        return;
    }
    if (t == MaxEvent::DID_AD_EXPANDED || t == MaxEvent::DID_AD_COLLAPSED) return;
    // Has to run before the branches below, because the display failure branch reads rewardFlg at
    // once. A rewarded video requested at 1000 and failing at 16500 has 15500 ms on the clock and
    // ends as FINISHED.
    if (t == MaxEvent::DID_HIDE || t == MaxEvent::DID_FAIL_TO_DISPLAY) checkRewardClock();

    const std::string& unit = e.adUnitID();
    // The first match wins, so an id shared by two formats would count for the earlier one in this
    // order.
    int which = sameId(interstitialAdUnitId, unit) ? 0
                : sameId(rewardedAdUnitId, unit)   ? 1
                : sameId(bannerAdUnitId, unit)     ? 2
                : sameId(mrecAdUnitId, unit)       ? 3
                                                   : -1;
    if (which < 0) {
        logDebug("onEvent() @ 対象外の AdUnitID: " + unit);
        return;
    }
    const bool video = which == 0 || which == 1;
    const bool interstitial = which == 0;
    if (t == MaxEvent::DID_LOAD) {
        if (video) return loadEnded(interstitial, true);
        if (which == 2) {
            bannerLoaded = true;
            return;
        }
        mrecLoaded = true;
        // Repeats the placement of the last showMRec, which may have come before the ad was
        // loaded. Before any such call the starting values go out: share 1 and centre 0, 0.
        max->updateMRecPosition(*mrecAdUnitId, lastWidthShare, lastCenterX, lastCenterY);
        return;
    }
    if (t == MaxEvent::DID_FAIL_TO_LOAD) {
        if (video) return loadEnded(interstitial, false);
        (which == 2 ? bannerLoaded : mrecLoaded) = false;
        return;
    }
    if (!video) return;
    if (t == MaxEvent::DID_DISPLAY) {
        logInfo("onEvent() @ 動画表示: " + e.adNetworkName());
    } else if (t == MaxEvent::DID_CLICK) {
        // A click earns the reward of a rewarded video. On an interstitial it clears the flag,
        // which a later display failure would otherwise read as FINISHED.
        rewardFlg = !interstitial;
        if (adManager) adManager->tapVideoAdCallback();
    } else if (t == MaxEvent::DID_HIDE) {
        if (interstitial) {
            deliver(std::string(VideoAdResult::FINISHED));
        } else if (resultTimer) {
            // Reset and start together give the full second again if the hide is reported twice.
            resultTimer->reset();
            resultTimer->start();
        }
    } else if (t == MaxEvent::DID_FAIL_TO_DISPLAY) {
        logWarning("onEvent() @ 動画表示失敗: " + e.errorCode() + " " + e.errorMessage());
        deliver(std::string(rewardFlg ? VideoAdResult::FINISHED : VideoAdResult::FAILED));
    }
}

void AppLovinMax::onSdkInitialized() {
    isInitializedSdk = true;
    rt::trace("ad sdk started");
    if (isEnabledDebugLog) max->enableCreativeDebugger();
    // Each unit is set up before its first load. An id that is absent leaves its format out
    // without holding up the others.
    if (interstitialAdUnitId) {
        max->initInterstitialAd(*interstitialAdUnitId);
        load(true);
    }
    if (rewardedAdUnitId) {
        max->initRewardedAd(*rewardedAdUnitId);
        load(false);
    }
    if (bannerAdUnitId) {
        max->createBanner(*bannerAdUnitId, MaxAdViewPosition::BOTTOM_CENTER);
        // Hidden straight after creation; showBanner brings it up on request, and the rectangle
        // below is handled the same way.
        max->hideBanner(*bannerAdUnitId);
    }
    if (mrecAdUnitId) {
        max->createMRec(*mrecAdUnitId);
        max->hideMRec(*mrecAdUnitId);
    }
}

// A start of -1 means no rewarded video is being timed, as during an interstitial. With a start at
// 2000, an end at 17000 gives 15000 ms and earns the reward, while 16999 gives 14999 and does not.
// The clock is cleared either way, so a second end event cannot count it again.
void AppLovinMax::checkRewardClock() {
    if (rewardStartMs >= 0 && nowMs() - rewardStartMs >= FORCE_REWARDED_SEC * 1000) {
        rewardFlg = true;
        logInfo("checkRewardClock() @ " + std::to_string(FORCE_REWARDED_SEC) +
                " 秒以上再生したため報酬を付与します。");
    }
    rewardStartMs = -1;
}

// Closes the show in the state first and reports afterwards. With playing already false, load
// accepts this kind again and the facade's callback sees a finished video. A second call for the
// same show finds kind empty and reports nothing, which keeps it to one result per show.
void AppLovinMax::deliver(const std::string& result) {
    finished = true;
    playing = false;
    if (limitTimer) limitTimer->stop();
    if (resultTimer) resultTimer->stop();
    const std::string was = std::move(kind);
    // A moved-from string has no guaranteed content, so it is emptied explicitly; the branches
    // below use the local copy.
    kind.clear();
    if (was == AdType::INTERSTITIAL_VIDEO) {
        if (adManager) adManager->finishedInterstitialCallback(result);
        load(true);
    } else if (was == AdType::REWORDED_VIDEO) {
        if (adManager) adManager->finishedRewardedAdCallback(result);
        load(false);
    }
}

// --- loading

void AppLovinMax::load(bool interstitial) {
    Kind& k = interstitial ? inter : reward;
    const auto& id = interstitial ? interstitialAdUnitId : rewardedAdUnitId;
    if (!checkReady(id)) {
        logWarning(std::string(interstitial ? "loadInterstitial" : "loadRewardedAd") +
                   "() @ 利用不可");
        return;
    }
    const bool loaded = interstitial ? max->isReadyInterstitialAd() : max->isReadyRewardedAd();
    const std::string_view myKind =
        interstitial ? AdType::INTERSTITIAL_VIDEO : AdType::REWORDED_VIDEO;
    // No request goes out when a video is in stock, one is being fetched, a retry is waiting, or
    // this same kind is on screen. The other kind may load meanwhile, such as an interstitial
    // during a rewarded video.
    if (loaded || k.loading || (k.retryTimer && k.retryTimer->running()) ||
        (playing && kind == myKind))
        return;
    // Set before the request, so a result raised inside the call can clear it and is not
    // overwritten.
    k.loading = true;
    if (interstitial)
        max->loadInterstitialAd();
    else
        max->loadRewardedAd();
}

void AppLovinMax::loadEnded(bool interstitial, bool success) {
    Kind& k = interstitial ? inter : reward;
    k.loading = false;
    if (success) {
        // Success ends the back-off: the next failure starts again at attempt 1 and 2 s.
        k.attempt = 0;
        if (k.retryTimer) k.retryTimer->stop();
    } else if (chudan()) {
        // Starts no timer and counts no attempt; onActivate takes the load up again.
        k.suspended = true;
    } else {
        // The count rises before the delay is worked out: a third failure in a row makes attempt 3
        // and a wait of 8000 ms, logged as 8 s.
        ++k.attempt;
        if (k.retryTimer) {
            k.retryTimer->reset();
            k.retryTimer->setDelay(retryDelayMs(k.attempt));
            k.retryTimer->start();
        }
        logInfo(std::string(interstitial ? "インステ" : "リワード") + "読み込み失敗 " +
                std::to_string(k.attempt) + " 回目。" +
                std::to_string(static_cast<int>(retryDelayMs(k.attempt) / 1000)) +
                " 秒後に再読み込みします。");
    }
    if (k.loadCallback) {
        try {
            // Calls a copy, so the callback may register another one in its place without
            // destroying the function that is running. Its standard exceptions are logged and go
            // no further.
            auto cb = k.loadCallback;
            cb(success);
        } catch (const std::exception& e) {
            logError("loadEnded() @ 読み込みコールバックでエラー:");
            logError(e.what());
        }
    }
}

void AppLovinMax::onRetryTimer(bool interstitial) {
    Kind& k = interstitial ? inter : reward;
    // Reset comes first because load turns down a request while this timer is running.
    if (k.retryTimer) k.retryTimer->reset();
    const auto& id = interstitial ? interstitialAdUnitId : rewardedAdUnitId;
    if (checkReady(id) && (interstitial ? max->isReadyInterstitialAd() : max->isReadyRewardedAd()))
        return;
    // Asked again here, since the app may have been suspended during the wait.
    if (chudan()) {
        k.suspended = true;
        return;
    }
    load(interstitial);
}

// --- videos

bool AppLovinMax::isReadyInterstitial() {
    if (!checkReady(interstitialAdUnitId)) {
        logWarning("isReadyInterstitial() @ 利用不可");
        return false;
    }
    if (!max->isReadyInterstitialAd()) {
        logWarning("isReadyInterstitial() @ インステ在庫なし");
        // Asking without stock also orders a new video. Repeated polling is cheap, as load drops
        // the request while one is under way or a retry is waiting.
        load(true);
        return false;
    }
    return true;
}

bool AppLovinMax::isReadyRewardedAd() {
    if (!checkReady(rewardedAdUnitId)) {
        logWarning("isReadyRewardedAd() @ 利用不可");
        return false;
    }
    if (!max->isReadyRewardedAd()) {
        logDebug("isReadyRewardedAd() @ リワード在庫なし");
        // Orders a new video as the interstitial check does, but logs at debug level only.
        load(false);
        return false;
    }
    return true;
}

void AppLovinMax::playInterstitial() {
    if (playing) return logWarning("playInterstitial() @ 既に再生中のため再生不可");
    if (!checkReady(interstitialAdUnitId)) return logWarning("playInterstitial() @ 利用不可");
    if (!max->isReadyInterstitialAd()) return logWarning("playInterstitial() @ インステ在庫なし");
    // Set before the facade is told, so videoKind already names this show inside the callback.
    kind = std::string(AdType::INTERSTITIAL_VIDEO);
    ++shows;
    if (adManager) adManager->willPlayInterstitialCallback();
    rewardFlg = false;
    finished = false;
    // The show state is complete before the SDK is asked, so an event raised inside
    // showInterstitialAd finds a video under way.
    playing = true;
    if (limitTimer) {
        limitTimer->reset();
        limitTimer->start();
    }
    max->showInterstitialAd();
}

void AppLovinMax::playRewardedAd() {
    if (playing) return logWarning("playRewardedAd() @ 既に再生中のため再生不可");
    if (!checkReady(rewardedAdUnitId)) return logWarning("playRewardedAd() @ 利用不可");
    if (!max->isReadyRewardedAd()) return logWarning("playRewardedAd() @ リワード在庫なし");
    kind = std::string(AdType::REWORDED_VIDEO);
    ++shows;
    if (adManager) adManager->willPlayRewardedAdCallback();
    rewardFlg = false;
    playing = true;
    finished = false;
    // The clock starts with the request, so the time the ad takes to appear counts towards the 15
    // s.
    rewardStartMs = nowMs();
    if (limitTimer) {
        limitTimer->reset();
        limitTimer->start();
    }
    max->showRewardedAd();
}

// --- banner and rectangle

bool AppLovinMax::isReadyBanner() const {
    // Needs a load event on top of checkReady; showBanner itself does not wait for one.
    return checkReady(bannerAdUnitId) && bannerLoaded;
}

void AppLovinMax::showBanner() {
    if (!checkReady(bannerAdUnitId)) return logWarning("showBanner() @ 利用不可");
    max->showBanner(*bannerAdUnitId);
}

void AppLovinMax::hideBanner() {
    if (!checkReady(bannerAdUnitId)) return logWarning("hideBanner() @ 利用不可");
    max->hideBanner(*bannerAdUnitId);
}

bool AppLovinMax::isReadyMRec() const {
    return checkReady(mrecAdUnitId) && mrecLoaded;
}

void AppLovinMax::showMRec(double width, int centerX, int centerY) {
    if (!checkReady(mrecAdUnitId)) return logWarning("showMRec() @ 利用不可");
    const AppLinks* main = AppLinks::of(*this);
    // The width goes out as a share of the visible width: 320 on the fallback of 640 gives 0.5.
    const double visibleWidth = main && *main->displayWidth > 0 ? *main->displayWidth : 640;
    const double share = width / visibleWidth;
    int x = centerX;
    int y = centerY;
    const double scale = MainShori::screenScale;
    if (Device::isIos()) {
        // Here the centring margin is added in stage units and scaled along with the point. With a
        // display of 700, a stage of 640 and scale 2, x = 320 becomes 350 and then 700.
        x = static_cast<int>(x + (MainShori::originalDisplayWidth - AppLinks::stageWidth) / 2);
        y = static_cast<int>(y + (MainShori::originalDisplayHeight - AppLinks::stageHeight) / 2);
        x = static_cast<int>(x * scale);
        y = static_cast<int>(y * scale);
    } else {
        const double resX = MainShori::screenResolutionX;
        const double resY = MainShori::screenResolutionY;
        // Here the point is scaled first and the margin is added in pixels. With a resolution of
        // 1400, a stage of 640 and scale 2, x = 320 becomes 640, then 700 with the margin of 60.
        // The last step takes off half the difference between the resolution and STAGE_WIDTH. Each
        // cast cuts towards zero.
        x = static_cast<int>(x * scale);
        y = static_cast<int>(y * scale);
        x = static_cast<int>(x + (resX - AppLinks::stageWidth * scale) / 2);
        y = static_cast<int>(y + (resY - AppLinks::stageHeight * scale) / 2);
        x = static_cast<int>(x - (resX - MainShori::STAGE_WIDTH) / 2);
        y = static_cast<int>(y - (resY - MainShori::STAGE_HEIGHT) / 2);
    }
    // Kept for the load event, which places the rectangle again with these values.
    lastWidthShare = share;
    lastCenterX = x;
    lastCenterY = y;
    // Positioned before it is shown, so it does not come up at its previous place.
    max->updateMRecPosition(*mrecAdUnitId, share, x, y);
    max->showMRec(*mrecAdUnitId);
}

void AppLovinMax::hideMRec() {
    if (!checkReady(mrecAdUnitId)) return logWarning("hideMRec() @ 利用不可");
    max->hideMRec(*mrecAdUnitId);
}

// --- developer

void AppLovinMax::showDebugger() {
    // The developer calls need only an extension, not a finished initialization; without one they
    // do nothing.
    if (max) max->showMediationDebugger();
}

void AppLovinMax::enableCreativeDebugger() {
    if (max) max->enableCreativeDebugger();
}

void AppLovinMax::disableCreativeDebugger() {
    if (max) max->disableCreativeDebugger();
}

// Reports false while there is no extension to ask.
bool AppLovinMax::isMuted() {
    return max ? max->isMuted() : false;
}

void AppLovinMax::mute() {
    if (max) max->mute();
}

void AppLovinMax::unmute() {
    if (max) max->unmute();
}

// Clearing isInitializedSdk makes later show and load requests stop at checkReady. The result and
// limit timers stay, so a video under way can still end with a result.
void AppLovinMax::dispose() {
    isInitializedSdk = false;
    inter.retryTimer.reset();
    reward.retryTimer.reset();
    endSettingsRequest();
    if (max) {
        // The views are destroyed while the extension still exists to take the calls.
        if (bannerAdUnitId) max->destroyBanner(*bannerAdUnitId);
        if (mrecAdUnitId) max->destroyMRec(*mrecAdUnitId);
        max->removeAllEventListeners();
        max->dispose();
        max.reset();
    }
}

}  // namespace zemdo
