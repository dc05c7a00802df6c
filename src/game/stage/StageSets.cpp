#include "game/stage/StageSets.h"

#include "game/Main.h"
#include "game/system/SoundMaster.h"
#include "runtime/library/ClassRegistry.h"

namespace zemdo {

void STAGE_SURPRISE::kyakuExit() {
    if (kyakuCnt == 0) {
        kyakuExitMC = kyaku2Scenario3MC;
        kyakuCnt = 1;
    } else if (kyakuCnt == 2) {
        kyakuExitMC = waiterMC;
        kyakuCnt = 3;
    }
    STAGE_BASE::kyakuExit();
}

void STAGE_SURPRISE::kyakuEnter() {
    if (kyakuCnt == 1) {
        kyakuEnterMC = waiterMC;
        kyakuCnt = 2;
    } else if (kyakuCnt == 3) {
        kyakuEnterMC = kyaku2Scenario3MC;
        kyakuCnt = 4;
    }
    STAGE_BASE::kyakuEnter();
}

bool STAGE_SURPRISE::stageEvent() {
    if (eventCnt == 0) {
        if (main && main->soundMaster) main->soundMaster->playSE("SE_LIGHT");
        waiterMC->setVisible(true);
        event1MC->setVisible(true);
        event2MC->setVisible(true);
        lightAlpha = 1;
        event2MC->setAlpha(1);
        eventCnt = 1;
    } else if (eventCnt == 1) {
        eventCnt = 2;
    }
    return true;
}

// Also on ticks on which the base runs a fade.
void STAGE_SURPRISE::play_loop() {
    STAGE_BASE::play_loop();
    if (eventCnt != 2) return;
    lightAlpha -= FADE_LIGHT;
    event2MC->setAlpha(lightAlpha);
    if (lightAlpha <= 0) {
        lightAlpha = 1;
        event2MC->setAlpha(1);
        event2MC->setVisible(false);
        eventCnt = 3;
    }
}

void registerStageSets(rt::ClassRegistry& classes) {
    classes.registerClass<STAGE_AIKAGI>("stage.STAGE_AIKAGI");
    classes.registerClass<STAGE_ANIME>("stage.STAGE_ANIME");
    classes.registerClass<STAGE_BUYUDEN>("stage.STAGE_BUYUDEN");
    classes.registerClass<STAGE_CINDERELLA>("stage.STAGE_CINDERELLA");
    classes.registerClass<STAGE_DAIHON>("stage.STAGE_DAIHON");
    classes.registerClass<STAGE_DAMEO>("stage.STAGE_DAMEO");
    classes.registerClass<STAGE_DELICACY>("stage.STAGE_DELICACY");
    classes.registerClass<STAGE_ETO>("stage.STAGE_ETO");
    classes.registerClass<STAGE_FACE>("stage.STAGE_FACE");
    classes.registerClass<STAGE_FORGET>("stage.STAGE_FORGET");
    classes.registerClass<STAGE_GAKUWARI>("stage.STAGE_GAKUWARI");
    classes.registerClass<STAGE_GAP>("stage.STAGE_GAP");
    classes.registerClass<STAGE_GOKON>("stage.STAGE_GOKON");
    classes.registerClass<STAGE_HIGH>("stage.STAGE_HIGH");
    classes.registerClass<STAGE_IDOL>("stage.STAGE_IDOL");
    classes.registerClass<STAGE_ITAZURA>("stage.STAGE_ITAZURA");
    classes.registerClass<STAGE_IZON>("stage.STAGE_IZON");
    classes.registerClass<STAGE_KAJI>("stage.STAGE_KAJI");
    classes.registerClass<STAGE_KAREPIPPI>("stage.STAGE_KAREPIPPI");
    classes.registerClass<STAGE_KINENBI>("stage.STAGE_KINENBI");
    classes.registerClass<STAGE_LOVE_LETTER>("stage.STAGE_LOVE_LETTER");
    classes.registerClass<STAGE_LYRIC>("stage.STAGE_LYRIC");
    classes.registerClass<STAGE_MAZAKON>("stage.STAGE_MAZAKON");
    classes.registerClass<STAGE_MINICAR>("stage.STAGE_MINICAR");
    classes.registerClass<STAGE_MOTETEKU>("stage.STAGE_MOTETEKU");
    classes.registerClass<STAGE_NANDEMO>("stage.STAGE_NANDEMO");
    classes.registerClass<STAGE_NIOWASE>("stage.STAGE_NIOWASE");
    classes.registerClass<STAGE_NUKEGAKE>("stage.STAGE_NUKEGAKE");
    classes.registerClass<STAGE_PRESENT>("stage.STAGE_PRESENT");
    classes.registerClass<STAGE_RABBIT>("stage.STAGE_RABBIT");
    classes.registerClass<STAGE_ROMEO>("stage.STAGE_ROMEO");
    classes.registerClass<STAGE_SEISAN>("stage.STAGE_SEISAN");
    classes.registerClass<STAGE_SEXY>("stage.STAGE_SEXY");
    classes.registerClass<STAGE_SHOKAI>("stage.STAGE_SHOKAI");
    classes.registerClass<STAGE_SNOW>("stage.STAGE_SNOW");
    classes.registerClass<STAGE_SOKUBAKU>("stage.STAGE_SOKUBAKU");
    classes.registerClass<STAGE_STALKER>("stage.STAGE_STALKER");
    classes.registerClass<STAGE_SURPRISE>("stage.STAGE_SURPRISE");
    classes.registerClass<STAGE_SURUSAGI>("stage.STAGE_SURUSAGI");
    classes.registerClass<STAGE_TARASHI>("stage.STAGE_TARASHI");
    classes.registerClass<STAGE_WAKARERU>("stage.STAGE_WAKARERU");
    classes.registerClass<STAGE_WARIKAN>("stage.STAGE_WARIKAN");
    classes.registerClass<STAGE_XMAS>("stage.STAGE_XMAS");
}

}  // namespace zemdo
