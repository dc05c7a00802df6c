#include "game/hako/HakoClasses.h"

#include "game/hako/GimmickBoxes.h"

#include "runtime/library/ClassRegistry.h"

namespace zemdo {

// The stages' boxes join here, one line a family; a stage without one gets none.
void registerHakoClasses(rt::ClassRegistry& classes) {
    registerGimmickBoxes(classes);
}

}  // namespace zemdo
