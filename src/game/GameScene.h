#pragma once
// The play screen of one stage: the guest's stage set, the scenario blocks in the text window,
// the puzzle phase (talks, items, the puzzle box, hints), the box opening with its optional
// commercial, the second block with the verdict, and the end fades. Handlers only latch a code;
// the tick acts on it. Four parts it owns carry the rest of the screen, each binding the clips it
// drives: the scenario player (text window, lights, dark layer, stage fade), the item slots with
// the drag, the box cut-in (cut-in, work button, box tap area, clear button) and the judge stand
// (stand, verdict panel, after-vote panel). They ask the screen back through GameSceneLink.
// Every step change is traced.
//
// Sections: constants · construction · screen duties · UI buttons · callbacks · queries ·
//           private: handlers · steps · fields

#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "game/GameSceneLink.h"
#include "game/Tables.h"
#include "game/common/Pro.h"
#include "game/system/BaseScene.h"
#include "game/system/SceneClass.h"
#include "runtime/display/Clip.h"
#include "runtime/display/Geometry.h"

namespace rt {
class ArtRequests;
class PointerEvent;
}  // namespace rt

namespace zemdo {

class FadeMC;
class GameHakoCutIn;
class GameItemSlots;
class GameJudgeStand;
class GameScenarioPlayer;
class HakoCartMC;
class HakoPop;
class ItemPop;
class Main;
class STAGE_BASE;
class HintPop;
class LogPop;
class MenuPop;
class ResultPop;
class TohyoDogaPop;
class TohyoPop;

class GameScene : public BaseScene, private GameSceneLink {
public:
    using HintPopClass = HintPop;
    using LogPopClass = LogPop;
    using MenuPopClass = MenuPop;
    using ResultPopClass = ResultPop;
    using TohyoDogaPopClass = TohyoDogaPop;
    using TohyoPopClass = TohyoPop;

    static constexpr std::string_view SYMBOL = "GameScene";

    // --- constants: steps (stageStat), in the order the counter numbers them
    static constexpr int STEP_END = 0;
    static constexpr int STEP_OP_START = 1;
    static constexpr int STEP_OP = 2;
    static constexpr int STEP_OP_END = 3;
    static constexpr int STEP_START = 4;
    static constexpr int STEP_START_ANIME = 5;
    static constexpr int STEP_START_AFTER = 6;
    static constexpr int STEP_START_AFTER_ANIME = 7;
    static constexpr int STEP_START_LIGHT = 8;
    static constexpr int STEP_TALK = 9;
    static constexpr int STEP_SCENARIO_1 = 10;
    static constexpr int STEP_NAZOTOKI_START = 11;
    static constexpr int STEP_NAZOTOKI = 12;
    static constexpr int STEP_INTERSTITIAL_NONE = 13;
    static constexpr int STEP_INTERSTITIAL_START = 14;
    static constexpr int STEP_INTERSTITIAL = 15;
    static constexpr int STEP_INTERSTITIAL_END = 16;
    static constexpr int STEP_SCENARIO_2_START = 17;
    static constexpr int STEP_SCENARIO_2 = 18;
    static constexpr int STEP_SCENARIO_2_END = 19;
    static constexpr int STEP_TOHYO = 20;
    static constexpr int STEP_SCENARIO_3 = 21;
    static constexpr int STEP_SCENARIO_3_END = 22;
    static constexpr int STEP_RESULT = 23;
    static constexpr int STEP_LAST_STAGE = 24;
    // The step's name ("STEP_NAZOTOKI"); "" outside the table.
    static std::string_view stepName(int step);
    // The step named "STEP_SCENARIO_" and the block number; STEP_END when there is none.
    static int scenarioStep(int scenarioNo);

    // button codes (buttonStat), the keys of the registered buttons
    static constexpr int BTN_NONE = 0;
    static constexpr int BTN_KAIWA_WIN = 1;
    static constexpr int BTN_SAGYO = 2;
    static constexpr int BTN_ITEM1 = 3;
    static constexpr int BTN_ITEM2 = 4;
    static constexpr int BTN_MENU = 5;
    static constexpr int BTN_LOG = 6;
    static constexpr int BTN_HINT = 7;
    static constexpr int BTN_HAYAOKURI = 8;
    static constexpr int BTN_YURUSU = 9;
    static constexpr int BTN_BATHU = 10;

