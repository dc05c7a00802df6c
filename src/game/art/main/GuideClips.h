#pragma once
// Two guide clips of the art that manage themselves from their first frame: a placeholder that
// turns fully transparent and stays in place, and a background-fitting guide that hides and
// removes itself, so neither is seen at run time.

#include <string_view>

namespace rt {
class ClassRegistry;
}

namespace zemdo {

struct GuideClips {
    static constexpr std::string_view PLACEHOLDER = "common.PlaceholderMC";
    static constexpr std::string_view FIT_GUIDE = "common.FitGuideMC";

    // Registers the two first-frame scripts.
    static void registerScripts(rt::ClassRegistry& classes);
};

}  // namespace zemdo
