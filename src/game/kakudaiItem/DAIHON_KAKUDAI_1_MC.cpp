/*
 * Builds the view from its symbol and turns its pointer input off.
 */
#include "game/kakudaiItem/DAIHON_KAKUDAI_1_MC.h"

#include "game/lib/Tutility.h"

namespace zemdo {

DAIHON_KAKUDAI_1_MC::DAIHON_KAKUDAI_1_MC() : KakudaiBaseMC(SYMBOL) {
    Tutility::toEnabled(*this, false);
}

}  // namespace zemdo
