#pragma once
// Code frame scripts of the ad art: the shaking caption 続きはcmの後_209.

#include "runtime/library/ClassRegistry.h"

namespace zemdo {

struct AdsArt {
    static constexpr const char* CAPTION_SYMBOL = "続きはcmの後_209";
    // How far the caption's parts jump: _w within RANGE / 2, _b and _p within RANGE.
    static constexpr double RANGE = 2;

    // Registers the scripts once; a registry that has them already is left as it is.
    static void registerScripts(rt::ClassRegistry& classes);
    // Frame 1 of the caption: new positions for its parts.
    static void shake(rt::Clip& caption);
};

}  // namespace zemdo
