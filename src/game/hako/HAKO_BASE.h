#pragma once
// The base of every puzzle box: the closed box with up to three tap areas that open its gimmick
// views, the box dialog's buttons it shows and hides, a step machine ticked by the dialog (a
// completed answer is tested INPUT_DELAY ticks later, then the unlock and the opening follow) and
// the out-flags the dialog copies and clears. No timers: every delay counts play_loop calls.
//
// A member box: calls this constructor with its symbol, then bindPlacedClips (the closed and open
// box and its views, with their hit areas registered); its input handlers return at once
// unless isClickable(), and an input that completes the answer calls setCheckDelay. Overrides of
// restartStep and play_loop call the base first, _remove calls it last.
//
// Sections: steps · construction · the dialog's side · views · hooks · step machine · fields

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "runtime/display/Clip.h"
#include "runtime/input/PointerEvent.h"

namespace zemdo {

class Main;
class SwipeItemMC;

class HAKO_BASE : public rt::Clip {
public:
    using Handler = std::function<void(rt::PointerEvent&)>;

    // --- steps
    static constexpr int STEP_END = 0;
    static constexpr int STEP_TAIKI = 1;
    static constexpr int STEP_PLAY = 2;
    static constexpr int STEP_CHECK = 3;
    static constexpr int STEP_CLEAR = 4;
    static constexpr int STEP_CLEAR_EFF = 5;
    static constexpr int INPUT_DELAY = 8;
    // The countdown falls by 2 a tick: the unlock waits 24 ticks.
    static constexpr int HAKO_OPEN_DELAY = 48;

    // --- construction
    explicit HAKO_BASE(std::string_view symbol);
    ~HAKO_BASE() override;

    bool isClickable() const { return clickableFlg; }
    void setIsClickable(bool v) { clickableFlg = v; }
    bool isOpen() const { return openFlg; }
    // Write-only in the game: while true the play step starts the clear sequence.
    bool isDebugeClear = false;

    // --- the dialog's side, in the order it calls them
    void setTag(const std::string& tag) { hakoTag = tag; }
    // Whole reset (true) or the puzzle only (false, the reset button).
    virtual void restartStep(bool _isHierarchy = true);
    void setHakosBtn(const std::shared_ptr<rt::Clip>& _resetBtn,
                     const std::shared_ptr<rt::Clip>& _closeBtn);
    void setChudanBtn(std::shared_ptr<rt::Clip> mc) { hakoPopChudanBtn = std::move(mc); }
    void setCompleteBtn(std::shared_ptr<rt::Clip> mc) { hakoPopCompleteBtn = std::move(mc); }
    void setKakudaiBackMC(std::shared_ptr<rt::Clip> mc) { hakoPopBackMC = std::move(mc); }
    void hakoPopOpenAnimEnd() { step = STEP_PLAY; }
    virtual void play_loop();
    // True while the puzzle stands solved.
    virtual bool check() { return false; }
    // True when the box takes the dragged item (its slot is then emptied).
    virtual bool hitTestMC(SwipeItemMC& mc);
    virtual void _remove();

    // --- views
    void hierarchyReset();
    void setMCVisible();
    void onClose(rt::PointerEvent* e = nullptr);

    // --- hooks: the start of a puzzle phase, a stop of moving parts, a drag's start
    virtual void init() { isDebugeClear = false; }
    virtual void pause() {}
    virtual void touchItem() {}

    // --- out-values the dialog copies and clears
    int clearFlg = 0;
    int itemGetFlg = 0;
    std::string changeStepTag;
    int hakoUnionOkFlg = 0;

    int getStep() const { return step; }
    int getHakoStat() const { return hakoStat; }

    // --- the placed clips, bound by bindPlacedClips (view 2's stay null for a box without it)
    std::shared_ptr<rt::Clip> _hakoCloseMC, _hakoOpenMC, _gimic1HitAreaMC, _gimic1MC,
        _gimic2HitAreaMC, _gimic2MC;

protected:
    // --- step machine
    void setCheckDelay();
    void setClearSeStr(std::string str = "") { clearSeStr = std::move(str); }
    void gimicClearDelay();
    void gimicClear();

    // --- views
    // Binds the placed closed and open box and view 1 (with view 2 when asked) to their fields and
    // the view fields, and registers each view's hit area with its default handler.
    void bindPlacedClips(bool withView2);
    void addGimic1Event(std::shared_ptr<rt::Clip> hitArea, Handler fn = nullptr);
    void addGimic2Event(std::shared_ptr<rt::Clip> hitArea, Handler fn = nullptr);
    // No box has a third view; offered with the other two.
    void addGimic3Event(std::shared_ptr<rt::Clip> hitArea, Handler fn = nullptr);
    virtual void onHako1(rt::PointerEvent* e = nullptr);
    virtual void onHako2(rt::PointerEvent* e = nullptr);
    virtual void onHako3(rt::PointerEvent* e = nullptr);
    void setCloseBtn(const std::shared_ptr<rt::Clip>& btn, std::function<void()> fn);
    void setResetBtn(const std::shared_ptr<rt::Clip>& btn, std::function<void()> fn);

    // --- fields, in declaration order
    Main& main;
    std::shared_ptr<rt::Clip> gimic1MC, gimic2MC, gimic3MC;
    std::shared_ptr<rt::Clip> gimic1HitAreaMC, gimic2HitAreaMC, gimic3HitAreaMC;
    std::shared_ptr<rt::Clip> hakoOpenMC, hakoCloseMC;
    std::shared_ptr<rt::Clip> closeBtn;
    std::shared_ptr<rt::Clip> hakoPopChudanBtn, hakoPopCompleteBtn, hakoPopBackMC;
    std::shared_ptr<rt::Clip> resetBtn;
    int hakoStat = 0;

private:
    void addGimicEvent(std::shared_ptr<rt::Clip>& slot, std::shared_ptr<rt::Clip> hitArea,
                       Handler fn, void (HAKO_BASE::*dflt)(rt::PointerEvent*));
    void openView(int n);

    bool clickableFlg = false;
    int step = STEP_END;
    int clearEffectCnt = 0;
    std::string clearSeStr;
    std::function<void()> resetFunction;
    std::string hakoTag;
    bool openFlg = false;
    int delay = 0;
};

}  // namespace zemdo
