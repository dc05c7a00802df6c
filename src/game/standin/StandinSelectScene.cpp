/*
 * Builds the scene's class descriptor on first use and then shares it.
 */
#include "game/standin/StandinSelectScene.h"

namespace zemdo {

const SceneClass& StandinSelectScene::cls() {
    static const SceneClass c = SceneClass::of<StandinSelectScene>("SelectScene");
    return c;
}

}  // namespace zemdo
