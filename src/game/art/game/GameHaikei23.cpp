/*
 * Each frame script halts this clip and sends the mirror ball to the same frame number.
 */
#include "game/art/game/GameHaikei23.h"

namespace zemdo {

GameHaikei23::GameHaikei23() : rt::Clip(SYMBOL) {
    mirrorBall = child("_mirrorBall");
    addFrameScript(1, [this] {
        stop();
        mirrorBall->gotoAndStop(1);
    });
    addFrameScript(2, [this] {
        stop();
        mirrorBall->gotoAndStop(2);
    });
}

}  // namespace zemdo
