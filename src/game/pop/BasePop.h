#pragma once
// The common base of the game's dialogs: a timeline clip whose frame 1 is the closed state, with
// an opening animation from the label "POP_OPEN" that comes to rest on "POP_ANIM_END" and a
// closing animation from "POP_CLOSE" whose last frame calls frameEnd. The owner ticks the dialog
// and reads its animation step; the close callback runs from frameEnd after the dialog has marked
// itself closed and before its step returns to STEP_END.
//
// Sections: steps · timelines · protocol · teardown · fields

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "runtime/display/Clip.h"

namespace zemdo {

class Main;

class BasePop : public rt::Clip {
public:
    // --- steps
    static constexpr int STEP_END = 0;
    static constexpr int STEP_FADE_IN = 1;
    static constexpr int STEP_ANIM = 2;
    static constexpr int STEP_ANIM_END = 3;
    static constexpr int STEP_BTN_DELAY = 4;
    static constexpr int STEP_FADE_OUT = 5;

    // --- timelines: the frames of the two stops and of frameEnd
    struct Timeline {
        int openEnd;
        int end;
    };
    static constexpr Timeline STANDARD{10, 18};
    static constexpr Timeline LONG{21, 38};
    static constexpr Timeline SEX{19, 37};

    ~BasePop() override;

    // --- protocol
    bool isOpen() const { return openFlg; }
    virtual void closeCommon();
    // Kept for every later close until replaced.
    void setCallBackFunction(std::function<void()> f) { callBackFunction = std::move(f); }
    // Hides the dialog at once (also without its closing animation).
    virtual void frameEnd();
    void setGameSceneOpenBtn(std::shared_ptr<rt::Clip> button) {
        gameSceneOpenBtn = std::move(button);
    }
    int getAnimStat() const { return popAnimStat; }

    // --- teardown
    virtual void _remove();

protected:
    // Installs the stops on frame 1 and on the opening's end and frameEnd on the last frame,
    // then hides the clip.
    BasePop(std::string_view symbol, Timeline timeline);

    virtual void openCommon();
    // The opener button takes touches again.
    void openEnd();
    // The opening or closing animation is under way.
    bool timelinePlaying() const { return isPlaying(); }

    // --- fields
    Main& main;
    bool openFlg = false;
    int buttonFlg = 0;
    std::function<void()> callBackFunction;
    std::shared_ptr<rt::Clip> dialogMC;
    std::function<void(const std::string&)> openEndFunction;
    std::shared_ptr<rt::Clip> gameSceneOpenBtn;
    int popAnimStat = STEP_END;

private:
    void setOpenerEnabled(bool enabled);
};

}  // namespace zemdo
