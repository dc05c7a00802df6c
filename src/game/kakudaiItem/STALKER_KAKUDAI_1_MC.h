#pragma once
// The zoomed picture of item 1 of STALKER: a still picture that takes no taps.

#include "game/kakudaiItem/KakudaiBaseMC.h"

namespace zemdo {

class STALKER_KAKUDAI_1_MC : public KakudaiBaseMC {
public:
    static constexpr std::string_view SYMBOL = "kakudaiItem.STALKER_KAKUDAI_1_MC";

    STALKER_KAKUDAI_1_MC();
};

}  // namespace zemdo
