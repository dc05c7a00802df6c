/*
 * Moves a dialog through its opening, rest and closing by jumping to timeline labels and letting
 * frame scripts stop the clip. openCommon and closeCommon start an animation and switch the opener
 * button off; openEnd or frameEnd switches it on again. Subclasses advance popAnimStat between
 * those points themselves.
 */
#include "game/pop/BasePop.h"

#include "game/Main.h"
#include "game/lib/Tutility.h"
#include "game/system/MyClickManager.h"

namespace zemdo {

BasePop::BasePop(std::string_view symbol, Timeline timeline)
    : rt::Clip(symbol), main(Main::instance()) {
    addFrameScript(1, [this] { stop(); });
    addFrameScript(timeline.openEnd, [this] { stop(); });
    // frameEnd is virtual, so the last frame runs a subclass's override, such as the one in
    // HakoPop.
    addFrameScript(timeline.end, [this] { frameEnd(); });
    setVisible(false);
}

BasePop::~BasePop() = default;

void BasePop::openCommon() {
    openFlg = true;
    setVisible(true);
    setX(0);
    setY(0);
    gotoAndPlay("POP_OPEN");
    popAnimStat = STEP_FADE_IN;
    setOpenerEnabled(false);
}

void BasePop::closeCommon() {
    popAnimStat = STEP_FADE_OUT;
    gotoAndPlay("POP_CLOSE");
    setOpenerEnabled(false);
}

void BasePop::openEnd() {
    setOpenerEnabled(true);
}

void BasePop::frameEnd() {
    stop();
    setVisible(false);
    // Parks the closed dialog away from its place; openCommon sets x back to 0.
    setX(2000);
    openFlg = false;
    if (callBackFunction) {
        // The callback may replace itself, or make its owner drop this dialog.
        auto self = weak_from_this().lock();
        auto f = callBackFunction;
        f();
    }
    popAnimStat = STEP_END;
    setOpenerEnabled(true);
}

void BasePop::_remove() {
    dialogMC.reset();
    openEndFunction = nullptr;
    gameSceneOpenBtn.reset();
    main.myClickManager->removeEventListenerAll(*this);
    removeChildren();
}

void BasePop::setOpenerEnabled(bool enabled) {
    if (gameSceneOpenBtn) Tutility::toEnabled(*gameSceneOpenBtn, enabled);
}

}  // namespace zemdo
