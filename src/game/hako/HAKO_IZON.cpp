/*
 * Plays a sliding-block puzzle on a grid of panel numbers. onDown picks the panel under the
 * pointer, onMove turns the drag into a direction and moves the panel on the grid at once, and
 * play_loop then slides the clip to movePoint before the answer is checked. panelIdxVec is the
 * truth and the clips follow it. Taps are locked during a slide, so one movePanel and one
 * movePoint are enough.
 */
#include "game/hako/HAKO_IZON.h"

#include <cmath>
#include <cstdlib>

#include "game/Main.h"
#include "game/system/MyClickManager.h"

namespace zemdo {

namespace {
constexpr int W = HAKO_IZON::WALL;
constexpr int N = HAKO_IZON::NONE;
}  // namespace

// Cells with the same number form one panel, so shapes need no separate description: TOMO3 is a
// two-by-two block and TOMO4 a column of three with a bump to the right. The ring of walls leaves
// four columns and five rows of play and stops panels at the edge.
const HAKO_IZON::Board HAKO_IZON::INIT_LIST{{
    {W, W, W, W, W, W},
    {W, KARE, N, TOMO2, TOMO2, W},
    {W, KARE, N, TOMO3, TOMO3, W},
    {W, TOMO1, TOMO4, TOMO3, TOMO3, W},
    {W, TOMO1, TOMO4, TOMO4, N, W},
    {W, N, TOMO4, N, N, W},
    {W, W, W, W, W, W},
}};

HAKO_IZON::HAKO_IZON() : HAKO_BASE(SYMBOL) {
    bindPlacedClips(false);
    slidePuzzleMC = _gimic1MC->child("_slidePuzzleMC");
    panelVec = hakoparts::clips(*slidePuzzleMC, "_output", 1, PANEL_MAX);
    hakoparts::noInput(panelVec);
    input = slidePuzzleMC->child("_input");
    input->setMouseChildren(false);
    panelIdxVec = INIT_LIST;
    placeAll();
    main.myClickManager->addEventListenerDown(input, [this](rt::PointerEvent& e) { onDown(e); });
    main.myClickManager->addEventListenerMove(input, [this](rt::PointerEvent& e) { onMove(e); });
    setIsClickable(true);
}

// The first cell met from the top row down, left to right, places the whole clip. TOMO4 starts at
// row 3, column 2, which gives x = PANEL_W and y = 2 * PANEL_H.
rt::Point HAKO_IZON::anchorPoint(int no) const {
    for (int r = 1; r < ROWS - 1; ++r)
        for (int c = 1; c < COLS - 1; ++c)
            if (panelIdxVec[r][c] == no)
                return {static_cast<double>((c - 1) * PANEL_W),
                        static_cast<double>((r - 1) * PANEL_H)};
    return {};
}

void HAKO_IZON::placeAll() {
    for (int no = 1; no <= PANEL_MAX; ++no) {
        const rt::Point p = anchorPoint(no);
        panelVec[no - 1]->setX(p.x);
        panelVec[no - 1]->setY(p.y);
    }
}

void HAKO_IZON::restartStep(bool _isHierarchy) {
    HAKO_BASE::restartStep(_isHierarchy);
    setIsClickable(true);
    touchStartFlg = false;
    movePanel = NONE;
    movePanelFlg = false;
    // The grid must be restored before placeAll, which reads the clip positions from it.
    panelIdxVec = INIT_LIST;
    placeAll();
}

void HAKO_IZON::onDown(rt::PointerEvent& e) {
    if (!isClickable()) return;
    const rt::Point p = slidePuzzleMC->globalToLocal({e.stageX(), e.stageY()});
    // The added 1 steps over the wall ring, so the first playable cell is row 1, column 1.
    const int col = static_cast<int>(std::trunc(p.x / PANEL_W)) + 1;
    const int row = static_cast<int>(std::trunc(p.y / PANEL_H)) + 1;
    if (col < 1 || col > 4 || row < 1 || row > 5) return;
    touchStartFlg = true;
    touchPoint = {e.stageX(), e.stageY()};
    movePanel = panelIdxVec[row][col];
}

void HAKO_IZON::onMove(rt::PointerEvent& e) {
    if (!isClickable() || !touchStartFlg || movePanel == NONE) return;
    const int dx = static_cast<int>(std::trunc(e.stageX() - touchPoint.x));
    const int dy = static_cast<int>(std::trunc(e.stageY() - touchPoint.y));
    // A drag shorter than SWIPE is ignored but not forgotten; distance is taken from the press, so
    // later moves can still reach it.
    if (std::abs(dx) + std::abs(dy) < SWIPE) return;
    int addX = 0, addY = 0, limit = 0;
    // An exact diagonal counts as vertical.
    if (std::abs(dx) > std::abs(dy)) {
        addX = dx > 0 ? 1 : -1;
        limit = 2;
    } else {
        addY = dy > 0 ? 1 : -1;
        limit = 3;
    }
    int moved = 0;
    while (moved < limit && move(addX, addY, movePanel)) ++moved;
    // A blocked swipe keeps touchStartFlg set, so the same drag can still succeed in another
    // direction. After a slide a new press is needed.
    if (moved == 0) return;
    touchStartFlg = false;
    setIsClickable(false);
    movePanelFlg = true;
    hakoparts::playSE(main, "SE_INPUT");
}

bool HAKO_IZON::moveOn(Board& board, int addX, int addY, int no, int* anchorCol, int* anchorRow) {
    // The move is built on a copy and board is replaced only at the end, so a blocked panel leaves
    // it untouched. The panel is erased from the copy first: KARE going down from rows 1 and 2
    // then fills 2 and 3 and leaves 1 empty.
    Board next = board;
    for (auto& r : next)
        for (int& c : r)
            if (c == no) c = NONE;
    int lastCol = -1, lastRow = -1;
    // Scanning backwards makes the topmost, leftmost cell the last one recorded, the same anchor
    // anchorPoint finds.
    for (int r = ROWS - 1; r >= 0; --r)
        for (int c = COLS - 1; c >= 0; --c) {
            if (board[r][c] != no) continue;
            const int tr = r + addY, tc = c + addX;
            if (tr < 0 || tr >= ROWS || tc < 0 || tc >= COLS) return false;
            // The panel's own cells do not block it, since they move along with it.
            if (board[tr][tc] != no && board[tr][tc] != NONE) return false;
            next[tr][tc] = no;
            lastCol = tc;
            lastRow = tr;
        }
    if (lastCol < 0) return false;
    board = next;
    if (anchorCol) *anchorCol = lastCol;
    if (anchorRow) *anchorRow = lastRow;
    return true;
}

int HAKO_IZON::swipeOn(Board& board, int addX, int addY, int no) {
    // These limits repeat those in onMove; change both together, or the same swipe would go a
    // different distance here.
    const int limit = addX != 0 ? 2 : 3;
    int moved = 0;
    while (moved < limit && moveOn(board, addX, addY, no, nullptr, nullptr)) ++moved;
    return moved;
}

bool HAKO_IZON::move(int _addX, int _addY, int _no) {
    int col = 0, row = 0;
    if (!moveOn(panelIdxVec, _addX, _addY, _no, &col, &row)) return false;
    movePoint = {static_cast<double>((col - 1) * PANEL_W),
                 static_cast<double>((row - 1) * PANEL_H)};
    return true;
}

void HAKO_IZON::play_loop() {
    HAKO_BASE::play_loop();
    // Outside view 1 the slide pauses and taps stay locked until it can finish.
    if (hakoStat != 1 || !movePanelFlg || movePanel == NONE) return;
    auto& mc = panelVec[movePanel - 1];
    const int dx = static_cast<int>(std::trunc(movePoint.x - mc->x()));
    const int dy = static_cast<int>(std::trunc(movePoint.y - mc->y()));
    // Once no more than SPEED is left, the clip snaps to the exact target, so rounding cannot
    // build up over many slides.
    if (std::abs(dx) + std::abs(dy) <= SPEED) {
        mc->setX(movePoint.x);
        mc->setY(movePoint.y);
        movePanelFlg = false;
        setIsClickable(true);
        if (check()) setCheckDelay();
    } else if (std::abs(dx) > std::abs(dy)) {
        mc->setX(mc->x() + (std::abs(dx) / static_cast<double>(MOVE) + SPEED) * (dx > 0 ? 1 : -1));
    } else {
        mc->setY(mc->y() + (std::abs(dy) / static_cast<double>(MOVE) + SPEED) * (dy > 0 ? 1 : -1));
    }
}

bool HAKO_IZON::solved(const Board& board) {
    // Both cells are tested because KARE is two high: with the first alone, a panel standing one
    // row too high would pass by its lower half.
    return board[ANS_POS_Y][ANS_POS_X] == KARE && board[ANS_POS_Y + 1][ANS_POS_X] == KARE;
}

bool HAKO_IZON::check() {
    return solved(panelIdxVec);
}

void HAKO_IZON::_remove() {
    panelVec.clear();
    if (input) main.myClickManager->removeEventListener(input);
    input.reset();
    slidePuzzleMC.reset();
    HAKO_BASE::_remove();
}

}  // namespace zemdo
