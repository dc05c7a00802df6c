/*
 * Makes the stage sets available by name, asks for the clips they need, and gives STAGE_SURPRISE
 * its own order of fades and light. That set keeps one kyakuCnt across exits and entrances, so the
 * calls have to alternate: exit, enter, exit, enter. Its eventCnt goes from 0 to 3 as the light is
 * off, on, fading and gone. Registration, the table rows and the art requests depend on the same
 * names, stage.STAGE_ plus the tag.
 */
#include "game/stage/StageSets.h"

#include "game/Main.h"
#include "game/system/SoundMaster.h"
#include "runtime/library/ArtRequests.h"
#include "runtime/library/ClassRegistry.h"

namespace zemdo {

// Count 0 takes figure 2 and count 2 the waiter; kyakuEnter makes the moves from 1 to 2 and from 3
// to 4. On other counts the slot keeps its last figure and the base fades that again. The base is
// called directly, since STAGE_SET would look in the row's empty lists and do nothing.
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
    // Needs an exit first: at count 0 with an empty slot the call has no effect.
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
        main.soundMaster->playSE("SE_LIGHT");
        waiterMC->setVisible(true);
        event1MC->setVisible(true);
        event2MC->setVisible(true);
        // Full opacity is restored here because a step change can cut the last fade short.
        lightAlpha = 1;
        event2MC->setAlpha(1);
        eventCnt = 1;
    } else if (eventCnt == 1) {
        // Marks the fade as started; play_loop does the dimming. Calls after this one are ignored
        // until a step change sets the count to 0.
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
        // Opacity is restored as the clip is hidden, and count 3 ends the dimming.
        lightAlpha = 1;
        event2MC->setAlpha(1);
        event2MC->setVisible(false);
        eventCnt = 3;
    }
}

namespace {

// A name a test has registered first keeps its class.
template <class T>
void registerOnce(rt::ClassRegistry& classes, const char* name) {
    if (!classes.hasClass(name)) classes.registerClass<T>(name);
}

}  // namespace

