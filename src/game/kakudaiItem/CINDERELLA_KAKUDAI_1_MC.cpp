/*
 * Builds the view from its symbol and turns its pointer input off.
 */
#include "game/kakudaiItem/CINDERELLA_KAKUDAI_1_MC.h"

#include "game/lib/Tutility.h"

namespace zemdo {

CINDERELLA_KAKUDAI_1_MC::CINDERELLA_KAKUDAI_1_MC() : KakudaiBaseMC(SYMBOL) {
    Tutility::toEnabled(*this, false);
}

}  // namespace zemdo
