#pragma once
// The judge stand ("ゲーム_審判_83"), 173 frames: the rise stops on frame 40 with both
// cursors moving; the forgive run stops the cursors (41), tips the scales right (50) and stops
// and hides the stand (107); the guilty run stops the cursors (108), tips the scales left (117)
// and stops and hides the stand (173).

#include <memory>
#include <string_view>

#include "runtime/display/Clip.h"

namespace zemdo {

class GameShinpan83 : public rt::Clip {
public:
    static constexpr std::string_view SYMBOL = "ゲーム_審判_83";
    GameShinpan83();

private:
    void cursors(int frame, bool play);

    std::shared_ptr<rt::Clip> yurusuBtn, batsuBtn, scalesMC;
};

}  // namespace zemdo
