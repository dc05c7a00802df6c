#pragma once
// The small notice shown when no video can be played. It opens itself at a given point without
// the base's opening (its animation step stays as it was) and closes through the base's closing,
// whose last frame hides it at x 2000.

#include <memory>

#include "game/pop/BasePop.h"

namespace zemdo {

class NoAdPop : public BasePop {
public:
    static constexpr std::string_view SYMBOL = "pop.NoAdPop";

    NoAdPop();
    // Nothing while open.
    void popOpen(double x, double y);
    void _remove() override;

private:
    void onClose();

    std::shared_ptr<rt::Clip> closeBtn;
};

}  // namespace zemdo
