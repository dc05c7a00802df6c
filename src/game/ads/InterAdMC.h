#pragma once
// This app's still interstitial: two looks (frame 1 ordinary, frame 2 the idle look for
// "Houchi") sharing one placed `houchiAd` with the ad-slot marker `ad_dummy` and the close
// button `close_btn`.

#include <memory>

#include "game/ads/BaseInterAdMC.h"

namespace zemdo {

class InterAdMC : public BaseInterAdMC {
public:
    static constexpr const char* SYMBOL = "InterAdMC";
    static constexpr int FRAME_NORMAL = 1;
    static constexpr int FRAME_HOUCHI = 2;

    InterAdMC();

    std::shared_ptr<rt::Clip> houchiAd;
    std::shared_ptr<rt::Clip> dummy;

protected:
    void changeDispType(const std::string& interAdType) override;
};

}  // namespace zemdo
