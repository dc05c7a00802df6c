/*
 * Adds to the video offer a stage icon, chosen once at construction from the selected stage, and
 * two pictures that init sets to the same frame.
 */
#include "game/pop/DogaPop.h"

#include "game/Main.h"
#include "game/Tables.h"
#include "game/common/Pro.h"
#include "game/mc/DogaIconMC.h"

namespace zemdo {

DogaPop::DogaPop() : BaseDogaPop(SYMBOL, LONG) {
    bindOffer();
    judgeMC = dialogMC->child("_judgeMC");
    bgMC = dialogMC->child("_bgMC");
    iconMC = dialogMC->child<DogaIconMC>("_iconMC");
    iconMC->setIconBmp(main._tables->getStageTag(main.pro->getStageSelectNo()));
}

void DogaPop::init(int _judgeNo) {
    judgeMC->gotoAndStop(_judgeNo);
    bgMC->gotoAndStop(_judgeNo);
    judgeNo = _judgeNo;
    changeAdBtnEnabled(true);
}

void DogaPop::_remove() {
    // The additions go first, because the base teardown then drops dialogMC, which holds them.
    if (iconMC) iconMC->_remove();
    iconMC.reset();
    judgeMC.reset();
    bgMC.reset();
    BaseDogaPop::_remove();
}

}  // namespace zemdo
