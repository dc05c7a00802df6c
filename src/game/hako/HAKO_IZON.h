#pragma once
// The sliding-block box: five pieces in a frame of four columns and five rows; a swipe on a piece
// slides it up to two cells sideways or three up or down, as far as the board lets it, and the
// box opens when KARE fills the bottom-right corner. The board changes when the swipe is taken;
// the piece's clip follows in an eased slide during which input is locked.

#include <array>
#include <memory>
#include <vector>

#include "game/hako/HAKO_BASE.h"
#include "game/hako/HakoParts.h"

namespace zemdo {

class HAKO_IZON : public HAKO_BASE {
public:
    static constexpr const char* SYMBOL = "hako.HAKO_IZON";
    static constexpr int PANEL_W = 93;
    static constexpr int PANEL_H = 92;
    static constexpr int WALL = 100;
    static constexpr int NONE = -1;
    static constexpr int KARE = 1;
    static constexpr int TOMO1 = 2;
    static constexpr int TOMO2 = 3;
    static constexpr int TOMO3 = 4;
    static constexpr int TOMO4 = 5;
    static constexpr int PANEL_MAX = 5;
    static constexpr int ANS_POS_X = 4;
    static constexpr int ANS_POS_Y = 4;
    static constexpr int SWIPE = 10;
    static constexpr int MOVE = 10;
    static constexpr int SPEED = 15;
    static constexpr int ROWS = 7;
    static constexpr int COLS = 6;
    using Board = std::array<std::array<int, COLS>, ROWS>;
    static const Board INIT_LIST;

    HAKO_IZON();
    void restartStep(bool _isHierarchy = true) override;
    void play_loop() override;
    bool check() override;
    void _remove() override;

    // One cell of piece _no by (_addX, _addY); true when it moved.
    bool move(int _addX, int _addY, int _no);
    // One cell of a piece on a board: false (board untouched) when blocked; the new anchor.
    static bool moveOn(Board& board, int addX, int addY, int no, int* anchorCol, int* anchorRow);
    // A swipe of a piece as the box takes it: up to 2 cells sideways, 3 up or down; the cells
    // moved.
    static int swipeOn(Board& board, int addX, int addY, int no);
    static bool solved(const Board& board);

    const Board& board() const { return panelIdxVec; }
    bool sliding() const { return movePanelFlg; }

private:
    void onDown(rt::PointerEvent& e);
    void onMove(rt::PointerEvent& e);
    void placeAll();
    rt::Point anchorPoint(int no) const;

    Board panelIdxVec{};
    hakoparts::Clips panelVec;
    std::shared_ptr<rt::Clip> slidePuzzleMC, input;
    bool touchStartFlg = false;
    rt::Point touchPoint;
    int movePanel = NONE;
    bool movePanelFlg = false;
    rt::Point movePoint;
};

}  // namespace zemdo
