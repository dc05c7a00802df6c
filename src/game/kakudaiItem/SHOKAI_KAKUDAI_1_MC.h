#pragma once
// The zoomed picture of item 1 of SHOKAI: a still picture that takes no taps.

#include "game/kakudaiItem/KakudaiBaseMC.h"

namespace zemdo {

class SHOKAI_KAKUDAI_1_MC : public KakudaiBaseMC {
public:
    static constexpr std::string_view SYMBOL = "kakudaiItem.SHOKAI_KAKUDAI_1_MC";

    SHOKAI_KAKUDAI_1_MC();
};

}  // namespace zemdo
