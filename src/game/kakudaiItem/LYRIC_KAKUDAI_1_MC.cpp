/*
 * Builds the view from its symbol and turns its pointer input off.
 */
#include "game/kakudaiItem/LYRIC_KAKUDAI_1_MC.h"

#include "game/lib/Tutility.h"

namespace zemdo {

LYRIC_KAKUDAI_1_MC::LYRIC_KAKUDAI_1_MC() : KakudaiBaseMC(SYMBOL) {
    Tutility::toEnabled(*this, false);
}

}  // namespace zemdo
