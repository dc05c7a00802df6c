#pragma once
// Stand-in for the ad facade until the ad services land: shows nothing, is never ready, and
// records what it was asked. The readiness switches let the lifecycle's and the scene
// controller's ad paths run.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/tamblet/core/SystemBaseClass.h"
#include "runtime/display/DisplayObject.h"

namespace zemdo {

class StandinAdManager : public SystemBaseClass {
public:
    using Hook = std::function<void(bool isVideoAd, const std::string& kind)>;
    using VideoCallback = std::function<void(const std::string& result)>;

    StandinAdManager() : SystemBaseClass("AdManager") {}

    // --- set-up
    void useJishaZengamen(double haikeiAlpha = 0.6);
    void useJishaWall(std::shared_ptr<rt::DisplayObject> haikei,
                      std::shared_ptr<rt::DisplayObject> closeButton,
                      std::shared_ptr<rt::DisplayObject> title);
    void useInterAdMC(Hook interAdStartCallback = {}, Hook interAdEndCallback = {});
    void setHouchiOn(bool on, int sec = -1);
    void setChudanFukkiOn(bool on) { chudanFukkiOn = on; }
    bool getChudanFukkiOn() const { return chudanFukkiOn; }
    void setIDFA(const std::string& idfa);
    void onActivate() override;
    void onDeactivate() override;
    void reset();

    // --- banner and rectangle
    void hideAllAds() { record("hideAllAds"); }
    void unHideAllAds() { record("unHideAllAds"); }
    void closeAllAdsAndJisha() { record("closeAllAdsAndJisha"); }
    // Marks the banner shown (nothing is drawn).
    void showFooter();

    // --- interstitials
    void addSceneChangeCnt() { ++sceneChangeCnt; }
    bool _is_disp_interAdMC() const { return interAdShown; }
    void interAdKeepTop() { record("interAdKeepTop"); }
    bool isPlayingInterstitial() const { return false; }
    bool isSinsaMode() const { return sinsaMode; }
    bool sinsaCheck() const { return !isSinsaMode(); }
    bool isNoAdMode() const;
    bool isReadyInterstitial() const { return videoReady; }
    bool isReadyInterAdRectan() const { return rectanReady; }
    // Answers videoResult at once ("failed" unless a test says otherwise).
    void playInterstitial(const std::string& eventName, const VideoCallback& callback,
                          const std::string& interAdType = "Any");
    // Shows nothing; reports a start only while the rectangle is said to be ready.
    bool _start_interAdMC(const std::string& interAdType = "Any");
    void callInterAdEndCallback();
    void resetInterAdCondition();
    bool _is_disp_jishaZengamen() const { return false; }

    // --- rewarded videos: none is ever loaded
    bool isReadyRewardedAd() const { return false; }
    void playRewardedAd(const std::string& eventName, const VideoCallback& callback);

    // --- own ads: counted and recorded while switched on, never shown
    void _start_jishaZengamen();
    void _start_jishaWall();
    bool _is_disp_jishaWall() const { return false; }

    // --- what the stand-in was asked, in order
    std::vector<std::string> calls;
    int zengamenCnt = 0;
    int sceneChangeCnt = 0;
    bool rectanReady = false;
    bool interAdShown = false;
    bool footerShown = false;
    bool sinsaMode = false;
    bool videoReady = false;  // a video "plays" and answers videoResult at once
    std::string idfa;
    std::string videoResult = "failed";

private:
    void record(std::string call) { calls.push_back(std::move(call)); }
    bool chudanFukkiOn = false;
    bool houchiOn = false;
    bool zengamenOn = false;
    bool wallOn = false;
    Hook startHook;
    Hook endHook;
    std::string lastKind;
};

}  // namespace zemdo
