#include "game/hako/CounterLockBoxes.h"

#include "runtime/library/ClassRegistry.h"

namespace zemdo {

void registerCounterLockBoxes(rt::ClassRegistry& classes) {
    classes.registerClass<HAKO_BUYUDEN>("hako.HAKO_BUYUDEN");
    classes.registerClass<HAKO_DAIHON>("hako.HAKO_DAIHON");
    classes.registerClass<HAKO_DAMEO>("hako.HAKO_DAMEO");
    classes.registerClass<HAKO_FORGET>("hako.HAKO_FORGET");
    classes.registerClass<HAKO_GAP>("hako.HAKO_GAP");
    classes.registerClass<HAKO_GOKON>("hako.HAKO_GOKON");
    classes.registerClass<HAKO_IDOL>("hako.HAKO_IDOL");
    classes.registerClass<HAKO_KAJI>("hako.HAKO_KAJI");
    classes.registerClass<HAKO_KAREPIPPI>("hako.HAKO_KAREPIPPI");
    classes.registerClass<HAKO_KINENBI>("hako.HAKO_KINENBI");
    classes.registerClass<HAKO_MAZAKON>("hako.HAKO_MAZAKON");
    classes.registerClass<HAKO_NANDEMO>("hako.HAKO_NANDEMO");
    classes.registerClass<HAKO_NIOWASE>("hako.HAKO_NIOWASE");
    classes.registerClass<HAKO_NUKEGAKE>("hako.HAKO_NUKEGAKE");
    classes.registerClass<HAKO_PRESENT>("hako.HAKO_PRESENT");
    classes.registerClass<HAKO_ROMEO>("hako.HAKO_ROMEO");
    classes.registerClass<HAKO_SEXY>("hako.HAKO_SEXY");
    classes.registerClass<HAKO_SURUSAGI>("hako.HAKO_SURUSAGI");
    classes.registerClass<HAKO_TARASHI>("hako.HAKO_TARASHI");
    classes.registerClass<HAKO_WAKARERU>("hako.HAKO_WAKARERU");
    classes.registerClass<HAKO_WARIKAN>("hako.HAKO_WARIKAN");
    classes.registerClass<HAKO_HIGH>("hako.HAKO_HIGH");
}

}  // namespace zemdo
