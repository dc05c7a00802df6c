#include "game/standin/StandinGameScene.h"

namespace zemdo {

const SceneClass& StandinGameScene::cls() {
    static const SceneClass c = SceneClass::of<StandinGameScene>("GameScene");
    return c;
}

}  // namespace zemdo
