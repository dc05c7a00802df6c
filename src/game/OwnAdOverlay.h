#pragma once
// What the overlays of the maker's own full-screen ad and of its app wall share: the status of
// their page, the background, loading animation and close button they bind, the three callbacks
// to their owner, the page's arrival, and the removal. Each overlay owns its page loader and
// hands it out through pageLoader().

#include <functional>
#include <memory>
#include <string_view>

#include "game/ads/OwnAdView.h"
#include "game/lib/OwnAdLoader.h"

namespace zemdo {

class OwnAdOverlay : public OwnAdView, public IFOwnAdOverlay {
public:
    static constexpr std::string_view VERSION = "2.0.2";
    static constexpr int STAT_NOT_COMMUNICATING = 0;
    static constexpr int STAT_CONNECTING = 1;
    static constexpr int STAT_SUCCESS = 2;
    static constexpr int STAT_FAILURE = 9;

    ~OwnAdOverlay() override;

    // Offered, though nothing in this app sets these two.
    void setCompleteCallback(std::function<void()> f) { completeCallback = std::move(f); }
    void setFailedCallback(std::function<void()> f) { failedCallback = std::move(f); }
    void setStopCallback(std::function<void(int)> f) override { stopCallback = std::move(f); }
    bool isStart() const override {
        const OwnAdLoader* page = pageLoader();
        return page && page->startFlg == 1;
    }
    // Leaves the screen for good: no close taps, the page stopped, the callbacks forgotten.
    virtual void _remove();
    void _chudan() { pageLoader()->_chudan(); }
    void _onActive() { pageLoader()->_onActive(); }
    std::string_view version() const { return VERSION; }

    int stat = STAT_NOT_COMMUNICATING;

protected:
    OwnAdOverlay(std::string_view symbol, rt::Container* root_) : OwnAdView(symbol), root(root_) {}
    virtual OwnAdLoader* pageLoader() const = 0;
    // The page has shown: the loading animation stops and hides, the overlay comes on the
    // screen and the owner hears of it.
    void pageShown();

    rt::Container* root;
    std::shared_ptr<rt::Clip> mc_haikei, anim_loading, button_close;
    std::function<void()> completeCallback, failedCallback;
    std::function<void(int)> stopCallback;
};

}  // namespace zemdo
