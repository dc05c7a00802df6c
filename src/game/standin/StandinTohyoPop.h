#pragma once
// Stand-in for the vote dialog until it lands: placed in the play screen, which never opens it.

#include "game/pop/BasePop.h"

namespace zemdo {

class StandinTohyoPop : public BasePop {
public:
    static constexpr std::string_view SYMBOL = "pop.TohyoPop";

    StandinTohyoPop() : BasePop(SYMBOL, LONG) {}
};

}  // namespace zemdo
