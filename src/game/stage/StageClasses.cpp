/*
 * Passes the registry on to registerStageSets, which registers the stage classes.
 */
#include "game/stage/StageClasses.h"

#include "game/stage/StageSets.h"
#include "runtime/library/ClassRegistry.h"

namespace zemdo {

void registerStageClasses(rt::ClassRegistry& classes) {
    registerStageSets(classes);
}

}  // namespace zemdo
