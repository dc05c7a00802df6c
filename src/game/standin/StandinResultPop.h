#pragma once
// Stand-in for the result dialog until it lands: placed in the play screen and ticked in its
// end step; it never opens and never asks for another after-story.

#include "game/pop/BasePop.h"

namespace zemdo {

class StandinResultPop : public BasePop {
public:
    static constexpr std::string_view SYMBOL = "pop.ResultPop";

    StandinResultPop() : BasePop(SYMBOL, LONG) {}
    bool play_loop() { return false; }
    bool isAnother() const { return false; }
};

}  // namespace zemdo
