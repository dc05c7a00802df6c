#pragma once
// Moves a strip clip like a slot reel: equal cells along one axis, one step per move with an
// easing motion, wrapping at both ends so the reel turns endlessly. Not a display object: it
// drives the clip it is given. The owner calls play_loop once per tick while it moves.

#include <memory>

namespace rt {
class Clip;
}

namespace zemdo {

class ReelMC {
public:
    static constexpr int DIRECTION_X = 0;
    static constexpr int DIRECTION_Y = 1;
    static constexpr int UP = -1;
    static constexpr int DOWN = 1;

    // Cell i shows at startPos - i * size / cells. The clip is not moved until setIdxPos.
    ReelMC(int id, std::shared_ptr<rt::Clip> mc, int cells, int direction, int startPos, int size,
           int speed);

    int reelId() const { return id; }
    // The cell shown at rest; the target cell while moving.
    int reelIdx() const { return idx; }
    bool isMove() const { return animStat == STEP_MOVE; }
    bool isUp() const { return upFlg == UP; }

    // Stops any move and shows the cell at once (not wrapped).
    void setIdxPos(int cell);
    void toUp();
    void toDown();
    // One tick of motion; true also in the tick of arrival, false at rest.
    bool play_loop();

private:
    static constexpr int STEP_END = 0;
    static constexpr int STEP_MOVE = 1;
    static constexpr double MOVE = 15;

    double cellPos(int cell) const;
    double axisPos() const;
    void setAxisPos(double v);
    void animInit();

    int id;
    std::shared_ptr<rt::Clip> mc;
    int idx = 0;
    int idxMax;
    int animStat = STEP_END;
    int speed;
    int direction;
    int upFlg = DOWN;
    int size;
    double startPos;
    double movePos = 0;
    double nowPos = 0;
};

}  // namespace zemdo
