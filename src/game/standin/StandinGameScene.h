#pragma once
// Stand-in for the screen GameScene until it lands: an empty screen.

#include "game/standin/StandinScene.h"
#include "game/system/SceneClass.h"

namespace zemdo {

class StandinGameScene : public StandinScene {
public:
    StandinGameScene() : StandinScene("GameScene") {}
    // The class as the scene controller registers it.
    static const SceneClass& cls();
};

}  // namespace zemdo
