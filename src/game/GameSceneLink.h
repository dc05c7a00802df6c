#pragma once
// What the parts of the play screen (scenario player, item slots, box cut-in, judge stand) may
// ask of the screen itself: its step, the buttons it latches, the text hold, the top buttons'
// visibility and a few facts of the stage. The screen implements it; a part keeps a reference
// for its whole life, so the screen outlives every part.

#include <memory>
#include <string>

namespace rt {
class DisplayObject;
class PointerEvent;
}  // namespace rt

namespace zemdo {

class GameHakoCutIn;
class GameItemSlots;
class GameJudgeStand;
class GameScenarioPlayer;
class HakoPop;
class HintPop;
class ItemPop;
class LogPop;
class MenuPop;
class STAGE_BASE;

class GameSceneLink {
public:
    // --- step (the screen's stageStat); every change is traced
    virtual int getStageStat() const = 0;
    virtual void changeStageStat(int step) = 0;
    // A block's last line read: the end delay counts from now, in `step`.
    virtual void startEndDelay(int step) = 0;

    // --- buttons: a handler latches a code, the screen's tick acts on it
    // The key the pressed object was registered with.
    virtual void buttonEvent(rt::PointerEvent& e) = 0;
    virtual void latchButton(int code) = 0;

    // --- text hold: a command held the text; an effect releases it
    virtual bool isTextHeld() const = 0;
    // The text goes on `delay` ticks later.
    virtual void releaseText(int delay) = 0;

    // --- top buttons, in the order the screen lists them
    enum class UiBtn { MENU, HINT, LOG, ITEM1, SAGYO, SWIPE };
    virtual void setUiBtnVisible(bool _visible) = 0;
    // The button as the step shows it (kept for the menu's closing while the menu is open).
    virtual void showUiBtn(UiBtn btn, bool _visible) = 0;
    // The menu button shown again, except on the tutorial stage.
    virtual void restoreMenuBtn() = 0;

    // --- facts of the stage and the verdict
    virtual bool isTutorialStage() const = 0;
    virtual int getSelectNo() const = 0;
    virtual const std::string& getStageTag() const = 0;
    virtual int getJudgeStat() const = 0;

    // --- the screen's dialogs, stage set and parts (null dialogs and stage set once taken down)
    virtual const std::shared_ptr<HakoPop>& getHakoPop() const = 0;
    virtual const std::shared_ptr<ItemPop>& getItemPop() const = 0;
    virtual const std::shared_ptr<HintPop>& getHintPop() const = 0;
    virtual const std::shared_ptr<LogPop>& getLogPop() const = 0;
    virtual const std::shared_ptr<MenuPop>& getMenuPop() const = 0;
    virtual const std::shared_ptr<STAGE_BASE>& getStageMC() const = 0;
    virtual GameScenarioPlayer& scenario() = 0;
    virtual GameItemSlots& items() = 0;
    virtual GameHakoCutIn& cutIn() = 0;
    virtual GameJudgeStand& stand() = 0;

    // --- callbacks handed on
    virtual void popCallBackFunc(const std::string& _tag) = 0;
    virtual void itemPopCallBackFunc(const std::string& _tag) = 0;

protected:
    ~GameSceneLink() = default;
};

}  // namespace zemdo
