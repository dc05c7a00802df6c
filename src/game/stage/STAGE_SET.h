#pragma once
// The stage sets' one shape: each stage hands its row of the family table (the clips it places
// beyond the six every set has, what its after-story shows beyond the base, which figure each
// exit and entrance fades, its stage event) to this constructor. Everything else (steps, talk
// requests, fades, flags) is the base's.
//
// Sections: the row · the play screen's side · fields

#include <memory>
#include <string>
#include <vector>

#include "game/stage/STAGE_BASE.h"

namespace zemdo {

class STAGE_SET : public STAGE_BASE {
public:
    // --- the row of a stage
    // Figures an exit or entrance fades: after-story figures 1 to 4, the waiter, the group _exitMC.
    static constexpr int F1 = 1;
    static constexpr int F2 = 2;
    static constexpr int F3 = 3;
    static constexpr int F4 = 4;
    static constexpr int W = 5;
    static constexpr int EXIT = 6;
    // Clips placed beyond the six every set has, or-ed together.
    static constexpr int X_F3 = 1;
    static constexpr int X_F4 = 2;
    static constexpr int X_W = 4;
    static constexpr int X_E1 = 8;
    static constexpr int X_E2 = 16;
    static constexpr int X_SHADOW = 32;
    static constexpr int X_CAKE = 64;
    static constexpr int X_EXIT = 128;  // the group _exitMC holding figure 2 (and 4 with X_F4)
    // Stage events.
    static constexpr int EV_NONE = 0;
    static constexpr int EV_ALTERNATE = 1;  // E1 at "EVENT1", "EVENT2", "EVENT1", ...
    static constexpr int EV_HIGH = 2;       // E1 at "EVENT1" to "EVENT4", growing to full scale
    static constexpr int EV_ROMEO = 3;      // E1, then E1 on and E2 started
    static constexpr int EV_SEXY = 4;       // F2 hidden, F3 shown
    static constexpr int EV_STALKER = 5;    // F2 shown
    static constexpr int EV_SURPRISE = 6;   // the light: STAGE_SURPRISE
    // Shown (or hidden) in the after-story beyond the base; judge 0 for either verdict.
    struct AfterShow {
        int figure;
        int judge;
        bool shown;
    };
    // Figures by count: the first call fades the first, ... the last and every later call the
    // last. One figure: every call fades it and nothing is counted. None: the call does nothing.
    using Fades = std::vector<int>;
    struct Row {
        std::string tag;
        int extras;
        std::vector<AfterShow> after;
        Fades exitForgive, exitGuilty, enterForgive, enterGuilty;
        int event;
    };
    static const Row& row(const std::string& tag);
    static const std::vector<Row>& rows();

    explicit STAGE_SET(const Row& r);

    // --- the play screen's side
    void changeStep(const std::string& _step, int _judge = 1) override;
    bool stageEvent() override;
    void kyakuExit() override;
    void kyakuEnter() override;
    void _remove() override;

    const Row& getRow() const { return spec; }
    int getKyakuCnt() const { return kyakuCnt; }
    int getEventCnt() const { return eventCnt; }

protected:
    std::shared_ptr<rt::DisplayObject> figure(int f) const;
    // The figure a call picks from its fades, counting where they go by count; null for none.
    std::shared_ptr<rt::DisplayObject> pick(const Fades& fades);

    // --- fields
    const Row& spec;
    std::shared_ptr<rt::Clip> event1MC, event2MC, shadow, cakeMC, exitMC;
};

}  // namespace zemdo
