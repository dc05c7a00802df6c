#include "game/art/main/GuideClips.h"

#include "runtime/display/Clip.h"
#include "runtime/library/ClassRegistry.h"

namespace zemdo {

void GuideClips::registerScripts(rt::ClassRegistry& classes) {
    if (!classes.frameScripts(PLACEHOLDER).empty()) return;  // a second start of the run
    classes.registerFrameScript(std::string(PLACEHOLDER), 1, [](rt::Clip& clip) {
        clip.setAlpha(0);  // still hit by touches, as alpha 0 is
    });
    classes.registerFrameScript(std::string(FIT_GUIDE), 1, [](rt::Clip& clip) {
        clip.setVisible(false);
        if (clip.parent()) clip.parent()->removeChild(&clip);
    });
}

}  // namespace zemdo
