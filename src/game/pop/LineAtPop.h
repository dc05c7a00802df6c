#pragma once
// The invitation to add the game's LINE account as a friend. Presses during the opening or
// closing animation are dropped.

#include <memory>

#include "game/pop/BasePop.h"

namespace zemdo {

class LineAtPop : public BasePop {
public:
    static constexpr std::string_view SYMBOL = "pop.LineAtPop";
    static constexpr int BTN_TUIKA = 1;
    static constexpr int BTN_CLOSE = 2;

    LineAtPop();
    void popOpen() { openCommon(); }
    bool play_loop();
    void _remove() override;

private:
    std::shared_ptr<rt::Clip> tuikaBtn, closeBtn;
};

}  // namespace zemdo
