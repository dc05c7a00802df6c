#include "game/stage/StageClasses.h"

#include "runtime/library/ClassRegistry.h"

namespace zemdo {

// The stages' sets join here, one line each; until then the play screen finds none.
void registerStageClasses(rt::ClassRegistry&) {}

}  // namespace zemdo
