#pragma once
// The title screen: has the two text tables parsed, starts the own full-screen ad once per run
// and plays the main music. Five buttons: privacy policy, share, LINE friend, app wall and
// start; start asks the player's sex while none is stored, then leads into stage 1 (tutorial at
// its first step) or to the stage select. Handlers only latch a code; the tick acts on it.

#include <memory>

#include "game/system/BaseScene.h"
#include "game/system/SceneClass.h"
#include "runtime/display/Clip.h"

namespace rt {
class TextField;
}

namespace zemdo {

class LineAtPop;
class Main;
class SexPop;
class SharePop;

class TitleScene : public BaseScene {
public:
    static constexpr std::string_view SYMBOL = "TitleScene";
    static constexpr std::string_view PRIVACY_PATH = "/app_p/privacy.html";

    TitleScene();
    ~TitleScene() override;
    static const SceneClass& cls();

    void _start() override;
    void play_loop() override;
    void _remove() override;
    void _delete() override;
    void _taiki() override;

    // The developer label as set at _start: "テストモード：" and the mode.
    static std::string testModeLabel(int testMode) {
        return "テストモード：" + std::to_string(testMode);
    }

    int getSceneStat() const { return sceneStat; }
    const std::shared_ptr<SexPop>& getSexPop() const { return sexPop; }
    const std::shared_ptr<SharePop>& getSharePop() const { return sharePop; }
    const std::shared_ptr<LineAtPop>& getLineAtPop() const { return lineAtPop; }

    // Steps.
    static constexpr int STEP_END = 0;
    static constexpr int STEP_TAIKI = 1;
    static constexpr int STEP_SEX = 2;
    static constexpr int STEP_GOTO_SELECT = 3;

private:
    void onPri() { buttonFlg = 1; }
    void onShare() { buttonFlg = 2; }
    void onSintyaku() { buttonFlg = 3; }
    void onOsusume() { buttonFlg = 4; }
    void onStart() { buttonFlg = 5; }
    void onTutorialStart() { buttonFlg = 6; }  // no button has it, and the tick ignores code 6
    void popLoop();
    // Parses the two tables once both text files have arrived (they may come after _start).
    void parseTables();

    Main& main;
    int saHeight = 0;
    int buttonFlg = 0;
    int sceneStat = STEP_TAIKI;
    std::shared_ptr<rt::Clip> obiMC, headerMC, footerMC, popLayer, priBtn, shareBtn, sintyakuBtn,
        osusumeBtn, startBtn;
    std::shared_ptr<rt::TextField> testModeTxt;
    std::shared_ptr<SharePop> sharePop;
    std::shared_ptr<LineAtPop> lineAtPop;
    std::shared_ptr<SexPop> sexPop;
    bool started = false;
    bool failureLogged = false;
};

}  // namespace zemdo
