#pragma once
// The single entry point for every ad of the app: footer banner, rectangle, still
// interstitial, video interstitial, rewarded video, and the maker's own full-screen ad and app
// wall. It decides the ad modes (review, no-ads, failure, skip) and gates the placements by
// them, shares the one rectangle ad between the rectangle placement and the still
// interstitial, remembers which ads are meant to be up (hiding keeps the flags, closing clears
// them), wraps every video in the app's own suspension and hands each result to its caller once.
//
// Sections: lifecycle · modes · banner and rectangle · still interstitial · own ads · videos ·
//           developer · state

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "game/ads/OwnAdView.h"
#include "game/tamblet/core/SystemBaseClass.h"
#include "runtime/display/Geometry.h"

namespace rt {
class DisplayObject;
}

namespace zemdo {

class AppLovinMax;
class Appjisha;
class Zengamen;
class ApiHelper;
class InterAdMC;

class AdManager : public SystemBaseClass {
public:
    // The review check's reply: "sinsei_v_no=" and a version number.
    static constexpr std::size_t SINSA_REPLY_BYTES = 256;
    using Hook = std::function<void(bool isVideoAd, const std::string& kind)>;
    using VideoCallback = std::function<void(const std::string& result)>;
    using LoadCallback = std::function<void(bool success)>;

    // The application's overlays of the own full-screen ad and of the app wall (with the wall's
    // background, close button and title pictures).
    struct OwnAdMakers {
        std::function<std::shared_ptr<OwnAdView>(const OwnAdPage& page)> fullScreen;
        std::function<std::shared_ptr<OwnAdView>(const OwnAdPage& page,
                                                 std::shared_ptr<rt::DisplayObject> haikei,
                                                 std::shared_ptr<rt::DisplayObject> closeButton,
                                                 std::shared_ptr<rt::DisplayObject> title)>
            wall;
    };

    // --- lifecycle
    explicit AdManager(bool enableDebugLog = false, IFLogger* logger = nullptr);
    // Given once at start-up; without them neither own ad opens.
    void setOwnAdMakers(OwnAdMakers makers) { ownAdMakers = std::move(makers); }
    ~AdManager() override;
    void onActivate() override;
    void onDeactivate() override;
    void setIDFA(const std::string& idfa);
    const std::optional<std::string>& IDFA() const { return idfa; }
    const std::optional<std::string>& ad_id() const { return idfa; }
    void reset();

    // --- modes
    bool isSinsaMode() const { return sinsaMode; }
    bool sinsaCheck() const { return !sinsaMode; }
    bool isNoAdMode() const;
    void enableNoAdsMode();
    void disableNoAdsMode();
    bool isVideoAdSkipMode() const { return skipMode; }
    void enableVideoAdSkipMode(bool enable = true) { skipMode = enable; }
    bool isAdFailureMode() const { return failureMode; }
    void enableAdFailureMode(bool enable = true);
    // The review reply as the requester hands it over (public for tests).
    void onSinsaReply(const std::string& body);
    // An error reply of the review check (the requester retries it).
    void onSinsaErrorReply(int httpStatus);

    // --- banner and rectangle
    void showFooter();
    void closeFooter();
    bool isShownFooter() const { return footerFlg; }
    bool isReadyFooter() const;
    void showRectan(const rt::DisplayObject* targetObj = nullptr);
    void closeRectan();
    bool isShownRectan() const { return rectan.shown; }
    bool isReadyRectan() const;
    void hideAllAds();
    void unHideAllAds();
    void closeAllAdsAndJisha();

    // --- still interstitial
    void useInterAdMC(Hook interAdStartCallback = {}, Hook interAdEndCallback = {});
    void enableInterAdMC() { interAdEnabled = true; }
    void disableInterAdMC() { interAdEnabled = false; }
    bool _is_disp_interAdMC() const;
    bool _start_interAdMC(const std::string& interAdType = "Any");
    void _stop_interAdMC();
    void interAdKeepTop();
    void setHouchiOn(bool on, int sec = -1);
    bool getHouchiOn() const;
    void setChudanFukkiOn(bool on);
    bool getChudanFukkiOn() const;
    bool isReadyInterAdRectan() const { return isReadyRectan(); }
    void showInterAdRectan(const rt::DisplayObject* targetObj = nullptr);
    void closeInterAdRectan();
    bool isShownInterAdRectan() const { return interRect.shown; }
    void callInterAdStartCallback(bool isVideoAd, const std::string& interAdType);
    void callInterAdEndCallback();
    void interAdClosedCallback() {}
    void resetInterAdCondition();
    void addSceneChangeCnt() { ++sceneChangeCnt; }
    int getLastInterChangeCnt() const { return sceneChangeCnt; }
    long long getLastInterSec() const;
    const std::shared_ptr<InterAdMC>& interAdMC() const { return interAd; }

