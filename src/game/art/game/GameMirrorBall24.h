#pragma once
// The mirror ball of the studio background ("ゲーム_背景_ミラーボール_アニメ_24"): frame 1
// stops its eight sub-clips on their first frame, frame 2 plays them from staggered frames.

#include <array>
#include <memory>
#include <string_view>

#include "runtime/display/Clip.h"

namespace zemdo {

class GameMirrorBall24 : public rt::Clip {
public:
    static constexpr std::string_view SYMBOL = "ゲーム_背景_ミラーボール_アニメ_24";
    // Each sub-clip and the frame it plays from on frame 2.
    struct Start {
        const char* child;
        int frame;
    };
    static constexpr std::array<Start, 8> STARTS{{{"_w1", 16},
                                                  {"_w2", 20},
                                                  {"_w3", 3},
                                                  {"_w4", 10},
                                                  {"_p1", 7},
                                                  {"_p2", 12},
                                                  {"_p3", 2},
                                                  {"_ball", 2}}};
    GameMirrorBall24();

private:
    std::array<std::shared_ptr<rt::Clip>, 8> parts;
};

}  // namespace zemdo
