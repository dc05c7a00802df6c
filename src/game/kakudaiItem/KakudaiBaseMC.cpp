/*
 * Ties each zoomed view to the shared Main and, on removal, stops its clips and drops its pointer
 * listeners.
 */
#include "game/kakudaiItem/KakudaiBaseMC.h"

#include "game/Main.h"
#include "game/lib/Tutility.h"
#include "game/system/MyClickManager.h"

namespace zemdo {

KakudaiBaseMC::KakudaiBaseMC(std::string_view symbol) : rt::Clip(symbol), main(Main::instance()) {}

KakudaiBaseMC::~KakudaiBaseMC() = default;

void KakudaiBaseMC::_remove() {
    Tutility::_stopAllClips(*this);
    main.myClickManager->removeEventListenerAll(*this);
}

}  // namespace zemdo
