#pragma once
// The zoomed picture of item 1 of DAIHON: a still picture that takes no taps.

#include "game/kakudaiItem/KakudaiBaseMC.h"

namespace zemdo {

class DAIHON_KAKUDAI_1_MC : public KakudaiBaseMC {
public:
    static constexpr std::string_view SYMBOL = "kakudaiItem.DAIHON_KAKUDAI_1_MC";

    DAIHON_KAKUDAI_1_MC();
};

}  // namespace zemdo
