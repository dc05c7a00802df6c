#include "game/lib/ReelMC.h"

#include <cmath>
#include <stdexcept>

#include "runtime/display/Clip.h"

namespace zemdo {

ReelMC::ReelMC(int id_, std::shared_ptr<rt::Clip> mc_, int cells, int direction_, int startPos_,
               int size_, int speed_)
    : id(id_),
      mc(std::move(mc_)),
      idxMax(cells),
      speed(speed_),
      direction(direction_),
      size(size_),
      startPos(startPos_) {
    if (!mc || idxMax < 1) throw std::invalid_argument("ReelMC needs a strip and cells");
}

double ReelMC::cellPos(int cell) const {
    return startPos - cell * static_cast<double>(size) / idxMax;
}

double ReelMC::axisPos() const {
    return direction == DIRECTION_X ? mc->x() : mc->y();
}

void ReelMC::setAxisPos(double v) {
    if (direction == DIRECTION_X) {
        mc->setX(v);
    } else {
        mc->setY(v);
    }
}

void ReelMC::setIdxPos(int cell) {
    animStat = STEP_END;
    idx = cell;
    movePos = 0;
    upFlg = DOWN;
    setAxisPos(cellPos(cell));
}

void ReelMC::toUp() {
    ++idx;
    animInit();
    upFlg = UP;
}

void ReelMC::toDown() {
    --idx;
    animInit();
    upFlg = DOWN;
}

// The target is the new cell's coordinate before wrapping (one cell past an end), then the
// index wraps.
void ReelMC::animInit() {
    movePos = cellPos(idx);
    if (idx < 0) idx = idxMax - 1;
    if (idx >= idxMax) idx = 0;
    nowPos = axisPos();
    animStat = STEP_MOVE;
}

bool ReelMC::play_loop() {
    if (animStat == STEP_END) return false;
    // A fifteenth of the remaining way plus speed: 100 left at speed 2 moves about 8.7. The
    // constant part lets the move finish as the rest shrinks.
    const double step = (std::abs(nowPos - movePos) / MOVE + speed) * upFlg;
    nowPos += step;
    if ((upFlg == UP && nowPos <= movePos) || (upFlg == DOWN && nowPos >= movePos)) {
        nowPos = movePos;
        animStat = STEP_END;
    }
    // Wraps only what is shown, so nowPos can still reach a target past the end. With size 300, 3
    // cells and start 0, going up from cell 2 heads for -300; from -250 on, 300 is added, and
    // arrival shows 0, which is cell 0.
    const double half = static_cast<double>(size) / idxMax / 2;
    double shown = nowPos;
    if (shown >= startPos + half) {
        shown -= size;
    } else if (shown <= startPos - size + half) {
        shown += size;
    }
    setAxisPos(shown);
    return true;
}

}  // namespace zemdo
