/*
 * Each ad kind moves through create or init, show, hide and destroy, and a shown view is simply a
 * child of the shared layer, so the parent pointer is the only record of what is up. Interstitial
 * and rewarded videos share one view: a show sets its texts, buttons and close callback, and the
 * pressed button comes back through closeVideo, which ends the video and reports the outcome.
 * Events leave synchronously through statusSink, so a listener may call back into the stub before
 * the raising method returns. The unit id of each kind is remembered from its create or init and
 * reused for later events.
 */
#include "game/extension/MaxStub.h"

#include <stdexcept>

#include "game/extension/MaxEvent.h"
#include "game/extension/MaxStubAdView.h"
#include "game/extension/MaxStubBannerAdView.h"
#include "game/extension/MaxStubVideoAdView.h"
#include "runtime/core/Lifecycle.h"
#include "runtime/core/Log.h"
#include "runtime/device/Device.h"
#include "runtime/display/Stage.h"
#include "runtime/platform/Platform.h"

namespace zemdo {

namespace {

rt::Lifecycle* lifecycle() {
    return rt::Platform::available() ? rt::Platform::current().lifecycle : nullptr;
}

// The two names differ only in the final character. Without a platform or a device the maker text
// stays empty, which selects the second name.
std::string fontForDevice() {
    std::string maker;
    if (rt::Platform::available() && rt::Platform::current().device)
        maker = rt::Platform::current().device->manufacturer();
    return maker.find("Windows") != std::string::npos ? "游ゴシック" : "游ゴシック体";
}

}  // namespace

// --- building

MaxStub::MaxStub(rt::Stage* s, double scale) : stage(s), adScale(scale), font(fontForDevice()) {
    // Without a stage the layer stays null: video shows then fail, and banner and rectangle shows
    // return without an event.
    if (!stage) return;
    // A layer left on the stage by an earlier stub is reused, so layers do not pile up. A child of
    // that name that is not a container is passed over and a new layer is added.
    if (auto found = stage->getChildByName(AD_LAYER_NAME); found && found->isContainer())
        layer = std::static_pointer_cast<rt::Container>(found);
    if (layer) return;
    layer = std::make_shared<rt::Container>();
    layer->setName(AD_LAYER_NAME);
    layer->setMouseEnabled(false);  // its views take input, the layer itself none
    stage->addChild(layer);
}

MaxStub::~MaxStub() {
    dispose();
}

// An id of "abc" gives the level "AdUnitID:abc". With no sink set the event is dropped.
void MaxStub::raise(std::string_view type, const std::optional<std::string>& adUnitId) {
    if (statusSink)
        statusSink(std::string(type), "AdUnitID:" + (adUnitId ? *adUnitId : std::string("null")));
}

// The null checks on layer and view are made here, so callers can use layer directly once this
// answers true.
bool MaxStub::onLayer(const rt::Container* view) const {
    return layer && view && view->parent() == layer.get();
}

// --- SDK

void MaxStub::initialize() {
    initialized = true;
    raise(MaxEvent::DID_INITIALIZE_SDK, std::nullopt);
}

// --- videos

void MaxStub::ensureVideoView() {
    // The size is taken from the stage at the first init of either video kind and kept until
    // dispose; 640 by 1120 stands in when there is no stage.
    if (video) return;
    double w = stage ? stage->stageWidth() : 640;
    double h = stage ? stage->stageHeight() : 1120;
    video = MaxStubVideoAdView::create(w, h, font);
}

void MaxStub::initInterstitialAd(const std::string& adUnitId) {
    interstitialId = adUnitId;
    ensureVideoView();
}

void MaxStub::loadInterstitialAd() {
    // Loading needs no earlier init; the event then carries "null" as its id.
    raise(MaxEvent::DID_LOAD, interstitialId);
}

void MaxStub::initRewardedAd(const std::string& adUnitId) {
    rewardedId = adUnitId;
    ensureVideoView();
}

void MaxStub::loadRewarded() {
    raise(MaxEvent::DID_LOAD, rewardedId);
}

bool MaxStub::showInterstitialAd() {
    if (!layer || !video) {
        // Reported, so the caller's video ends instead of waiting for a close that never comes.
        raise(MaxEvent::DID_FAIL_TO_DISPLAY, interstitialId);
        return false;
    }
    video->setTitle("ダミー動画インタースティシャル");
    video->setAdUnitId(interstitialId.value_or("null"));
    video->setUseCloseButton();
    // The callback holds a plain this, while the view is shared and can outlive the stub. alive_
    // dies with the stub, so lock() fails from then on and the press is ignored.
    std::weak_ptr<int> alive = alive_;
    video->setCloseEventCallback([this, alive](bool rewarded, bool failed) {
        if (alive.lock()) closeVideo(false, rewarded, failed);
    });
    // The view is on the layer before the display event goes out, so listeners already find it up;
    // the deactivate is posted only after they have run.
    layer->addChild(video);
    rt::trace("ad video up interstitial");
    raise(MaxEvent::DID_DISPLAY, interstitialId);
    if (auto* l = lifecycle()) l->postDeactivate();
    return true;
}

bool MaxStub::showRewardedAd() {
    if (!layer || !video) {
        raise(MaxEvent::DID_FAIL_TO_DISPLAY, rewardedId);
        return false;
    }
    video->setTitle("ダミー動画リワード");
    video->setAdUnitId(rewardedId.value_or("null"));
    // The view is shared with interstitials, so the button set has to be chosen again at every
    // show.
    video->setUseRewardAndCancelButton();
    std::weak_ptr<int> alive = alive_;
    video->setCloseEventCallback([this, alive](bool rewarded, bool failed) {
        if (alive.lock()) closeVideo(true, rewarded, failed);
    });
    layer->addChild(video);
    rt::trace("ad video up rewarded");
    raise(MaxEvent::DID_DISPLAY, rewardedId);
    if (auto* l = lifecycle()) l->postDeactivate();
    return true;
}

void MaxStub::closeVideo(bool rewardedKind, bool rewarded, bool failed) {
    if (!layer || !video) return;
    // The view comes down and the activate is posted before any event is raised, so a listener
    // that starts the next video from the hide event does not have its view removed by this close.
    if (onLayer(video.get())) layer->removeChild(video.get());
    rt::trace(std::string("ad video down") + (failed ? " failed" : rewarded ? " watched" : ""));
    if (auto* l = lifecycle()) l->postActivate();
    const auto& id = rewardedKind ? rewardedId : interstitialId;
    if (failed) {
        raise(MaxEvent::DID_FAIL_TO_DISPLAY, id);
        return;
    }
    raise(MaxEvent::DID_HIDE, id);
    // The reward follows the hide event and goes out only for a rewarded video watched to the end.
    // Cancelling one raises just the hide event, and a failure returns above with neither.
    if (rewardedKind && rewarded) raise(MaxEvent::DID_REWARD_USER, rewardedId);
}

// --- rectangle

void MaxStub::createMRec(const std::string& adUnitId) {
    mrecId = adUnitId;
    // The view is built once and kept until destroyMRec; a repeated create replaces the id sent
    // with events.
    if (!rect)
        rect = MaxStubAdView::create("ダミーレクタン広告", adUnitId, 300, 250, adScale, font);
    raise(MaxEvent::DID_LOAD, mrecId);
}

void MaxStub::updateMRecPosition(double widthShare, double centerX, double centerY) {
    if (!rect) return;
    const double stageWidth = stage ? stage->stageWidth() : 640;
    const double w = stageWidth * widthShare;
    // adWidth does not change with the view's scale, so repeated calls do not compound. With a
    // stage 640 wide, a share of 0.5 and adWidth 600, w is 320 and the scale about 0.533; a centre
    // x of 320 then puts the left edge at 160.
    const double scale = rect->adWidth > 0 ? w / rect->adWidth : 1;
    rect->setScaleX(scale);
    rect->setScaleY(scale);
    rect->setX(centerX - rect->adWidth * scale / 2);
    rect->setY(centerY - rect->adHeight * scale / 2);
}

void MaxStub::showMRec() {
    if (!layer || !rect) return;
    layer->addChild(rect);
    // The bounds are measured in the layer's coordinates, so the trace shows the placement after
    // scaling.
    rt::Rect r = rect->getBounds(layer.get());
    rt::trace("ad rect up at " + std::to_string(static_cast<int>(r.x + r.width / 2)) + "," +
              std::to_string(static_cast<int>(r.y + r.height / 2)) + " width " +
              std::to_string(static_cast<int>(r.width)));
    raise(MaxEvent::DID_AD_EXPANDED, mrecId);
}

void MaxStub::hideMRec() {
    if (!layer || !rect) return;
    if (onLayer(rect.get())) {
        layer->removeChild(rect.get());
        rt::trace("ad rect down");
    }
    // The collapse is reported even when the rectangle was not up.
    raise(MaxEvent::DID_AD_COLLAPSED, mrecId);
}

void MaxStub::destroyMRec() {
    if (!rect) return;
    if (onLayer(rect.get())) layer->removeChild(rect.get());
    rect.reset();
}

// --- banner

void MaxStub::createBanner(const std::string& adUnitId, const MaxAdViewPosition& position) {
    bannerId = adUnitId;
    if (!banner) banner = MaxStubBannerAdView::create("ダミーバナー広告", adUnitId, adScale, font);
    const double stageHeight = stage ? stage->stageHeight() : 1120;
    banner->setX(0);
    // For a stage 1120 high and a banner 100 high, the centred y is 510 and the bottom y 1020. An
    // unsupported position throws before the load event, but the view and bannerId are already set
    // by then.
    if (position == MaxAdViewPosition::TOP_CENTER)
        banner->setY(0);
    else if (position == MaxAdViewPosition::CENTERED)
        banner->setY(stageHeight / 2 - banner->adHeight / 2.0);
    else if (position == MaxAdViewPosition::BOTTOM_CENTER)
        banner->setY(stageHeight - banner->adHeight);
    else
        throw std::invalid_argument("Not supported ad position. adPosition: " +
                                    position.getPosition());
    raise(MaxEvent::DID_LOAD, bannerId);
}

void MaxStub::showBanner() {
    if (!layer || !banner) return;
    // Traced only when the banner was down, so repeated shows do not repeat the line; the refresh
    // interval does start over on each of them.
    if (!onLayer(banner.get())) rt::trace("ad banner up");
    layer->addChild(banner);
    banner->startAutoRefresh();
    raise(MaxEvent::DID_AD_EXPANDED, bannerId);
}

void MaxStub::hideBanner() {
    if (!layer || !banner) return;
    if (onLayer(banner.get())) {
        layer->removeChild(banner.get());
        banner->stopAutoRefresh();
        rt::trace("ad banner down");
    }
    raise(MaxEvent::DID_AD_COLLAPSED, bannerId);
}

void MaxStub::destroyBanner() {
    if (!banner) return;
    if (onLayer(banner.get())) layer->removeChild(banner.get());
    // The view may still be held elsewhere, so its timer and tap listener are ended explicitly and
    // not left to the release of this pointer.
    banner->dispose();
    banner.reset();
}

void MaxStub::dispose() {
    destroyMRec();
    destroyBanner();
    if (video) {
        if (onLayer(video.get())) layer->removeChild(video.get());
        // Clearing the callback makes later presses do nothing if someone else still holds the
        // view.
        video->setCloseEventCallback(nullptr);
        video.reset();
    }
}

}  // namespace zemdo
