#pragma once
// The ad facade's client of the mediation SDK: fetches the four ad unit ids from the API
// server, starts the SDK through MaxExtension once the ids and the advertising id are both
// there, keeps one interstitial and one rewarded video loaded (retry back-off 2, 4, 8, 16 s,
// held while the app is suspended), turns the plug-in's status events into exactly one result
// per shown video and places the rectangle in device pixels.
//
// Reward rules of a rewarded video: it is earned by a reward event, by a click on it, or by
// 15 s or more between the show request and its hide (or display failure); the result is
// decided 1000 ms after the hide, so a reward event within that second still counts. An
// interstitial ends "finished" at its hide, at once. A display failure ends "failed", or
// "finished" when the reward was already earned. A video that reports no end within
// VIDEO_LIMIT_MS of the app being in front ends likewise ("finished" with a reward event or a
// click, else "failed"), so the game never stays suspended for good.
//
// Sections: construction · SDK · videos · banner and rectangle · developer · state

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "game/extension/MaxExtension.h"
#include "game/tamblet/core/SystemBaseClass.h"
#include "runtime/core/Timer.h"
#include "runtime/net/UrlCodec.h"

namespace zemdo {

class AdManager;
class ApiHelper;

class AppLovinMax : public SystemBaseClass {
public:
    static constexpr std::string_view VERSION = "1.7.0.0";
    static constexpr int FORCE_REWARDED_SEC = 15;
    static constexpr int RESULT_DELAY_MS = 1000;
    static constexpr double SETTINGS_RETRY_SEC = 5;
    // The settings reply: an ad unit id per format and platform (8) and a few switches, each
    // id some dozens of characters. A longer reply is refused and asked for again.
    static constexpr rt::VariableLimits SETTINGS_REPLY{32, 4096};
    static constexpr std::size_t SETTINGS_REPLY_BYTES = 3 * 4096 + 2 * 32;
    static constexpr double VIDEO_LIMIT_MS = 5 * 60 * 1000;

    using LoadCallback = std::function<void(bool success)>;

    // --- construction: on a supported platform sends the settings request at once
    AppLovinMax(AdManager* adManager, bool enableDebug = false, IFLogger* logger = nullptr);
    ~AppLovinMax() override;

    // The settings reply, as the requester hands it over (public for tests).
    void onSettings(const std::string& body);
    // The retry delay of load attempt n (1-based): 2^min(4, n) seconds, in ms.
    static double retryDelayMs(int attempt);

    // --- SDK
    void setIDFA(const std::string& idfa);
    void initSDK();
    void onActivate() override;
    void onDeactivate() override;
    bool checkReady(const std::optional<std::string>& adUnitId) const;

    // --- videos
    bool isReadyInterstitial();
    bool isReadyRewardedAd();
    void playInterstitial();
    void playRewardedAd();
    bool isPlayingVideoAd() const { return playing; }
    bool isFinishedVideoAd() const { return finished; }
    // Shows the client accepted so far.
    int showCount() const { return shows; }
    void interstitialLoadedCallback(LoadCallback callback) {
        inter.loadCallback = std::move(callback);
    }
    void rewardedAdLoadedCallback(LoadCallback callback) {
        reward.loadCallback = std::move(callback);
    }

    // --- banner and rectangle
    bool isReadyBanner() const;
    void showBanner();
    void hideBanner();
    bool isReadyMRec() const;
    void showMRec(double width, int centerX, int centerY);
    void hideMRec();

    // --- developer
    void showDebugger();
    void enableCreativeDebugger();
    void disableCreativeDebugger();
    bool isMuted();
    void mute();
    void unmute();
    void dispose();

    // --- state, for the facade and tests
    bool supported() const { return isSupportedPlatform; }
    bool settingsReceived() const { return isSettingsReceived; }
    bool sdkInitialized() const { return isInitializedSdk; }
    const std::optional<std::string>& interstitialId() const { return interstitialAdUnitId; }
    const std::optional<std::string>& rewardedId() const { return rewardedAdUnitId; }
    const std::optional<std::string>& bannerId() const { return bannerAdUnitId; }
    const std::optional<std::string>& mrecId() const { return mrecAdUnitId; }
    MaxExtension* extension() const { return max.get(); }
    int interstitialAttempts() const { return inter.attempt; }
    int rewardedAttempts() const { return reward.attempt; }
    bool interstitialRetryRunning() const {
        return inter.retryTimer && inter.retryTimer->running();
    }
    double interstitialRetryDelay() const {
        return inter.retryTimer ? inter.retryTimer->delay() : 0;
    }
    bool interstitialLoadSuspended() const { return inter.suspended; }
    bool settingsPending() const { return static_cast<bool>(api); }
    bool settingsRetryPending() const;
    const std::string& videoKind() const { return kind; }
    double mrecWidthShare() const { return lastWidthShare; }
    int mrecCenterX() const { return lastCenterX; }
    int mrecCenterY() const { return lastCenterY; }

private:
    struct Kind {
        bool loading = false;
        bool suspended = false;
        int attempt = 0;
        std::unique_ptr<rt::Timer> retryTimer;
        LoadCallback loadCallback;
    };

    void sendSettingsRequest();
    void endSettingsRequest();
    void addListeners();
    void onEvent(const MaxEvent& e);
    void onSdkInitialized();
    void load(bool interstitial);
    void loadEnded(bool interstitial, bool success);
    void onRetryTimer(bool interstitial);
    void checkRewardClock();
    void deliver(const std::string& result);
    bool chudan() const;
    std::string platformSuffix() const;

    AdManager* adManager;
    std::optional<std::string> interstitialAdUnitId, rewardedAdUnitId, bannerAdUnitId, mrecAdUnitId;
    std::optional<std::string> idfa;
    bool isSettingsReceived = false;
    bool isInitializedSdk = false;
    bool settingsEnded = false;
    std::unique_ptr<MaxExtension> max;
    bool playing = false;
    bool finished = false;
    bool rewardFlg = false;
    int shows = 0;
    std::string kind;
    int rewardStartMs = -1;
    std::unique_ptr<rt::Timer> resultTimer;
    std::unique_ptr<rt::Timer> limitTimer;
    Kind inter;
    Kind reward;
    bool bannerLoaded = false;
    bool mrecLoaded = false;
    double lastWidthShare = 1;
    int lastCenterX = 0;
    int lastCenterY = 0;
    std::unique_ptr<ApiHelper> api;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace zemdo
