#pragma once
// The reel box: three vertical reels of eight pictures in a window; a tap in a column turns that
// reel on by one picture, and every tap is ignored until all reels rest. The box opens when the
// reels show the answer. View 2 holds a photo that one tap peels off for good (init puts it back
// at the start of a puzzle phase).

#include <array>
#include <memory>
#include <vector>

#include "game/hako/HAKO_BASE.h"
#include "game/hako/HakoParts.h"
#include "game/lib/ReelMC.h"

namespace zemdo {

class HAKO_FACE : public HAKO_BASE {
public:
    static constexpr const char* SYMBOL = "hako.HAKO_FACE";
    static constexpr int KEY_MAX = 3;
    static constexpr int OUTPUT_MAX = 8;
    static constexpr int REAL_START_Y = 406;
    static constexpr int REAL_SIZE = 928;
    static constexpr int REAL_SPEED = 20;
    static constexpr int INIT_STAT = 4;
    static constexpr std::array<int, KEY_MAX> ANS_LIST{4, 2, 6};

    HAKO_FACE();
    void restartStep(bool _isHierarchy = true) override;
    void init() override;
    void play_loop() override;
    bool check() override;
    void _remove() override;

    int picture(int reel) const { return outputVec[reel]->reelIdx(); }

private:
    void onReel(rt::PointerEvent& e);
    void onPhoto(rt::PointerEvent& e);

    std::vector<std::unique_ptr<ReelMC>> outputVec;
    hakoparts::Clips stripVec, btnVec;
    std::shared_ptr<rt::Clip> outputMC, outputMask, dummy, photoMC, photoDummy;
    bool checkFlg = false;
};

}  // namespace zemdo
