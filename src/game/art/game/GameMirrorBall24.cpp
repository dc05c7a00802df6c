/*
 * Keeps parts in the order of STARTS, so on frame 2 one index pairs a sub-clip with its start
 * frame, such as _w1 with 16.
 */
#include "game/art/game/GameMirrorBall24.h"

namespace zemdo {

GameMirrorBall24::GameMirrorBall24() : rt::Clip(SYMBOL) {
    for (std::size_t i = 0; i < STARTS.size(); ++i) parts[i] = child(STARTS[i].child);
    addFrameScript(1, [this] {
        stop();
        for (auto& p : parts) p->gotoAndStop(1);
    });
    addFrameScript(2, [this] {
        stop();
        for (std::size_t i = 0; i < STARTS.size(); ++i) parts[i]->gotoAndPlay(STARTS[i].frame);
    });
}

}  // namespace zemdo
