#include "game/hako/HakoClasses.h"

#include "game/hako/CounterLockBoxes.h"
#include "runtime/library/ClassRegistry.h"

namespace zemdo {

// One line a family; a stage whose box is not registered gets none from the box dialog.
void registerHakoClasses(rt::ClassRegistry& classes) {
    registerCounterLockBoxes(classes);
}

}  // namespace zemdo
