#pragma once
// The stage lights of the play screen ("ゲーム_ライト_30"): frame 1 stops the side lamps on
// their first frame, frame 2 starts them from "TO_START". The spotlight `_spot` carries
// "CUT_IN_START", "OUT_START" and "OUT_END".

#include <memory>
#include <string_view>

#include "runtime/display/Clip.h"

namespace zemdo {

class GameLight30 : public rt::Clip {
public:
    static constexpr std::string_view SYMBOL = "ゲーム_ライト_30";
    GameLight30();

private:
    std::shared_ptr<rt::Clip> lightL, lightR;
};

}  // namespace zemdo
