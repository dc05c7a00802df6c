#pragma once
// The overlay of the maker's own full-screen ad: a translucent background, a frame with a close
// button around the 480 by 400 ad area, a loading animation, and a 3 s load time-out after
// which the overlay closes itself. The frame and its close button appear once the page shows.
// Dropping the overlay cancels its time-out.

#include <functional>
#include <memory>
#include <string>

#include "game/lib/AdZengamen.h"
#include "runtime/core/Timer.h"
#include "runtime/display/Clip.h"

namespace zemdo {

class Zengamen : public rt::Clip, public IFOwnAdOverlay {
public:
    static constexpr std::string_view SYMBOL = "Zengamen";
    static constexpr std::string_view VERSION = "2.0.2";
    static constexpr int STAT_NOT_COMMUNICATING = 0;
    static constexpr int STAT_CONNECTING = 1;
    static constexpr int STAT_SUCCESS = 2;
    static constexpr int STAT_FAILURE = 9;
    static constexpr double TIMEOUT_MS = 3000;

    // root: the clip the overlay goes on top of (the application object).
    Zengamen(rt::Container* root, const std::string& host, int appId, const std::string& appVersion,
             const std::string& language = "ja");
    ~Zengamen() override;

    void _start();
    void call_zengamen_stop(int flag = 0);
    void set_alpha(double value = 0.6);
    void setCompleteCallback(std::function<void()> f) { completeCallback = std::move(f); }
    void setFailedCallback(std::function<void()> f) { failedCallback = std::move(f); }
    void setStopCallback(std::function<void(int)> f) { stopCallback = std::move(f); }
    bool isStart() const { return adZengamen && adZengamen->startFlg == 1; }
    void _complete() override;
    void _error() override;
    void _remove();
    void _chudan();
    void _onActive();
    std::string_view version() const { return VERSION; }

    // The display size sent with the page (uncapped).
    static void displaySize(double& width, double& height);

    int stat = STAT_NOT_COMMUNICATING;
    int timerFlg = 0;
    AdZengamen* loader() const { return adZengamen.get(); }

private:
    void onTimeout();

    std::unique_ptr<AdZengamen> adZengamen;
    rt::Container* root;
    std::shared_ptr<rt::Clip> mc_haikei, mc_adFrame, mc_adDummy, anim_loading, button_close;
    std::unique_ptr<rt::Timer> timer;
    std::function<void()> completeCallback, failedCallback;
    std::function<void(int)> stopCallback;
};

}  // namespace zemdo
