#pragma once
// The values of a stage's progress and of the verdicts seen, as the play data keep them per stage.

namespace zemdo {

struct PlayStates {
    static constexpr int JUDGE_NONE = 0;
    static constexpr int JUDGE_YURUSU = 1;
    static constexpr int JUDGE_BATSU = 2;
    static constexpr int JUDGE_COMPLETE = 3;  // both seen: the sum of the two

    static constexpr int STEP_MIKAIHO = 0;      // locked
    static constexpr int STEP_KAIHO_TAIKI = 1;  // unlocked, unlock effect due
    static constexpr int STEP_TAIKI = 2;        // playable
    static constexpr int STEP_CLEAR_TAIKI = 3;  // box opened, clear effect due
    static constexpr int STEP_CLEAR = 4;        // cleared
};

}  // namespace zemdo
