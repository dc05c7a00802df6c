#pragma once
// The studio background ("ゲーム_背景_23"): frame 1 with the mirror ball still, frame 2 with
// it running.

#include <memory>
#include <string_view>

#include "runtime/display/Clip.h"

namespace zemdo {

class GameHaikei23 : public rt::Clip {
public:
    static constexpr std::string_view SYMBOL = "ゲーム_背景_23";
    GameHaikei23();

private:
    std::shared_ptr<rt::Clip> mirrorBall;
};

}  // namespace zemdo
