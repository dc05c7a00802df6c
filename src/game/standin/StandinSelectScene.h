#pragma once
// Stand-in for the screen SelectScene until it lands: an empty screen.

#include "game/standin/StandinScene.h"
#include "game/system/SceneClass.h"

namespace zemdo {

class StandinSelectScene : public StandinScene {
public:
    StandinSelectScene() : StandinScene("SelectScene") {}
    // The class as the scene controller registers it.
    static const SceneClass& cls();
};

}  // namespace zemdo
