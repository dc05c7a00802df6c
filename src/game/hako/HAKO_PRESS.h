#pragma once
// The press-sequence family: keys in view 1 entered in one right order open the box. A tap locks
// input and leaves its key for the next tick, which lights the key's lamp for BTN_DELAY ticks,
// counts and judges the press; a complete wrong entry blinks (BTN_RESET_DELAY ticks) with a
// cancel sound and starts a new one, and so does a restart. The ten-key member acts in its tap
// handler, with no lock between presses. Each member hands its row of the family table to this
// constructor; the row's kind says how its lamps and displays follow the entry.
//
// Sections: the row · the box's side · lamps and displays · fields

#include <memory>
#include <string>
#include <vector>

#include "game/hako/HAKO_BASE.h"
#include "game/hako/HakoParts.h"

namespace zemdo {

class HAKO_PRESS : public HAKO_BASE {
public:
    // --- the row of a member
    enum class Kind { Delicacy, LoveLetter, Lamps, Moteteku, Lyric };
    struct Row {
        std::string tag;
        Kind kind;
        int keys;     // the keys (_btn<first> ..)
        int first;    // the number in the first key's name
        int presses;  // presses of an entry
        std::vector<int> ANS_LIST;
        bool hint;  // view 1 plays _hintMC when it opens
        bool view2;
    };
    static const std::vector<Row>& rows();
    static const Row& row(const std::string& tag);

    static constexpr int BTN_DELAY = 4;
    static constexpr int BTN_RESET_DELAY = 16;
    static constexpr int KEY_STAT_UP = 1;
    static constexpr int KEY_STAT_DOWN = 2;

    explicit HAKO_PRESS(const Row& r);

    // --- the box's side
    void restartStep(bool _isHierarchy = true) override;
    void play_loop() override;
    bool check() override;
    void _remove() override;

    int presses() const { return count; }
    const Row& getRow() const { return spec; }

protected:
    void onHako1(rt::PointerEvent* e = nullptr) override;

private:
    void onUp(rt::PointerEvent& e);
    void takeKey(int key);
    void wrongEntry();
    void newEntry();
    void lowerCounter();
    bool entryRight() const;
    // --- lamps and displays
    void showPress(int key, bool right);
    void showWrong();
    // The looks of a blink: on, off, and its end (a new entry may follow).
    enum class Blink { Lit, Dark, Out };
    void showBlink(Blink look);
    void showAll(const hakoparts::Clips& list, bool v);

    // --- fields
    const Row& spec;
    const int KEY_STAT_NONE;
    std::vector<int> ANS_LIST;
    hakoparts::Clips btnVec, keyVec, outputVec;
    std::shared_ptr<rt::Clip> countMC, questionMC, hintMC;
    int count = 0;
    bool correctFlg = true;
    std::vector<bool> ansVec;  // the ten-key box: per press
    bool overFlg = false;      // the ten-key box: a press past the entry
    int btnStat;
    int btnDelay = 0;
    bool btnBlinkFlg = false;
    bool restartFlg = false;  // the ten-key box: the blink ends in a new entry
};

}  // namespace zemdo
