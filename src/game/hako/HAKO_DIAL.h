#pragma once
// The dial family: view 1 holds dials (_output<n>) that a tap on their button (_btn<n>) turns one
// position on, clockwise, with an eased turn during which every tap is ignored; the box opens
// when every dial shows its answer. Extras of a member: hint buttons whose lamps light while
// pressed (_btn6.._btn10 over _output6.._output10), or dials in a masked container seen through
// a window with a lamp per dial and a second view. Each member hands its row of the family
// table to this constructor.
//
// Sections: the row · the box's side · fields

#include <memory>
#include <string>
#include <vector>

#include "game/hako/HAKO_BASE.h"
#include "game/hako/HakoParts.h"

namespace zemdo {

class HAKO_DIAL : public HAKO_BASE {
public:
    // --- the row of a member
    static constexpr int EX_NONE = 0;
    static constexpr int EX_HINT = 1;    // five hint buttons and their lamps
    static constexpr int EX_WINDOW = 2;  // dials in _output masked by _outputMask, lamps, view 2
    struct Row {
        std::string tag;
        int KEY_MAX;
        int OUTPUT_MAX;
        int ROTATION_MAX;  // degrees spanned by the positions
        int INIT_STAT;     // the start position of every dial
        int SPEED;         // degrees a tick, besides the easing
        std::vector<int> ANS_LIST;
        int extras;
    };
    static const std::vector<Row>& rows();
    // std::invalid_argument for a tag not in the table.
    static const Row& row(const std::string& tag);

    static constexpr int MOVE = 15;
    static constexpr int ANIM_NONE = 0;
    static constexpr int ANIM_TURN = 1;
    static constexpr int HINT_MAX = 5;

    explicit HAKO_DIAL(const Row& r);

    // --- the box's side
    void restartStep(bool _isHierarchy = true) override;
    void play_loop() override;
    bool check() override;
    void _remove() override;

    int position(int k) const { return outputStat[k]; }
    double angle(int k) const { return rotations[k]; }
    bool turning() const { return animStat == ANIM_TURN; }
    // The angle a dial stands at on position p.
    double angleOf(int p) const { return p * ROTATION_OFSET - 180.0; }

private:
    void onBtn(rt::PointerEvent& e);
    void onHintDown(rt::PointerEvent& e);
    void onHintUp(rt::PointerEvent& e);
    void setDial(int k, int p);
    void lampsOff();

    // --- fields
    const Row& spec;
    const int KEY_MAX;
    const int OUTPUT_MAX;
    const double ROTATION_OFSET;
    std::vector<int> ANS_LIST;
    std::vector<int> outputStat;
    std::vector<bool> ansVec;
    std::vector<double> rotations;
    hakoparts::Clips outputVec, btnVec, hintLampVec, hintBtnVec, lampVec;
    std::shared_ptr<rt::Clip> outputMC, outputMask;
    int selectBtn = -1;
    int animStat = ANIM_NONE;
    int pushHintIdx = -1;
};

}  // namespace zemdo
