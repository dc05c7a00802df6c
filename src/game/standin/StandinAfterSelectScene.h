#pragma once
// Stand-in for the screen AfterSelectScene until it lands: an empty screen.

#include "game/standin/StandinScene.h"
#include "game/system/SceneClass.h"

namespace zemdo {

class StandinAfterSelectScene : public StandinScene {
public:
    StandinAfterSelectScene() : StandinScene("AfterSelectScene") {}
    // The class as the scene controller registers it.
    static const SceneClass& cls();
};

}  // namespace zemdo
