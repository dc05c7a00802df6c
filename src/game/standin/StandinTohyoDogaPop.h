#pragma once
// Stand-in for the after-story offer with the vote shares until it lands: placed in the play
// screen, never opened.

#include "game/pop/BasePop.h"

namespace zemdo {

class StandinTohyoDogaPop : public BasePop {
public:
    static constexpr std::string_view SYMBOL = "pop.TohyoDogaPop";

    StandinTohyoDogaPop() : BasePop(SYMBOL, LONG) {}
};

}  // namespace zemdo
