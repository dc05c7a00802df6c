/*
 * Runs a screen and its dialog as two small state machines. Pointer handlers set up in _start
 * store a code in buttonFlg; the screen's play_loop takes that code, advances the dialog's own
 * play_loop and then acts according to sceneStat. The dialog follows its timeline: popOpen and
 * closeCommon start an animation, a label polled in play_loop ends the opening, and the frame
 * script from registerClasses calls frameEnd to end the close. The screen notices the close by
 * polling isOpen.
 */
#include "ExampleScene.h"

#include <string>

#include "game/ButtonManager.h"
#include "game/Main.h"
#include "game/common/Pro.h"
#include "game/system/MyClickManager.h"
#include "runtime/core/Log.h"
#include "runtime/display/TextField.h"
#include "runtime/library/ArtRequests.h"
#include "runtime/library/ClassRegistry.h"

namespace zemdo::test {

// --- the dialog

ExamplePop::ExamplePop() : rt::Clip(SYMBOL) {
    setVisible(false);
    dialogMC = child<rt::Clip>("_dialogMC");
    closeBtn_ = dialogMC->child<rt::Clip>("_closeBtn");
}

void ExamplePop::popOpen() {
    openFlg = true;
    setVisible(true);
    setX(0);
    setY(0);
    gotoAndPlay("POP_OPEN");
    popAnimStat = STEP_FADE_IN;
}

// openFlg stays true here, so isOpen holds through the closing animation and the screen stays in
// STEP_POP until frameEnd runs.
void ExamplePop::closeCommon() {
    popAnimStat = STEP_FADE_OUT;
    gotoAndPlay("POP_CLOSE");
}

// Undoes popOpen: without stop() the playhead could run on past the close, and the x of 2000 is
// why popOpen has to set the position again.
void ExamplePop::frameEnd() {
    stop();
    setVisible(false);
    setX(2000);
    openFlg = false;
    popAnimStat = STEP_END;
    rt::trace("example pop closed");
}

bool ExamplePop::play_loop() {
    if (popAnimStat == STEP_FADE_IN && currentFrameLabel() == "POP_ANIM_END") {
        popAnimStat = STEP_END;
        rt::trace("example pop open");
    }
    return popAnimStat != STEP_END;
}

// --- the screen

ExampleScene::ExampleScene() : BaseScene(SYMBOL), main(Main::instance()) {
    openBtn = child<rt::Clip>("_openBtn");
    dial = child<rt::Clip>("_dial");
    tapArea = child<rt::Clip>("_tapArea");
    stageTxt = child<rt::TextField>("_stageTxt");
    examplePop = child<ExamplePop>("_examplePop");
}

ExampleScene::~ExampleScene() = default;

const SceneClass& ExampleScene::cls() {
    static const SceneClass c = SceneClass::of<ExampleScene>("ExampleScene");
    return c;
}

void ExampleScene::registerClasses(rt::ClassRegistry& classes) {
    classes.registerClass<ExamplePop>(ExamplePop::SYMBOL);
    classes.registerFrameScript(ExamplePop::SYMBOL, ExamplePop::FRAME_END, [](rt::Clip& clip) {
        if (auto* pop = dynamic_cast<ExamplePop*>(&clip)) pop->frameEnd();
    });
}

void ExampleScene::requestArt(rt::ArtRequests& wanted) {
    for (const char* c : {"_openBtn", "_dial", "_tapArea", "_stageTxt", "_examplePop"})
        wanted.requireChild(SYMBOL, c);
    wanted.requireChild("example.ExamplePop", "_dialogMC");
    wanted.requireChild("example.ExamplePanel", "_closeBtn");
    // The code stops nothing itself: the art's stop on frame 10 ends the opening.
    wanted.requireWait(ExamplePop::SYMBOL, "POP_OPEN", "POP_ANIM_END");
    wanted.requireLabel(ExamplePop::SYMBOL, "POP_CLOSE");
}

void ExampleScene::_start() {
    addLoop();
    // Handlers only latch a code.
    main.buttonManager->addEventListenerDownUp(
        openBtn, [this](rt::PointerEvent&) { buttonFlg = BTN_OPEN; }, 0.9);
    main.buttonManager->addEventListenerDownUp(
        examplePop->closeBtn(), [this](rt::PointerEvent&) { buttonFlg = BTN_CLOSE; }, 0.9);
    main.myClickManager->addEventListener(tapArea,
                                          [this](rt::PointerEvent&) { buttonFlg = BTN_AREA; });
    stageTxt->setText("最後のステージ：" + std::to_string(main.pro->getLastStageNo()) +
                      (main.TEST_MODE > 0 ? " (テスト)" : ""));
}

void ExampleScene::play_loop() {
    // Taken and cleared before any use, so a press counts for one tick at most; one that the
    // current state has no use for is dropped, not kept for later.
    const int flg = buttonFlg;
    buttonFlg = 0;
    // Runs before the switch, so on the tick that reaches POP_ANIM_END a close press is already
    // accepted.
    const bool animating = examplePop->play_loop();
    switch (sceneStat) {
        case STEP_TAIKI:
            if (flg == BTN_OPEN) {
                rt::trace("example open");
                examplePop->popOpen();
                sceneStat = STEP_POP;
            } else if (flg == BTN_AREA) {
                dial->setRotation(dial->rotation() + 90);
                rt::trace("example dial " + std::to_string(static_cast<int>(dial->rotation())));
            }
            break;
        case STEP_POP:
            if (!examplePop->isOpen()) {
                sceneStat = STEP_TAIKI;
            } else if (flg == BTN_CLOSE && !animating) {
                // STEP_FADE_OUT also counts as animating, so a second press during the close can't
                // restart POP_CLOSE.
                rt::trace("example close");
                examplePop->closeCommon();
            }
            break;
    }
}

// The handlers capture this, so they must be gone before the screen is.
void ExampleScene::_remove() {
    removeLoop();
    main.myClickManager->removeEventListenerAll(*this);
    main.buttonManager->removeEventListenerAll(*this);
}

}  // namespace zemdo::test
