/*
 * Registers the gimmick boxes of several families under names built from their tags. Fourteen of
 * the classes come from this unit's own header as thin row holders; the other seven have headers
 * of their own, included here so that their types are complete.
 */
#include "game/hako/GimmickBoxes.h"

#include "game/hako/HAKO_ANIME.h"
#include "game/hako/HAKO_FACE.h"
#include "game/hako/HAKO_GAKUWARI.h"
#include "game/hako/HAKO_IZON.h"
#include "game/hako/HAKO_MINICAR.h"
#include "game/hako/HAKO_SHOKAI.h"
#include "game/hako/HAKO_SNOW.h"
#include "runtime/library/ClassRegistry.h"

namespace zemdo {

namespace {

template <class T>
void add(rt::ClassRegistry& classes, const char* tag) {
    // The tag "ETO" becomes "hako.HAKO_ETO". A name already registered keeps its class, so a
    // replacement must be registered before this runs.
    const std::string name = std::string("hako.HAKO_") + tag;
    if (!classes.hasClass(name)) classes.registerClass<T>(name);
}

}  // namespace

void registerGimmickBoxes(rt::ClassRegistry& classes) {
    add<HAKO_CINDERELLA>(classes, "CINDERELLA");
    add<HAKO_SEISAN>(classes, "SEISAN");
    add<HAKO_SURPRISE>(classes, "SURPRISE");
    add<HAKO_FACE>(classes, "FACE");
    add<HAKO_ITAZURA>(classes, "ITAZURA");
    add<HAKO_SOKUBAKU>(classes, "SOKUBAKU");
    add<HAKO_ETO>(classes, "ETO");
    add<HAKO_IZON>(classes, "IZON");
    add<HAKO_SHOKAI>(classes, "SHOKAI");
    add<HAKO_DELICACY>(classes, "DELICACY");
    add<HAKO_LOVE_LETTER>(classes, "LOVE_LETTER");
    add<HAKO_RABBIT>(classes, "RABBIT");
    add<HAKO_STALKER>(classes, "STALKER");
    add<HAKO_MOTETEKU>(classes, "MOTETEKU");
    add<HAKO_LYRIC>(classes, "LYRIC");
    // The resulting name equals HAKO_ANIME::SYMBOL, which that class passes to its base.
    add<HAKO_ANIME>(classes, "ANIME");
    add<HAKO_GAKUWARI>(classes, "GAKUWARI");
    add<HAKO_MINICAR>(classes, "MINICAR");
    add<HAKO_SNOW>(classes, "SNOW");
    add<HAKO_AIKAGI>(classes, "AIKAGI");
    add<HAKO_XMAS>(classes, "XMAS");
}

}  // namespace zemdo
