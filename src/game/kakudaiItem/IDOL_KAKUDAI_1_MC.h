#pragma once
// The zoomed view of IDOL's item: six pictures stepped by a horizontal reel that turns one cell
// per tap on "_dummy"; the view's frame follows the reel's cell (frame = cell + 1) one tick after
// the strip arrives. Taps during a turn are ignored.

#include <memory>

#include "game/kakudaiItem/KakudaiBaseMC.h"
#include "game/lib/ReelMC.h"
#include "runtime/input/PointerEvent.h"

namespace zemdo {

class IDOL_KAKUDAI_1_MC : public KakudaiBaseMC {
public:
    static constexpr std::string_view SYMBOL = "kakudaiItem.IDOL_KAKUDAI_1_MC";
    static constexpr int OUTPUT_MAX = 6;
    static constexpr int REAL_START_Y = 260;  // an x position: the reel runs along x
    static constexpr int REAL_SIZE = 624;
    static constexpr int REAL_SPEED = 20;

    IDOL_KAKUDAI_1_MC();
    void play_loop() override;
    void _remove() override;

    bool isClickable() const { return clickableFlg; }
    int reelIdx() const { return reel ? reel->reelIdx() : 0; }

private:
    void onDummy(rt::PointerEvent& e);

    std::shared_ptr<rt::Clip> reelMC;
    std::shared_ptr<rt::Clip> outputMask;
    std::shared_ptr<rt::Clip> dummy;
    std::unique_ptr<ReelMC> reel;
    bool clickableFlg = true;
};

}  // namespace zemdo
