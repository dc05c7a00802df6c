#pragma once
// A scene that puts the input, sound and display helpers side by side, for scripted plays and
// for trying them by hand in a window: two press-scale buttons, a masked list with a scroll
// bar, typewriter text, a slot reel, a pie chart and the fade overlay. It keeps its own
// managers and an in-memory store, apart from the application's. Trace lines start with
// "showcase".

#include <memory>

#include "runtime/core/Value.h"
#include "runtime/display/Clip.h"

namespace rt {
class TextField;
struct Platform;
}  // namespace rt

namespace zemdo {

class ButtonManager;
class FadeMC;
class MyClickManager;
class MyScroll;
class PieChart;
class ReelMC;
class SoundMaster;
class TextWrite;

class HelperShowcase : public rt::Clip {
public:
    static constexpr const char* SYMBOL = "showcase.HelperScene";
    static constexpr int BTN_OK = 1;
    static constexpr int BTN_NG = 2;

    HelperShowcase();
    ~HelperShowcase() override;

    // Builds the scene on the platform's stage and starts it. The library must know
    // mc.FadeMC as FadeMC (registerClass) before this runs.
    static std::shared_ptr<HelperShowcase> start(rt::Platform& platform);

    void play_loop();

    // Codes latched by the handlers, acted on in play_loop.
    int buttonFlg = 0;
    int textTapFlg = 0;

private:
    void begin(rt::Platform& platform);
    void startText();

    std::shared_ptr<rt::Clip> okBtn, ngBtn, list, listMask, track, knob, strip, reelMask, pie;
    std::shared_ptr<rt::TextField> kaiwaTxt;
    std::shared_ptr<FadeMC> fadeMC;
    rt::Map store;
    std::shared_ptr<SoundMaster> soundMaster;
    std::shared_ptr<MyClickManager> clicks;
    std::shared_ptr<ButtonManager> buttons;
    std::unique_ptr<MyScroll> scroll;
    std::unique_ptr<TextWrite> text;
    std::unique_ptr<ReelMC> reel;
    std::unique_ptr<PieChart> pieChart;
    double lastListY = 0;
    bool listMoving = false;
};

}  // namespace zemdo
