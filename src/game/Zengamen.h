#pragma once
// The overlay of the maker's own full-screen ad: a translucent background, a frame with a close
// button around the 480 by 400 ad area, a loading animation, and a 3 s load time-out after
// which the overlay closes itself. The frame and its close button appear once the page shows.
// Dropping the overlay cancels its time-out.

#include <memory>
#include <string>

#include "game/OwnAdOverlay.h"
#include "game/lib/AdZengamen.h"
#include "runtime/core/Timer.h"

namespace zemdo {

class Zengamen : public OwnAdOverlay {
public:
    static constexpr std::string_view SYMBOL = "Zengamen";
    static constexpr double TIMEOUT_MS = 3000;

    // root: the clip the overlay goes on top of (the application object).
    Zengamen(rt::Container* root, const std::string& host, int appId, const std::string& appVersion,
             const std::string& language = "ja");
    ~Zengamen() override;

    void _start() override;
    void call_zengamen_stop(int flag = 0);
    void closeView(int flag) override { call_zengamen_stop(flag); }
    void set_alpha(double value = 0.6) override;
    void _complete() override;
    void _error() override;
    void _remove() override;

    // The display size sent with the page (uncapped).
    static void displaySize(double& width, double& height);

    int timerFlg = 0;
    AdZengamen* loader() const { return adZengamen.get(); }

private:
    OwnAdLoader* pageLoader() const override { return adZengamen.get(); }
    void onTimeout();

    std::unique_ptr<AdZengamen> adZengamen;
    std::shared_ptr<rt::Clip> mc_adFrame, mc_adDummy;
    std::unique_ptr<rt::Timer> timer;
};

}  // namespace zemdo
