#include "game/kakudaiItem/KakudaiBaseMC.h"

#include "game/Main.h"
#include "game/lib/Tutility.h"
#include "game/system/MyClickManager.h"

namespace zemdo {

KakudaiBaseMC::KakudaiBaseMC(std::string_view symbol)
    : rt::Clip(symbol), main(Main::getInstance()) {}

KakudaiBaseMC::~KakudaiBaseMC() = default;

void KakudaiBaseMC::_remove() {
    Tutility::_stopAllClips(*this);
    if (main && main->myClickManager) main->myClickManager->removeEventListenerAll(*this);
    main = nullptr;
}

}  // namespace zemdo
