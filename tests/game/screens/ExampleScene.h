#pragma once
// The worked example of docs/screens.md: a screen (ExampleScene) and a dialog placed in its art
// (ExamplePop), built the way the game's screens and dialogs are. The screen's handlers only
// latch a code; its play_loop acts on it once per tick.

#include <memory>

#include "game/system/BaseScene.h"
#include "game/system/SceneClass.h"
#include "runtime/display/Clip.h"

namespace rt {
class ArtRequests;
class ClassRegistry;
class TextField;
}  // namespace rt

namespace zemdo {
class Main;
}  // namespace zemdo

namespace zemdo::test {

// A dialog on the dialog timeline: frame 1 closed, "POP_OPEN" opening up to "POP_ANIM_END",
// "POP_CLOSE" closing up to frame 18, whose code script ends the close.
class ExamplePop : public rt::Clip {
public:
    static constexpr const char* SYMBOL = "example.ExamplePop";
    static constexpr int FRAME_END = 18;
    static constexpr int STEP_END = 0;
    static constexpr int STEP_FADE_IN = 1;
    static constexpr int STEP_FADE_OUT = 5;

    ExamplePop();
    void popOpen();
    void closeCommon();
    void frameEnd();
    // True while it animates.
    bool play_loop();
    bool isOpen() const { return openFlg; }
    int getAnimStat() const { return popAnimStat; }
    const std::shared_ptr<rt::Clip>& closeBtn() const { return closeBtn_; }

private:
    bool openFlg = false;
    int popAnimStat = STEP_END;
    std::shared_ptr<rt::Clip> dialogMC;
    std::shared_ptr<rt::Clip> closeBtn_;
};

class ExampleScene : public BaseScene {
public:
    static constexpr const char* SYMBOL = "example.ExampleScene";
    static constexpr int BTN_OPEN = 1;
    static constexpr int BTN_CLOSE = 2;
    static constexpr int BTN_AREA = 3;
    static constexpr int STEP_TAIKI = 1;
    static constexpr int STEP_POP = 2;

    ExampleScene();
    ~ExampleScene() override;
    // The class as the scene controller registers it; its name is the screen's path.
    static const SceneClass& cls();
    // The art's classes and code frame scripts, and what the code asks of the art.
    static void registerClasses(rt::ClassRegistry& classes);
    static void requestArt(rt::ArtRequests& wanted);

    void _start() override;
    void play_loop() override;
    void _remove() override;
    void _delete() override { removeChildren(); }
    void _taiki() override { removeLoop(); }

private:
    Main& main;  // Main::instance(), taken once
    int buttonFlg = 0;
    int sceneStat = STEP_TAIKI;
    std::shared_ptr<rt::Clip> openBtn, dial, tapArea;
    std::shared_ptr<rt::TextField> stageTxt;
    std::shared_ptr<ExamplePop> examplePop;
};

}  // namespace zemdo::test
