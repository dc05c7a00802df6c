/*
 * Holds on whichever of the two frames it is sent to and drives both side lamps alike, parking or
 * restarting them.
 */
#include "game/art/game/GameLight30.h"

namespace zemdo {

GameLight30::GameLight30() : rt::Clip(SYMBOL) {
    lightL = child("_lightL");
    lightR = child("_lightR");
    addFrameScript(1, [this] {
        stop();
        lightL->gotoAndStop(1);
        lightR->gotoAndStop(1);
    });
    addFrameScript(2, [this] {
        stop();
        lightL->gotoAndPlay("TO_START");
        lightR->gotoAndPlay("TO_START");
    });
}

}  // namespace zemdo
