#pragma once
// The base of every stage set: the guest in the studio, the guest's touch area and speech bubble
// in the puzzle phase, the after-story background and figures. The play screen switches it by
// step name, ticks it in its puzzle and after-story steps, polls its talk tags and fade flags and
// forwards the scenario's "kyakuExit", "kyakuEnter" and "stageEvent". The touch handlers only
// latch a code; play_loop acts on the last one. No timers: fades count play_loop calls.
//
// A member set: calls this constructor with its symbol, fills the figure slots from its placed
// clips, calls addKyaku1Event; its changeStep calls the base first; its kyakuExit/kyakuEnter put
// a figure into kyakuExitMC/kyakuEnterMC and then call the base (which does nothing while the
// slot is empty).
//
// Sections: construction · the play screen's side · fades · touch · fields

#include <memory>
#include <string>
#include <string_view>

#include "runtime/display/Clip.h"
#include "runtime/input/PointerEvent.h"

namespace zemdo {

class Main;

class STAGE_BASE : public rt::Clip {
public:
    // Latched touch codes.
    static constexpr int BTN_NONE = 0;
    static constexpr int BTN_DOWN = 1;
    static constexpr int BTN_UP = 2;
    static constexpr int BTN_OUT = 3;
    // A release on the bubble asks for a talk wherever the press began.
    static constexpr int BTN_HUKIDASI_UP = 4;
    static constexpr double FADE_STEP = 0.05;
    static constexpr double HUKIDASI_DOWN_SCALE = 0.9;

    // --- construction: reads the guest's talk count of the selected stage
    explicit STAGE_BASE(std::string_view symbol);
    ~STAGE_BASE() override;

    // --- the play screen's side
    virtual void _start();
    virtual void init();
    virtual void changeStep(const std::string& _step, int _judge = 1);
    virtual void play_loop();
    // True: the line's text starts at once.
    virtual bool stageEvent() { return true; }
    void talkSet(int _kyakuNo);
    virtual void _remove();

    std::string changeStep1Tag;
    std::string changeStep2Tag;
    int clearDentatuFlg = 0;

    // --- fades: 0 idle, 1 fading, 2 finished and not yet acknowledged
    virtual void kyakuExit();
    virtual void kyakuEnter();
    int getKyakuExitFlg() const { return kyakuExitFlg; }
    void reetKyakuExitFlg() { kyakuExitFlg = 0; }
    int getKyakuEnterFlg() const { return kyakuEnterFlg; }
    void reetKyakuEnterFlg();

    int getTalk1Flg() const { return talk1Flg; }
    int getJudgeState() const { return judgeState; }

protected:
    // --- touch
    void addKyaku1Event(std::shared_ptr<rt::Clip> _kyakuHitAreaMC,
                        std::shared_ptr<rt::Clip> _kyakuHukidasiMC);
    void onKyaku1Down(rt::PointerEvent&) { buttonFlg = BTN_DOWN; }
    void onKyaku1Up(rt::PointerEvent&) { buttonFlg = BTN_UP; }
    void onKyaku1Out(rt::PointerEvent&) { buttonFlg = BTN_OUT; }
    void onHukidasiUp(rt::PointerEvent&) { buttonFlg = BTN_HUKIDASI_UP; }
    void kyakuFukidasiEventAnim(int code);
    void allMCVisibleFalse();

    // --- fields
    std::shared_ptr<rt::Clip> kyaku1Scenario1MC;
    std::shared_ptr<rt::Clip> kyaku1HitAreaMC;
    std::shared_ptr<rt::Clip> kyaku1HukidasiMC;
    std::shared_ptr<rt::Clip> haikeiSotoMC;
    std::shared_ptr<rt::Clip> kyaku1Scenario3MC, kyaku2Scenario3MC;
    std::shared_ptr<rt::Clip> kyaku3Scenario3MC, kyaku4Scenario3MC;
    std::shared_ptr<rt::Clip> waiterMC;
    std::shared_ptr<rt::DisplayObject> kyakuExitMC;
    std::shared_ptr<rt::DisplayObject> kyakuEnterMC;
    int buttonFlg = BTN_NONE;
    int talk1Flg = 0;
    int TALK1_MAX = 0;
    int kyakuExitFlg = 0;
    int kyakuEnterFlg = 0;
    int judgeState = 1;
    int kyakuCnt = 0;
    int eventCnt = 0;
    Main& main;

private:
    bool mouseDownFlg = false;
    // The fades' own opacities: the figure's is clamped to 0..1, the fade runs past its end.
    double exitAlpha = 1;
    double enterAlpha = 0;
};

}  // namespace zemdo
