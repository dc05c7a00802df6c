#pragma once
// Stand-in for the screen TitleScene until it lands: an empty screen.

#include "game/standin/StandinScene.h"
#include "game/system/SceneClass.h"

namespace zemdo {

class StandinTitleScene : public StandinScene {
public:
    StandinTitleScene() : StandinScene("TitleScene") {}
    // The class as the scene controller registers it.
    static const SceneClass& cls();
};

}  // namespace zemdo
