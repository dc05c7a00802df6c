/*
 * Runs the tile-swap boxes from a table of rows. Taps reach onBtn, which selects a tile, swaps two
 * pictures or hands the piece back; dropped items come through hitTestMC to dropPiece. Every
 * picture change goes through setTile, so the frame shown and the tile's answer flag stay in step.
 * check() reads just those flags, and a tap or drop that solves the board calls setCheckDelay.
 */
#include "game/hako/HAKO_TILE.h"

#include <algorithm>
#include <stdexcept>

#include "game/mc/SwipeItemMC.h"

namespace zemdo {

const std::vector<HAKO_TILE::Row>& HAKO_TILE::rows() {
    // ETO starts without picture 4, its piece, and shows 13, its empty picture, on tile 12.
    static const std::vector<Row> table{
        {"ITAZURA", 6, 6, {2, 6, 4, 5, 3, 1}, PIECE_NONE, 0, true, true},
        {"SOKUBAKU", 6, 6, {2, 4, 1, 5, 6, 3}, PIECE_NONE, 0, false, true},
        {"ETO", 12, 13, {5, 11, 7, 9, 6, 8, 3, 2, 10, 1, 12, 13}, 4, 1, false, true},
    };
    return table;
}

const HAKO_TILE::Row& HAKO_TILE::row(const std::string& tag) {
    for (const auto& r : rows())
        if (r.tag == tag) return r;
    throw std::invalid_argument("no tile-swap box " + tag);
}

HAKO_TILE::HAKO_TILE(const Row& r)
    : HAKO_BASE("hako.HAKO_" + r.tag),
      spec(r),
      KEY_MAX(r.KEY_MAX),
      OUTPUT_MAX(r.OUTPUT_MAX),
      INIT_LIST(r.INIT_LIST),
      ansVec(r.KEY_MAX, false) {
    bindPlacedClips(spec.view2);
    selectMC = _gimic1MC->child("_selectMC");
    selectMC->setVisible(false);
    hakoparts::noInput({selectMC});
    tileVec = hakoparts::clips(*_gimic1MC, "_output", 1, KEY_MAX);
    hakoparts::noInput(tileVec);
    btnVec = hakoparts::clips(*_gimic1MC, "_btn", 1, KEY_MAX);
    hakoparts::addTaps(main, btnVec, [this](rt::PointerEvent& e) { onBtn(e); });
    for (int t = 0; t < KEY_MAX; ++t) setTile(t, INIT_LIST[t]);
}

void HAKO_TILE::setTile(int t, int picture) {
    tileVec[t]->gotoAndStop(picture);
    // Indexes count from 0 and pictures from 1, so index 3 is right with picture 4. ETO's empty
    // picture 13 matches no tile, as its last index is 11.
    ansVec[t] = picture == t + 1;
}

void HAKO_TILE::clearSelect() {
    selectKey = OUTPUT_NONE;
    selectMC->setVisible(false);
}

void HAKO_TILE::restartStep(bool _isHierarchy) {
    HAKO_BASE::restartStep(_isHierarchy);
    setIsClickable(true);
    clearSelect();
    // This search must come before the tiles are reset: it reads the frames to find a placed piece
    // and return it as an item.
    if (spec.piece != PIECE_NONE)
        for (int t = 0; t < KEY_MAX; ++t)
            if (picture(t) == spec.piece) itemGetFlg = spec.pieceItem;
    for (int t = 0; t < KEY_MAX; ++t) setTile(t, INIT_LIST[t]);
}

void HAKO_TILE::pause() {
    HAKO_BASE::pause();
    if (!spec.pauseClears) return;
    setIsClickable(true);
    clearSelect();
}

void HAKO_TILE::touchItem() {
    HAKO_BASE::touchItem();
    if (spec.piece == PIECE_NONE) return;
    setIsClickable(true);
    clearSelect();
}

void HAKO_TILE::onBtn(rt::PointerEvent& e) {
    if (!isClickable()) return;
    const int t = hakoparts::keyOf(main, e);
    if (t < 0 || t >= KEY_MAX) return;
    if (spec.piece != PIECE_NONE && picture(t) == spec.piece) {
        // The piece goes back to the player; the selection stays.
        itemGetFlg = spec.pieceItem;
        setTile(t, emptyPicture());
        return;
    }
    hakoparts::playSE(main, "SE_INPUT");
    if (selectKey == OUTPUT_NONE) {
        selectKey = t;
        selectMC->setX(btnVec[t]->x());
        selectMC->setY(btnVec[t]->y());
        selectMC->setVisible(true);
        return;
    }
    // A second tap on the selected tile swaps it with itself, which just drops the selection.
    const int a = picture(selectKey), b = picture(t);
    setTile(selectKey, b);
    setTile(t, a);
    clearSelect();
    if (check()) setCheckDelay();
}

bool HAKO_TILE::hitTestMC(SwipeItemMC& mc) {
    if (spec.piece == PIECE_NONE) return HAKO_BASE::hitTestMC(mc);
    if (dropPiece(mc.getItemNo(), hakoparts::dropPoint(mc))) return true;
    return HAKO_BASE::hitTestMC(mc);
}

bool HAKO_TILE::dropPiece(int no, rt::Point stagePoint) {
    if (spec.piece == PIECE_NONE || hakoStat != 1 || !isClickable() || no != spec.pieceItem)
        return false;
    // Swaps can move the gap: on ETO, swapping tiles 12 and 4 at the start leaves 9 on tile 12 and
    // the gap on tile 4, where the piece belongs.
    int empty = -1;
    for (int t = 0; t < KEY_MAX && empty < 0; ++t)
        if (picture(t) == emptyPicture()) empty = t;
    if (empty < 0 || !hakoparts::within(*btnVec[empty], stagePoint)) return false;
    hakoparts::playSE(main, "SE_INPUT");
    setTile(empty, spec.piece);
    if (check()) {
        setCheckDelay();
        clearSelect();
    }
    return true;
}

bool HAKO_TILE::check() {
    // all_of is true for an empty list, so without the first test a box cleared by _remove() would
    // count as solved.
    return !ansVec.empty() && std::all_of(ansVec.begin(), ansVec.end(), [](bool b) { return b; });
}

void HAKO_TILE::_remove() {
    // The taps must go while btnVec still holds the buttons.
    hakoparts::removeTaps(main, btnVec);
    tileVec.clear();
    btnVec.clear();
    INIT_LIST.clear();
    ansVec.clear();
    selectMC.reset();
    HAKO_BASE::_remove();
}

}  // namespace zemdo
