#pragma once
// The one-stroke box: twelve dots in four rows of three; one stroke from the first dot through
// every dot in the one right order, moving only between neighbours, opens the box. A stroke that
// breaks off or goes another way locks input and is wiped, with a cancel sound, BTN_DELAY ticks
// later. The stroke's segments are drawn into _lineAreaDummy, and a rubber line runs from the
// current dot to the finger on a layer above the view.
//
// Leaving view 1 or the dialog while a right stroke waits for its check keeps the stroke; the
// check is armed again when the view opens once more with the stroke complete, so the box never
// stays locked with its input complete.

#include <array>
#include <memory>
#include <vector>

#include "game/hako/HAKO_BASE.h"
#include "game/hako/HakoParts.h"
#include "runtime/display/Shape.h"

namespace zemdo {

class HAKO_SHOKAI : public HAKO_BASE {
public:
    static constexpr const char* SYMBOL = "hako.HAKO_SHOKAI";
    static constexpr int ROW = 3;
    static constexpr int COL = 4;
    static constexpr int KEY_MAX = 12;
    static constexpr int INPUT_MAX = 12;
    static constexpr int START_POS = 0;
    static constexpr int BTN_DELAY = 6;
    static constexpr std::array<int, INPUT_MAX> ANS_LIST{0, 3, 4, 1, 2, 5, 8, 11, 10, 9, 6, 7};
    static constexpr double LINE_WIDTH = 15;
    static constexpr std::uint32_t LINE_COLOR = 0xFF0DB5;

    HAKO_SHOKAI();
    void restartStep(bool _isHierarchy = true) override;
    void play_loop() override;
    bool check() override;
    void _remove() override;

    int strokeCount() const { return count; }
    int segments() const;

protected:
    void onHako1(rt::PointerEvent* e = nullptr) override;

public:
private:
    void onDown(rt::PointerEvent& e);
    void onMove(rt::PointerEvent& e);
    void onUp(rt::PointerEvent& e);
    void reset();
    rt::Point dotPoint(int dot) const;
    static void lineStyle(rt::Graphics& g);

    hakoparts::Clips btnVec, outputVec;
    std::shared_ptr<rt::Clip> lineAreaDummy;
    std::shared_ptr<rt::Shape> moveLine;
    int nowPos = START_POS;
    int count = 0;
    bool ansFlg = true;
    int btnDelay = 0;
};

}  // namespace zemdo
