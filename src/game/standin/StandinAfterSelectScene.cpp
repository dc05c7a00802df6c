/*
 * Builds the scene's class descriptor on first use and then shares it.
 */
#include "game/standin/StandinAfterSelectScene.h"

namespace zemdo {

const SceneClass& StandinAfterSelectScene::cls() {
    static const SceneClass c = SceneClass::of<StandinAfterSelectScene>("AfterSelectScene");
    return c;
}

}  // namespace zemdo