    // pointer codes (mouseStat)
    static constexpr int MOUSE_NONE = 0;
    static constexpr int MOUSE_UP = 1;
    static constexpr int MOUSE_DOWN = 2;
    static constexpr int MOUSE_MOVE = 3;

    // after-story transitions (fadeFlg)
    static constexpr int FADE_FLG_NONE = 0;
    static constexpr int FADE_FLG_END = 1;     // the end fade is done
    static constexpr int FADE_FLG_REPLAY = 3;  // a replay or the other verdict's after-story
    static constexpr int FADE_FLG_AFTER = 4;   // the first after-story
    static constexpr int FADE_FLG_BGM = 5;     // the after-story's music is due

    // frames of the screen's clips
    static constexpr int MENU_BTN_CLOSED = 1;  // _menuBtn
    static constexpr int MENU_BTN_OPEN = 2;
    static constexpr int HEADER_STAGE = 1;  // _headerMC: the stage's name and number
    static constexpr int HEADER_AFTER = 2;  // the after-story's header
    static constexpr int CART_PARKED = 1;   // _cartMC: in place under the box
    static constexpr int CART_WAITING = 2;  // before it rolls in
    static constexpr int CART_ROLL_IN = 3;  // played from here by "cartIn"

    // The buttons' size while pressed.
    static constexpr double PRESS_SCALE = 0.9;

    static constexpr int ITEM_MAX = 2;
    // What an item slot's getItemStat answers while it holds an item.
    static constexpr int ITEM_HELD = 1;

    // --- construction
    GameScene();
    ~GameScene() override;
    static const SceneClass& cls();
    // Every symbol, label and child the screen and its collaborators look up by name.
    static void requestArt(rt::ArtRequests& wanted);

    // --- screen duties
    void _start() override;
    void play_loop() override;
    void _remove() override;
    void _delete() override;
    void _taiki() override;

    // --- UI buttons: menu, hint, talk log, slot-1 holder, work button, swipe item
    // While the menu is open they stay hidden under it: what the step shows or hides meanwhile is
    // kept for the menu's closing (the menu button itself is always shown).
    void setUiBtnVisible(bool _visible) override;
    void RestoreUiBtnVisible();
    // One of them as the step shows it.
    void showUiBtn(const std::shared_ptr<rt::DisplayObject>& btn, bool _visible);
    void showUiBtn(UiBtn btn, bool _visible) override;
    void restoreMenuBtn() override;

    // --- callbacks
    // Back to the puzzle view: stage set "nazotoki", work button, box area, slot 1; no window.
    void popCallBackFunc(const std::string& _tag) override;
    // Handed to the item dialog by the "item" command; does nothing.
    void itemPopCallBackFunc(const std::string& _tag) override { (void)_tag; }

    // --- judgement, vote and after-story
    void gotoAfter();
    void gotoAfterDoga();
    void dogaCallBack(const std::string& _resultStr);
    void resultPopOpen(const std::string& _str);
    void dogaPopClose(const std::string& _str);
    bool isYurusuClear() const;
    bool isBatsuClear() const;

    // --- queries (plays and tests)
    int getJudgeStat() const override { return judgeStat; }
    int getNowSceneJudgeStat() const { return nowSceneJudgeStat; }
    int getFadeFlg() const { return fadeFlg; }
    const std::shared_ptr<ResultPopClass>& getResultPop() const { return resultPop; }
    const std::shared_ptr<TohyoDogaPopClass>& getDogaPop() const { return dogaPop; }
    const std::shared_ptr<HintPopClass>& getHintPop() const override { return hintPop; }
    const std::shared_ptr<MenuPopClass>& getMenuPop() const override { return menuPop; }
    int manChartPer() const;
    int womanChartPer() const;
    int getStageStat() const override { return stageStat; }
    int getOldStageStat() const { return oldStageStat; }
    int getJudgeStep() const;
    const std::string& getStageTag() const override { return stageTag; }
    GameScenarioPlayer& scenario() override { return *scenarioPlayer; }
    GameItemSlots& items() override { return *itemSlots; }
    GameHakoCutIn& cutIn() override { return *hakoCutIn; }
    GameJudgeStand& stand() override { return *judgeStand; }
    const std::shared_ptr<HakoPop>& getHakoPop() const override { return hakoPop; }
    const std::shared_ptr<ItemPop>& getItemPop() const override { return itemPop; }
    const std::shared_ptr<LogPopClass>& getLogPop() const override { return logPop; }
    const std::shared_ptr<STAGE_BASE>& getStageMC() const override { return stageMC; }

private:
    // The screen as its parts see it.
    GameSceneLink& link() { return *this; }

