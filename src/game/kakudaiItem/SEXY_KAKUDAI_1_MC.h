#pragma once
// The zoomed picture of item 1 of SEXY: a still picture that takes no taps.

#include "game/kakudaiItem/KakudaiBaseMC.h"

namespace zemdo {

class SEXY_KAKUDAI_1_MC : public KakudaiBaseMC {
public:
    static constexpr std::string_view SYMBOL = "kakudaiItem.SEXY_KAKUDAI_1_MC";

    SEXY_KAKUDAI_1_MC();
};

}  // namespace zemdo
