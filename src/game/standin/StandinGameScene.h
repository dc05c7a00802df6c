#pragma once
// Stand-in for the screen GameScene until it lands: a screen that says the play screen is not
// built yet and offers a button back to the stage select, so a run in the window goes on.

#include <memory>

#include "game/standin/StandinScene.h"
#include "game/system/SceneClass.h"

namespace zemdo {

class StandinGameScene : public StandinScene {
public:
    static constexpr std::string_view SYMBOL = "standin.GameScene";

    StandinGameScene() : StandinScene("GameScene", SYMBOL) {}
    // The class as the scene controller registers it.
    static const SceneClass& cls();

    void _start() override;
    void play_loop() override;
    void _remove() override;

private:
    bool backFlg = false;
    bool left = false;
    std::shared_ptr<rt::Clip> backBtn;
};

}  // namespace zemdo
