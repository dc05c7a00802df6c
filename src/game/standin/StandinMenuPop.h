#pragma once
// Stand-in for the menu until it lands: opens and closes on the play screen's menu button and
// carries its back-to-select button; the test requests never rise.

#include <memory>

#include "game/pop/BasePop.h"

namespace zemdo {

class StandinMenuPop : public BasePop {
public:
    static constexpr std::string_view SYMBOL = "pop.MenuPop";

    StandinMenuPop();
    void popOpen();
    bool play_loop();
    bool isNazotoki() const { return false; }
    void setIsNazotoki(bool) {}
    bool isScenario2() const { return false; }
    void setIsScenario2(bool) {}
    bool isAfter() const { return false; }
    void setIsAfter(bool) {}
    int selectJudgeNo() const { return 1; }
    void _remove() override;

private:
    std::shared_ptr<rt::Clip> selectBtn;
};

}  // namespace zemdo
