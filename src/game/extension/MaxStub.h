#pragma once
// The desktop build's stand-in for the mediation plug-in. It answers every call at once,
// raising inside the call the status events the plug-in would raise (the code is the type, the
// level the one item "AdUnitID:" and the unit id of the kind, "null" when none), and draws dummy
// ads on a layer of its own at the top of the stage. Around a dummy video it raises the
// runtime's deactivate and activate events.
//
// Sections: building · SDK · videos · rectangle · banner · views

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "game/extension/MaxAdViewPosition.h"

namespace rt {
class Container;
class Stage;
}  // namespace rt

namespace zemdo {

class MaxStubVideoAdView;
class MaxStubAdView;
class MaxStubBannerAdView;

class MaxStub {
public:
    static constexpr const char* AD_LAYER_NAME = "MaxExtension_AdLayer";
    using StatusSink = std::function<void(const std::string& code, const std::string& level)>;

    // --- building: finds the stage's ad layer or adds one at the top
    MaxStub(rt::Stage* stage, double scale = 2);
    ~MaxStub();
    MaxStub(const MaxStub&) = delete;
    MaxStub& operator=(const MaxStub&) = delete;

    StatusSink statusSink;

    // --- SDK
    void initialize();
    bool isInitialized() const { return initialized; }

    // --- videos; a show that cannot come up answers false and raises "didFailToDisplay"
    bool isReadyInterstitialAd() const { return initialized; }
    bool isReadyRewardedAd() const { return initialized; }
    void initInterstitialAd(const std::string& adUnitId);
    void loadInterstitialAd();
    bool showInterstitialAd();
    void initRewardedAd(const std::string& adUnitId);
    void loadRewarded();
    bool showRewardedAd();

    // --- rectangle
    void createMRec(const std::string& adUnitId);
    void updateMRecPosition(double widthShare, double centerX, double centerY);
    void showMRec();
    void hideMRec();
    void destroyMRec();

    // --- banner; an unsupported position throws std::invalid_argument
    void createBanner(const std::string& adUnitId, const MaxAdViewPosition& position);
    void showBanner();
    void hideBanner();
    void destroyBanner();

    void dispose();

    // --- views
    const std::shared_ptr<rt::Container>& adLayer() const { return layer; }
    const std::shared_ptr<MaxStubVideoAdView>& videoView() const { return video; }
    const std::shared_ptr<MaxStubAdView>& rectView() const { return rect; }
    const std::shared_ptr<MaxStubBannerAdView>& bannerView() const { return banner; }

private:
    void raise(std::string_view type, const std::optional<std::string>& adUnitId);
    void ensureVideoView();
    void closeVideo(bool rewardedKind, bool rewarded, bool failed);
    bool onLayer(const rt::Container* view) const;

    rt::Stage* stage = nullptr;
    std::shared_ptr<rt::Container> layer;
    double adScale = 2;
    std::string font;
    bool initialized = false;
    std::shared_ptr<MaxStubVideoAdView> video;
    std::shared_ptr<MaxStubAdView> rect;
    std::shared_ptr<MaxStubBannerAdView> banner;
    std::optional<std::string> interstitialId, rewardedId, mrecId, bannerId;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace zemdo
