#pragma once
// Stand-in for the screen TitleScene until it lands: an empty screen that, as the title screen
// does at its start, has the stage table and the scenario parsed, here once both text files
// have arrived (checked at _start and then every tick).

#include "game/standin/StandinScene.h"
#include "game/system/SceneClass.h"

namespace zemdo {

class StandinTitleScene : public StandinScene {
public:
    StandinTitleScene() : StandinScene("TitleScene") {}
    // The class as the scene controller registers it.
    static const SceneClass& cls();

    void _start() override;
    void play_loop() override;

private:
    void parseTables();
    bool failureLogged = false;
};

}  // namespace zemdo
