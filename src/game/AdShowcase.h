#pragma once
// A screen of the real game that puts the ad placements side by side, for scripted plays and
// for trying the desktop's dummy ads by hand: at its start it asks for the footer and switches
// the idle and resume interstitials on, as the stage-select screen does; its buttons play a
// rewarded video ("Hint"), ask the scene controller for the box-opening interstitial now
// ("HakoOpen"), toggle the rectangle in its ad slot and change to a fresh copy of the screen.
// Trace lines start with "showcase ads".

#include <memory>

#include "game/system/BaseScene.h"
#include "game/system/SceneClass.h"
#include "runtime/display/Clip.h"

namespace rt {
class TextField;
}

namespace zemdo {

class Main;

class AdShowcase : public BaseScene {
public:
    static constexpr const char* SYMBOL = "showcase.AdScene";
    static constexpr int BTN_REWARD = 1;
    static constexpr int BTN_INTER = 2;
    static constexpr int BTN_RECT = 3;
    static constexpr int BTN_AGAIN = 4;

    AdShowcase();
    ~AdShowcase() override;
    static const SceneClass& cls();
    // Registers the screen and changes to it; the opt-in chain starts as leaving the title
    // would start it.
    static void start(Main& app);

    void _start() override;
    void play_loop() override;
    void _remove() override;
    void _delete() override { removeChildren(); }
    void _taiki() override { removeLoop(); }

    int buttonFlg = 0;

private:
    void show(const std::string& text);

    Main& main;
    std::shared_ptr<rt::Clip> rewardBtn, interBtn, rectBtn, againBtn, adDummy;
    std::shared_ptr<rt::TextField> resultTxt;
};

}  // namespace zemdo
