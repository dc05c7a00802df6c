#pragma once
// The card-pair box: sixteen face-down cards; two picked in turn stay face up for BTN_DELAY
// ticks and stay up for good when they are a pair (cards i and i + 8). The box opens when every
// pair is matched.

#include <memory>
#include <vector>

#include "game/hako/HAKO_BASE.h"
#include "game/hako/HakoParts.h"

namespace zemdo {

class HAKO_MINICAR : public HAKO_BASE {
public:
    static constexpr const char* SYMBOL = "hako.HAKO_MINICAR";
    static constexpr int KEY_MAX = 16;
    static constexpr int OUTPUT_MAX = 8;
    static constexpr int OUTPUT_NONE = -1;
    static constexpr int BTN_DELAY = 24;

    HAKO_MINICAR();
    void restartStep(bool _isHierarchy = true) override;
    void pause() override;
    void play_loop() override;
    bool check() override;
    void _remove() override;

    bool faceUp(int card) const { return cardVec[card]->alpha() > 0; }
    bool matched(int card) const { return ansVec[card]; }
    int pick() const { return selectKey; }

protected:
    void onHako1(rt::PointerEvent* e = nullptr) override;

private:
    void onCard(rt::PointerEvent& e);
    void showFace(int card, bool v);

    hakoparts::Clips cardVec;
    std::vector<bool> ansVec;
    int selectKey = OUTPUT_NONE;
    int btnDelay = -1;
};

}  // namespace zemdo
