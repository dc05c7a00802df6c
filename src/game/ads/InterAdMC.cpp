/*
 * Binds the placed ad marker and close button to the inherited interstitial behaviour and picks
 * the look by trigger: "Houchi" selects frame 2, and any other text falls back to frame 1.
 */
#include "game/ads/InterAdMC.h"

#include "game/ads/InterAdType.h"

namespace zemdo {

InterAdMC::InterAdMC() : BaseInterAdMC(SYMBOL) {
    setName("InterAdMC");
    houchiAd = child<rt::Clip>("houchiAd");
    dummy = optionalChild<rt::Clip>("dummy");
    setup(houchiAd->child<rt::DisplayObject>("ad_dummy"),
          houchiAd->child<rt::DisplayObject>("close_btn"));
}

void InterAdMC::changeDispType(const std::string& interAdType) {
    gotoAndStop(interAdType == InterAdType::HOUCHI ? FRAME_HOUCHI : FRAME_NORMAL);
}

}  // namespace zemdo
