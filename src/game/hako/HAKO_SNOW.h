#pragma once
// The bar box: four colour bars, each stepping through four heights back and forth by a tap in
// its column; the box opens when all four stand at their answer heights.

#include <array>
#include <memory>

#include "game/hako/HAKO_BASE.h"
#include "game/hako/HakoParts.h"

namespace zemdo {

class HAKO_SNOW : public HAKO_BASE {
public:
    static constexpr const char* SYMBOL = "hako.HAKO_SNOW";
    static constexpr int KEY_MAX = 4;
    static constexpr int INPUT_POS_Y = 0;
    static constexpr int INPUT_OFSET_Y = 55;
    static constexpr int BAR_OFSET_X = 89;
    static constexpr int INIT_POS = 3;
    static constexpr int DIRECTION_UP = 1;  // rising position numbers
    static constexpr int DIRECTION_DOWN = -1;
    static constexpr std::array<int, KEY_MAX> ANS_LIST{0, 1, 3, 2};

    HAKO_SNOW();
    void restartStep(bool _isHierarchy = true) override;
    bool check() override;
    void _remove() override;

    int position(int bar) const { return barPosVec[bar]; }

private:
    void onTap(rt::PointerEvent& e);
    void setBar(int bar, int pos);

    hakoparts::Clips barVec;
    std::shared_ptr<rt::Clip> barMC, inputMask, dummy;
    std::array<int, KEY_MAX> barPosVec{};
    std::array<int, KEY_MAX> barDirectionVec{};
    std::array<bool, KEY_MAX> ansVec{};
};

}  // namespace zemdo
