/*
 * Ties the counter-lock classes to the names they are created by and announces the child clips
 * their symbols must hold. Registration works from a written list of classes, while the art
 * request walks the family's row table and builds the same names from each row's tag. A new box
 * therefore needs its class, its row and its line in the list, with the same tag in all three.
 */
#include "game/hako/CounterLockBoxes.h"

#include "runtime/library/ArtRequests.h"
#include "runtime/library/ClassRegistry.h"

namespace zemdo {

namespace {

// A name a test has registered first keeps its class.
template <class T>
void registerOnce(rt::ClassRegistry& classes, const char* name) {
    // The test also makes a repeated registration of the whole list harmless.
    if (!classes.hasClass(name)) classes.registerClass<T>(name);
}

}  // namespace

void registerCounterLockBoxes(rt::ClassRegistry& classes) {
    // The name is a literal, so the compiler does not check that it agrees with the class or with
    // the row's tag.
    registerOnce<HAKO_BUYUDEN>(classes, "hako.HAKO_BUYUDEN");
    registerOnce<HAKO_DAIHON>(classes, "hako.HAKO_DAIHON");
    registerOnce<HAKO_DAMEO>(classes, "hako.HAKO_DAMEO");
    registerOnce<HAKO_FORGET>(classes, "hako.HAKO_FORGET");
    registerOnce<HAKO_GAP>(classes, "hako.HAKO_GAP");
    registerOnce<HAKO_GOKON>(classes, "hako.HAKO_GOKON");
    registerOnce<HAKO_IDOL>(classes, "hako.HAKO_IDOL");
    registerOnce<HAKO_KAJI>(classes, "hako.HAKO_KAJI");
    registerOnce<HAKO_KAREPIPPI>(classes, "hako.HAKO_KAREPIPPI");
    registerOnce<HAKO_KINENBI>(classes, "hako.HAKO_KINENBI");
    registerOnce<HAKO_MAZAKON>(classes, "hako.HAKO_MAZAKON");
    registerOnce<HAKO_NANDEMO>(classes, "hako.HAKO_NANDEMO");
    registerOnce<HAKO_NIOWASE>(classes, "hako.HAKO_NIOWASE");
    registerOnce<HAKO_NUKEGAKE>(classes, "hako.HAKO_NUKEGAKE");
    registerOnce<HAKO_PRESENT>(classes, "hako.HAKO_PRESENT");
    registerOnce<HAKO_ROMEO>(classes, "hako.HAKO_ROMEO");
    registerOnce<HAKO_SEXY>(classes, "hako.HAKO_SEXY");
    registerOnce<HAKO_SURUSAGI>(classes, "hako.HAKO_SURUSAGI");
    registerOnce<HAKO_TARASHI>(classes, "hako.HAKO_TARASHI");
    registerOnce<HAKO_WAKARERU>(classes, "hako.HAKO_WAKARERU");
    registerOnce<HAKO_WARIKAN>(classes, "hako.HAKO_WARIKAN");
    registerOnce<HAKO_HIGH>(classes, "hako.HAKO_HIGH");
}

void requestCounterLockArt(rt::ArtRequests& wanted) {
    for (const auto& r : HAKO_COUNTER::rows()) {
        // A row tagged GAP gives "hako.HAKO_GAP", the name registered above.
        const std::string box = "hako.HAKO_" + r.tag;
        // These are child names that HAKO_BASE::bindPlacedClips looks up for the closed box, the
        // open box and view 1.
        for (const char* c : {"_hakoCloseMC", "_hakoOpenMC", "_gimic1HitAreaMC", "_gimic1MC"})
            wanted.requireChild(box, c);
        // A row with EX_VIEW2 asks for six clips in all, one with EX_PICKUP alone for five, since
        // it needs the second hit area but no second view.
        if (r.extras & (HAKO_COUNTER::EX_VIEW2 | HAKO_COUNTER::EX_PICKUP))
            wanted.requireChild(box, "_gimic2HitAreaMC");
        if (r.extras & HAKO_COUNTER::EX_VIEW2) wanted.requireChild(box, "_gimic2MC");
    }
}

}  // namespace zemdo