    // --- own full-screen ad and app wall
    void useJishaZengamen(double haikeiAlpha = 0.6);
    void _start_jishaZengamen();
    void _stop_jishaZengamen();
    bool _is_disp_jishaZengamen() const;
    void useJishaWall(std::shared_ptr<rt::DisplayObject> haikei,
                      std::shared_ptr<rt::DisplayObject> closeButton,
                      std::shared_ptr<rt::DisplayObject> title);
    void _start_jishaWall();
    void _stop_jishaWall();
    bool _is_disp_jishaWall() const;
    // The overlays up, as the application's classes; null while none is.
    template <class Overlay = Zengamen>
    std::shared_ptr<Overlay> jishaZengamen() const {
        return std::static_pointer_cast<Overlay>(zengamen);
    }
    template <class Overlay = Appjisha>
    std::shared_ptr<Overlay> jishaWall() const {
        return std::static_pointer_cast<Overlay>(wall);
    }
    int zengamenCnt = 0;

    // --- videos
    bool isReadyInterstitial();
    bool isReadyRewardedAd();
    bool isPlayingInterstitial() const { return isPlayingVideoAd(); }
    bool isPlayingRewardedAd() const { return isPlayingVideoAd(); }
    bool isPlayingVideoAd() const;
    void playInterstitial(const std::string& eventName, VideoCallback videoFinishedCallback,
                          const std::string& interAdType = "Any");
    void playRewardedAd(const std::string& eventName, VideoCallback videoFinishedCallback);
    void willPlayInterstitialCallback();
    void willPlayRewardedAdCallback();
    void finishedInterstitialCallback(const std::string& result);
    void finishedRewardedAdCallback(const std::string& result);
    void tapVideoAdCallback();
    long long getLastInterVideoSec() const;
    long long getLastRewardVideoSec() const;
    void setInterstitialLoadCallback(LoadCallback callback);
    void setRewardedAdLoadCallback(LoadCallback callback);

    // --- developer and legacy entry points, offered though nothing in this app calls them
    void showVideoAdDebugger();
    void enableDebugMode(bool enable = true);
    void _adStopAll();
    void _adActiveAll();
    void _adChudanAll();
    void _adReloadAll();

    // --- state, for tests
    AppLovinMax& client() { return *max; }
    rt::Point rectanCenter() const { return rectan.center; }
    double rectanWidth() const { return rectan.width; }
    rt::Point interRectanCenter() const { return interRect.center; }
    double interRectanWidth() const { return interRect.width; }
    bool sinsaPending() const { return static_cast<bool>(sinsaApi); }
    bool jishaZengamenOn() const { return zengamenOn; }
    bool jishaWallOn() const { return wallOn; }

private:
    struct Placement {
        rt::Point center{0, 0};
        double width = 0;
        bool shown = false;  // meant to be up (hiding keeps it)
    };

    void startSinsaCheck();
    // Whether the own pages have a host; logs one line when not.
    bool ownPagesHosted(const char* caller);
    OwnAdPage ownAdPage() const;
    void place(Placement& placement, const rt::DisplayObject* target);
    void showMRecAt(const Placement& placement);
    void showPlacement(Placement& placement, const rt::DisplayObject* target);
    void closePlacement(Placement& placement, const Placement& other);
    void preVideo();
    void postVideo();
    void deliver(const std::string& result);
    // The video road both placements share: refused while a video is up, skipped or failed by
    // the test modes, refused when not ready or when the client does not show it.
    void playVideo(const char* caller, const std::string& eventName, VideoCallback callback,
                   const std::function<bool()>& ready, const std::function<void()>& starting,
                   const std::function<void()>& play);
    void queueEvent(const std::string& name);
    bool gated() const { return sinsaMode || isNoAdMode() || failureMode; }
    static double nowMs();

    bool sinsaMode = false;
    bool skipMode = false;
    bool failureMode = false;
    std::unique_ptr<ApiHelper> sinsaApi;
    std::string eventName;
    bool eventNameHeld = false;
    VideoCallback videoCallback;
    double lastInterVideoMs = 0;
    double lastRewardVideoMs = 0;
    std::optional<std::string> idfa;
    bool footerFlg = false;
    Placement rectan;
    Placement interRect;
    std::shared_ptr<InterAdMC> interAd;
    bool interAdEnabled = true;
    Hook startHook;
    Hook endHook;
    bool interIsVideo = false;
    std::optional<std::string> interKind;
    int sceneChangeCnt = 0;
    long long lastInterSec = 0;
    bool zengamenOn = false;
    double zengamenAlpha = 0.6;
    bool wallOn = false;
    std::shared_ptr<rt::DisplayObject> wallHaikei, wallCloseButton, wallTitle;
    OwnAdMakers ownAdMakers;
    std::shared_ptr<OwnAdView> zengamen;
    std::shared_ptr<OwnAdView> wall;
    void jishaClosed(int flag);
    std::unique_ptr<AppLovinMax> max;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace zemdo
