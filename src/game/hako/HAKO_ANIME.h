#pragma once
// The meter box: the start key sets a meter sweeping up and down its ten frames; the stop key,
// which works only once the stage's item 1 has been dropped on it, stops it. Stopping on the
// marked frame wins the level (twice, the second run twice as fast); the result clip plays a
// win, a loss or the all-clear, after which the box opens.

#include <array>
#include <memory>

#include "game/hako/HAKO_BASE.h"

namespace zemdo {

class HAKO_ANIME : public HAKO_BASE {
public:
    static constexpr const char* SYMBOL = "hako.HAKO_ANIME";
    static constexpr int OUTPUT_MAX = 10;
    static constexpr int LEVEL_MAX = 2;
    static constexpr std::array<int, LEVEL_MAX> INPUT_DELAY{12, 6};
    static constexpr std::array<int, LEVEL_MAX + 1> ANS_LIST{4, 8, 8};
    static constexpr int ARROW_X = -206;
    static constexpr int ARROW_OFSET = 46;
    static constexpr int DIRECTION_UP = 1;
    static constexpr int DIRECTION_DOWN = -1;
    static constexpr int KEY_ITEM = 1;

    HAKO_ANIME();
    void restartStep(bool _isHierarchy = true) override;
    void pause() override;
    void play_loop() override;
    bool hitTestMC(SwipeItemMC& mc) override;
    bool check() override;
    void _remove() override;

    void setLevel(int _level);
    // The drop of item `no` at a stage point (hitTestMC's work).
    bool dropItem(int no, rt::Point stagePoint);
    bool running() const { return tapFlag; }

protected:
    void onHako1(rt::PointerEvent* e = nullptr) override;

private:
    void onStart(rt::PointerEvent& e);
    void onStop(rt::PointerEvent& e);
    void stopMeter();

    std::shared_ptr<rt::Clip> output, startBtn, stopBtn, startMaskMC, stopBtnMC, arrowMC, levelMC,
        youWinMC;
    int level = 0;
    bool tapFlag = false;
    int count = 0;
    int direction = DIRECTION_UP;
};

}  // namespace zemdo
