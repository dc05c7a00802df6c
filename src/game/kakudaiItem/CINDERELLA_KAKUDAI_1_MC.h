#pragma once
// The zoomed picture of item 1 of CINDERELLA: a still picture that takes no taps.

#include "game/kakudaiItem/KakudaiBaseMC.h"

namespace zemdo {

class CINDERELLA_KAKUDAI_1_MC : public KakudaiBaseMC {
public:
    static constexpr std::string_view SYMBOL = "kakudaiItem.CINDERELLA_KAKUDAI_1_MC";

    CINDERELLA_KAKUDAI_1_MC();
};

}  // namespace zemdo