// A new set needs a line here, a class in the header and a row in ROWS. The name must match the
// row's tag, since the constructor builds its symbol from that tag.
void registerStageSets(rt::ClassRegistry& classes) {
    registerOnce<STAGE_AIKAGI>(classes, "stage.STAGE_AIKAGI");
    registerOnce<STAGE_ANIME>(classes, "stage.STAGE_ANIME");
    registerOnce<STAGE_BUYUDEN>(classes, "stage.STAGE_BUYUDEN");
    registerOnce<STAGE_CINDERELLA>(classes, "stage.STAGE_CINDERELLA");
    registerOnce<STAGE_DAIHON>(classes, "stage.STAGE_DAIHON");
    registerOnce<STAGE_DAMEO>(classes, "stage.STAGE_DAMEO");
    registerOnce<STAGE_DELICACY>(classes, "stage.STAGE_DELICACY");
    registerOnce<STAGE_ETO>(classes, "stage.STAGE_ETO");
    registerOnce<STAGE_FACE>(classes, "stage.STAGE_FACE");
    registerOnce<STAGE_FORGET>(classes, "stage.STAGE_FORGET");
    registerOnce<STAGE_GAKUWARI>(classes, "stage.STAGE_GAKUWARI");
    registerOnce<STAGE_GAP>(classes, "stage.STAGE_GAP");
    registerOnce<STAGE_GOKON>(classes, "stage.STAGE_GOKON");
    registerOnce<STAGE_HIGH>(classes, "stage.STAGE_HIGH");
    registerOnce<STAGE_IDOL>(classes, "stage.STAGE_IDOL");
    registerOnce<STAGE_ITAZURA>(classes, "stage.STAGE_ITAZURA");
    registerOnce<STAGE_IZON>(classes, "stage.STAGE_IZON");
    registerOnce<STAGE_KAJI>(classes, "stage.STAGE_KAJI");
    registerOnce<STAGE_KAREPIPPI>(classes, "stage.STAGE_KAREPIPPI");
    registerOnce<STAGE_KINENBI>(classes, "stage.STAGE_KINENBI");
    registerOnce<STAGE_LOVE_LETTER>(classes, "stage.STAGE_LOVE_LETTER");
    registerOnce<STAGE_LYRIC>(classes, "stage.STAGE_LYRIC");
    registerOnce<STAGE_MAZAKON>(classes, "stage.STAGE_MAZAKON");
    registerOnce<STAGE_MINICAR>(classes, "stage.STAGE_MINICAR");
    registerOnce<STAGE_MOTETEKU>(classes, "stage.STAGE_MOTETEKU");
    registerOnce<STAGE_NANDEMO>(classes, "stage.STAGE_NANDEMO");
    registerOnce<STAGE_NIOWASE>(classes, "stage.STAGE_NIOWASE");
    registerOnce<STAGE_NUKEGAKE>(classes, "stage.STAGE_NUKEGAKE");
    registerOnce<STAGE_PRESENT>(classes, "stage.STAGE_PRESENT");
    registerOnce<STAGE_RABBIT>(classes, "stage.STAGE_RABBIT");
    registerOnce<STAGE_ROMEO>(classes, "stage.STAGE_ROMEO");
    registerOnce<STAGE_SEISAN>(classes, "stage.STAGE_SEISAN");
    registerOnce<STAGE_SEXY>(classes, "stage.STAGE_SEXY");
    registerOnce<STAGE_SHOKAI>(classes, "stage.STAGE_SHOKAI");
    registerOnce<STAGE_SNOW>(classes, "stage.STAGE_SNOW");
    registerOnce<STAGE_SOKUBAKU>(classes, "stage.STAGE_SOKUBAKU");
    registerOnce<STAGE_STALKER>(classes, "stage.STAGE_STALKER");
    registerOnce<STAGE_SURPRISE>(classes, "stage.STAGE_SURPRISE");
    registerOnce<STAGE_SURUSAGI>(classes, "stage.STAGE_SURUSAGI");
    registerOnce<STAGE_TARASHI>(classes, "stage.STAGE_TARASHI");
    registerOnce<STAGE_WAKARERU>(classes, "stage.STAGE_WAKARERU");
    registerOnce<STAGE_WARIKAN>(classes, "stage.STAGE_WARIKAN");
    registerOnce<STAGE_XMAS>(classes, "stage.STAGE_XMAS");
}

// Mirrors the clips the STAGE_SET constructor looks up, so a change there belongs here too.
void requestStageSetArt(rt::ArtRequests& wanted) {
    for (const auto& r : STAGE_SET::rows()) {
        const std::string set = "stage.STAGE_" + r.tag;
        for (const char* c : {"_kyaku1Scenario1MC", "_kyaku1HitAreaMC", "_kyaku1HukidasiMC",
                              "_haikeiSotoMC", "_kyaku1Scenario3MC"})
            wanted.requireChild(set, c);
        const int x = r.extras;
        // With X_EXIT figure 2 sits inside _exitMC, so the group is asked for in its place; figure
        // 4 is left out below for the same reason.
        wanted.requireChild(set, x & STAGE_SET::X_EXIT ? "_exitMC" : "_kyaku2Scenario3MC");
        if ((x & STAGE_SET::X_F4) && !(x & STAGE_SET::X_EXIT))
            wanted.requireChild(set, "_kyaku4Scenario3MC");
        // CINDERELLA's extras are 1 + 4 + 8 = 13, which asks for _kyaku3Scenario3MC, _waiterMC and
        // _event1MC. X_F4 and X_EXIT are not in this list because they are handled above.
        const std::pair<int, const char*> extras[] = {
            {STAGE_SET::X_F3, "_kyaku3Scenario3MC"}, {STAGE_SET::X_W, "_waiterMC"},
            {STAGE_SET::X_E1, "_event1MC"},          {STAGE_SET::X_E2, "_event2MC"},
            {STAGE_SET::X_SHADOW, "_shadow"},        {STAGE_SET::X_CAKE, "_cakeMC"}};
        for (const auto& [bit, name] : extras)
            if (x & bit) wanted.requireChild(set, name);
    }
}

}  // namespace zemdo
