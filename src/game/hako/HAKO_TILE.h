#pragma once
// The tile-swap family: view 1 holds tiles (_output<n>, the frame is the picture shown) and
// their buttons (_btn<n>); a tap selects a tile (the marker _selectMC moves onto it), a second
// tap swaps the two pictures. The box opens when tile n shows picture n for every tile. A member
// may have a piece: one picture that is an item of the stage, off the board at the start (its
// tile empty), dropped onto the empty tile and taken back by a tap. Each member hands its row of
// the family table to this constructor.
//
// Sections: the row · the box's side · fields

#include <memory>
#include <string>
#include <vector>

#include "game/hako/HAKO_BASE.h"
#include "game/hako/HakoParts.h"

namespace zemdo {

class HAKO_TILE : public HAKO_BASE {
public:
    static constexpr int OUTPUT_NONE = -1;
    static constexpr int PIECE_NONE = 0;
    // --- the row of a member
    struct Row {
        std::string tag;
        int KEY_MAX;
        int OUTPUT_MAX;
        std::vector<int> INIT_LIST;  // tile 1 first
        int piece;                   // the piece's picture, PIECE_NONE for none
        int pieceItem;               // the item the piece is
        bool view2;                  // a second view without behaviour
        bool pauseClears;            // pause() clears the selection and switches input on
    };
    static const std::vector<Row>& rows();
    static const Row& row(const std::string& tag);

    explicit HAKO_TILE(const Row& r);

    void restartStep(bool _isHierarchy = true) override;
    void pause() override;
    void touchItem() override;
    bool hitTestMC(SwipeItemMC& mc) override;
    bool check() override;
    void _remove() override;

    // The drop of item `no` at a stage point (hitTestMC's work).
    bool dropPiece(int no, rt::Point stagePoint);
    int picture(int tile) const { return tileVec[tile]->currentFrame(); }
    int selected() const { return selectKey; }
    const Row& getRow() const { return spec; }

private:
    void onBtn(rt::PointerEvent& e);
    void setTile(int t, int picture);
    void clearSelect();
    int emptyPicture() const { return OUTPUT_MAX; }

    const Row& spec;
    const int KEY_MAX;
    const int OUTPUT_MAX;
    std::vector<int> INIT_LIST;
    hakoparts::Clips tileVec, btnVec;
    std::shared_ptr<rt::Clip> selectMC;
    std::vector<bool> ansVec;
    int selectKey = OUTPUT_NONE;
};

}  // namespace zemdo
