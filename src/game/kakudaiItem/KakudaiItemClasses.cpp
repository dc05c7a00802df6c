/*
 * Makes the zoomed item views available by class name. Each view supplies its own SYMBOL as the
 * key, so the name it is built from and the name it is registered under cannot differ.
 */
#include "game/kakudaiItem/KakudaiItemClasses.h"

#include <string>

#include "game/kakudaiItem/CINDERELLA_KAKUDAI_1_MC.h"
#include "game/kakudaiItem/DAIHON_KAKUDAI_1_MC.h"
#include "game/kakudaiItem/IDOL_KAKUDAI_1_MC.h"
#include "game/kakudaiItem/LYRIC_KAKUDAI_1_MC.h"
#include "game/kakudaiItem/SEXY_KAKUDAI_1_MC.h"
#include "game/kakudaiItem/SHOKAI_KAKUDAI_1_MC.h"
#include "game/kakudaiItem/STALKER_KAKUDAI_1_MC.h"
#include "runtime/library/ClassRegistry.h"

namespace zemdo {

namespace {

// The test for a present name lets registerKakudaiItemClasses() run again on the same registry,
// and leaves a class already registered under that name in place.
template <class T>
void registerOnce(rt::ClassRegistry& classes) {
    if (!classes.hasClass(T::SYMBOL)) classes.registerClass<T>(std::string(T::SYMBOL));
}

}  // namespace

void registerKakudaiItemClasses(rt::ClassRegistry& classes) {
    registerOnce<CINDERELLA_KAKUDAI_1_MC>(classes);
    registerOnce<DAIHON_KAKUDAI_1_MC>(classes);
    registerOnce<IDOL_KAKUDAI_1_MC>(classes);
    registerOnce<LYRIC_KAKUDAI_1_MC>(classes);
    registerOnce<SEXY_KAKUDAI_1_MC>(classes);
    registerOnce<SHOKAI_KAKUDAI_1_MC>(classes);
    registerOnce<STALKER_KAKUDAI_1_MC>(classes);
}

}  // namespace zemdo