    // --- handlers: each latches a code
    void buttonEvent(rt::PointerEvent& e) override;
    void latchButton(int code) override { buttonStat = code; }
    void onTutorial();

    // --- judgement, vote and after-story
    bool fage_loop();
    void setJudgeClear();
    void resultLoop();

    // --- steps
    void changeStageStat(int step) override;
    void startEndDelay(int step) override;
    bool isTextHeld() const override;
    void releaseText(int delay) override;
    int getSelectNo() const override { return selectNo; }
    // One tick of the step; false when the step ends the tick.
    bool stepLoop();
    bool menuLoop(int btn);
    // The menu's closing: every button as the step now shows it.
    void menuUiBtnBack();
    bool testLoop();
    void btn_loop(int btn);
    // The end fade of the second block and of the after-story.
    void fadeStartSction();
    // The footer banner, unless the test mode keeps it hidden.
    void showFooter();
    bool buildStage();
    bool isTutorialStage() const override;

    // --- fields of the step machine
    int stageStat = STEP_START;
    int oldStageStat = STEP_START;
    int buttonStat = BTN_NONE;
    int tutorialFlg = Pro::TUTORIAL_END;
    int selectNo = 0;
    std::string stageName, stageTag;
    std::shared_ptr<STAGE_BASE> stageMC;
    std::array<std::shared_ptr<rt::DisplayObject>, 6> uiBtnVec;
    std::array<bool, 6> uiBtnStatVec{};
    // While menuHidesUiBtn: how the step shows each button under the open menu. Kept apart from
    // uiBtnStatVec, which a block start or the box cut-in remembers into meanwhile.
    std::array<bool, 6> menuUiBtnStatVec{};
    bool menuHidesUiBtn = false;
    int delayCnt = 0;
    int fadeFlg = FADE_FLG_NONE;
    int saHeight = 0;

    // verdict state the blocks read (the judgement itself acts on judgeStep)
    int judgeStat = Tables::JUDGE_YURUSU;
    int nowSceneJudgeStat = 0;
    int stageEndBgmNo = 0;

    // placed children, bound in _start
    std::shared_ptr<rt::Clip> gameAreaMC, stageFg, fgMC, cartMC, cartLightMC, bg, startMC, opMC,
        headerMC, menuBtn, logBtn, hintBtn, tutorialPop, tutorialBtn, obiMC;
    std::shared_ptr<HakoCartMC> hakoCartMC;
    std::shared_ptr<FadeMC> fadeMC;
    std::shared_ptr<HakoPop> hakoPop;
    std::shared_ptr<ItemPop> itemPop;
    std::shared_ptr<HintPopClass> hintPop;
    std::shared_ptr<LogPopClass> logPop;
    std::shared_ptr<MenuPopClass> menuPop;
    std::shared_ptr<ResultPopClass> resultPop;
    std::shared_ptr<TohyoDogaPopClass> dogaPop;
    std::shared_ptr<TohyoPopClass> tohyoPop;

    // collaborators
    std::unique_ptr<GameScenarioPlayer> scenarioPlayer;
    std::unique_ptr<GameItemSlots> itemSlots;
    std::unique_ptr<GameHakoCutIn> hakoCutIn;
    std::unique_ptr<GameJudgeStand> judgeStand;
    bool started = false;
    Main& main;
};

}  // namespace zemdo
