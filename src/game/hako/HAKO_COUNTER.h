#pragma once
// The counter-lock family: view 1 holds a row of keys (_btn<n> stepping the display _output<n>
// one position on, from the last back to the first); the box opens when every key shows its
// answer. The lamp board is the same frame with lamps that a tap switches on or off (a lamp's
// state is its display's visibility). Each member is a subclass that hands its row of the family
// table (keys, positions, start, answer, input sound, extras) to this constructor.
//
// Sections: the row · the box's side · extras · fields

#include <memory>
#include <string>
#include <vector>

#include "game/hako/HAKO_BASE.h"

namespace zemdo {

class HAKO_COUNTER : public HAKO_BASE {
public:
    // --- the row of a member
    // Extras, or-ed together.
    static constexpr int EX_NONE = 0;
    static constexpr int EX_VIEW2 = 1;        // a second view (_gimic2HitAreaMC, _gimic2MC)
    static constexpr int EX_HIGHLIGHT = 2;    // the tap highlight _selectMC inside view 1
    static constexpr int EX_PICKUP = 4;       // a pick-up area on the closed box that gives item 1
    static constexpr int EX_INIT_CLOSED = 8;  // init stops the closed picture at frame 1
    static constexpr int EX_LAMPS = 16;       // lamps switched on and off instead of positions
    struct Row {
        std::string tag;
        int keys;
        int positions;         // 2 for the lamps: off and on
        int start;             // the position every reset sets (the lamps: 1, off)
        std::vector<int> ans;  // key 1 first; the lamps: 2 for lit, 1 for off
        std::string sound;
        int extras;
    };
    // The family table's row of a tag; std::invalid_argument for a tag not in it.
    static const Row& row(const std::string& tag);
    static const std::vector<Row>& rows();

    static constexpr int BTN_DELAY = 4;  // the ticks the tap highlight stays
    static constexpr int PICKUP_ITEM = 1;

    explicit HAKO_COUNTER(const Row& r);

    // --- the box's side
    void restartStep(bool _isHierarchy = true) override;
    bool check() override;
    void init() override;
    void play_loop() override;
    void _remove() override;

    // The position of key k (from 0); the lamps: 2 lit, 1 off.
    int position(int k) const;
    const Row& getRow() const { return spec; }

protected:
    void setKey(int k, int p);
    void onBtn(rt::PointerEvent& e);
    void onPickUp(rt::PointerEvent& e);
    bool lamps() const { return (spec.extras & EX_LAMPS) != 0; }

    // --- fields
    const Row& spec;
    const int KEY_MAX;
    const int OUTPUT_MAX;
    std::vector<int> ANS_LIST;
    std::vector<std::shared_ptr<rt::Clip>> outputVec, btnVec;
    std::vector<bool> ansVec;
    // The tap highlight.
    std::shared_ptr<rt::Clip> selectMC;
    int btnDelay = 0;
    bool btnBlinkFlg = false;
};

}  // namespace zemdo
