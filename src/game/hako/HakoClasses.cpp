#include "game/hako/HakoClasses.h"

#include "runtime/library/ClassRegistry.h"

namespace zemdo {

// The stages' boxes join here, one line each; until then the box dialog finds none.
void registerHakoClasses(rt::ClassRegistry&) {}

}  // namespace zemdo
