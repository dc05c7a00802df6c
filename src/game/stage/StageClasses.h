#pragma once
// The stage sets by their class names ("stage.STAGE_<TAG>"), as the play screen looks them up.

namespace rt {
class ClassRegistry;
}

namespace zemdo {

void registerStageClasses(rt::ClassRegistry& classes);

}  // namespace zemdo
