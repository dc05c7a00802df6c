/*
 * Lets the timeline play by itself between its stops, while frame scripts set the cursors and
 * start the scales at fixed frames. Both verdict runs end hidden, so the stand has to be made
 * visible again before another run can be seen.
 */
#include "game/art/game/GameShinpan83.h"

namespace zemdo {

GameShinpan83::GameShinpan83() : rt::Clip(SYMBOL) {
    yurusuBtn = child("_yurusuBtn");
    batsuBtn = child("_batsuBtn");
    scalesMC = child("_scalesMC");
    addFrameScript(1, [this] { stop(); });
    addFrameScript(40, [this] {
        stop();
        cursors(3, true);
    });
    addFrameScript(41, [this] { cursors(2, false); });
    addFrameScript(50, [this] { scalesMC->gotoAndPlay("RIGHT_START"); });
    addFrameScript(107, [this] {
        stop();
        setVisible(false);
    });
    addFrameScript(108, [this] { cursors(2, false); });
    addFrameScript(117, [this] { scalesMC->gotoAndPlay("LEFT_START"); });
    addFrameScript(173, [this] {
        stop();
        setVisible(false);
    });
}

// Both buttons get the same frame; play decides whether their cursors run on or hold.
void GameShinpan83::cursors(int frame, bool play) {
    for (const auto& btn : {yurusuBtn, batsuBtn}) {
        auto cursor = btn->child("_cursor");
        if (play)
            cursor->gotoAndPlay(frame);
        else
            cursor->gotoAndStop(frame);
    }
}

}  // namespace zemdo
