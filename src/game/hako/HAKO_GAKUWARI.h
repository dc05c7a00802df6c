#pragma once
// The hold box: while the key is held the gauge drains one frame every INPUT_DELAY ticks from
// frame 10 to frame 1; letting go on the empty gauge opens the box, any earlier release starts
// over at the next press.
//
// Leaving view 1 while a right release waits for its check keeps the empty gauge; the check is
// armed again when the view opens once more, so the box never stays locked with its input done.

#include <memory>

#include "game/hako/HAKO_BASE.h"

namespace zemdo {

class HAKO_GAKUWARI : public HAKO_BASE {
public:
    static constexpr const char* SYMBOL = "hako.HAKO_GAKUWARI";
    static constexpr int OUTPUT_MAX = 11;
    static constexpr int INPUT_DELAY = 24;

    HAKO_GAKUWARI();
    void restartStep(bool _isHierarchy = true) override;
    void play_loop() override;
    bool check() override;
    void _remove() override;

    bool held() const { return tapFlag; }

protected:
    void onHako1(rt::PointerEvent* e = nullptr) override;

private:
    void onDown(rt::PointerEvent& e);
    void onUp(rt::PointerEvent& e);

    std::shared_ptr<rt::Clip> output, btn;
    bool tapFlag = false;
    int holdCount = 0;
};

}  // namespace zemdo
