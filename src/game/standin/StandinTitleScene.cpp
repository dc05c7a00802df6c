#include "game/standin/StandinTitleScene.h"

namespace zemdo {

const SceneClass& StandinTitleScene::cls() {
    static const SceneClass c = SceneClass::of<StandinTitleScene>("TitleScene");
    return c;
}

}  // namespace zemdo
