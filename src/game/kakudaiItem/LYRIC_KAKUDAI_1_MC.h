#pragma once
// The zoomed picture of item 1 of LYRIC: a still picture that takes no taps.

#include "game/kakudaiItem/KakudaiBaseMC.h"

namespace zemdo {

class LYRIC_KAKUDAI_1_MC : public KakudaiBaseMC {
public:
    static constexpr std::string_view SYMBOL = "kakudaiItem.LYRIC_KAKUDAI_1_MC";

    LYRIC_KAKUDAI_1_MC();
};

}  // namespace zemdo
