/*
 * Returns to SelectScene when the back button, if the art has one, is pressed. The listener only
 * raises backFlg; the next play_loop tick asks the scene controller for the change, so the switch
 * does not happen inside the pointer event.
 */
#include "game/standin/StandinGameScene.h"

#include "game/Main.h"
#include "game/SelectScene.h"
#include "game/system/MyClickManager.h"
#include "game/system/SceneController.h"

namespace zemdo {

const SceneClass& StandinGameScene::cls() {
    static const SceneClass c = SceneClass::of<StandinGameScene>("GameScene");
    return c;
}

void StandinGameScene::_start() {
    StandinScene::_start();
    backBtn = optionalChild("_backBtn");
    Main* app = Main::getInstance();
    if (backBtn && app && app->myClickManager)
        app->myClickManager->addEventListener(backBtn,
                                              [this](rt::PointerEvent&) { backFlg = true; });
}

void StandinGameScene::play_loop() {
    StandinScene::play_loop();
    // left stays true once set, so further presses cannot request the scene a second time.
    if (!backFlg || left) return;
    backFlg = false;
    left = true;
    Main* app = Main::getInstance();
    if (app && app->sceneController) app->sceneController->toScene(SelectScene::cls());
}

void StandinGameScene::_remove() {
    Main* app = Main::getInstance();
    if (app && app->myClickManager) app->myClickManager->removeEventListenerAll(*this);
    StandinScene::_remove();
}

}  // namespace zemdo
