#pragma once
// A video offer with the stage icon and verdict pictures. No screen builds it.

#include <memory>

#include "game/pop/BaseDogaPop.h"

namespace zemdo {

class DogaIconMC;

class DogaPop : public BaseDogaPop {
public:
    static constexpr std::string_view SYMBOL = "pop.DogaPop";

    DogaPop();
    // Verdict pictures to the verdict's frame, buttons on.
    void init(int judgeNo);
    int judgeState() const { return judgeNo; }
    void _remove() override;

private:
    int judgeNo = 0;
    std::shared_ptr<rt::Clip> judgeMC, bgMC;
    std::shared_ptr<DogaIconMC> iconMC;
};

}  // namespace zemdo
