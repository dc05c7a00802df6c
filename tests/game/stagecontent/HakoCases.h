#pragma once
// The one table of box cases: for every box, the inputs that enter its answer from its start
// state, through the real box dialog. Each family has its own section in HakoCases.cpp; a new
// family adds its rows there (and, where its inputs are not taps, a kind of input here).

#include <ostream>
#include <string>
#include <vector>

namespace zemdo::test {

// One input: `times` taps on the object at `path` below the box ("_gimic1MC/_btn2"). Other
// kinds (HakoInputs.h): a swipe, a stroke through dots, a hold, an item dropped, a wait.
struct HakoInput {
    enum class Kind { Tap, Swipe, Stroke, Hold, Drop, Until };
    std::string path;
    int times = 1;
    Kind kind = Kind::Tap;
    double dx = 0, dy = 0;  // Tap: off the object's centre; Swipe: the finger's travel
    int after = 2;          // ticks after an input that does not complete the answer (its
                            // release reaches the registry, then its handler runs) ...
    int wait = 0;           // ... and more before the next input
    // The input completes the answer in the box's tick (after a turn, a slide, a taken key),
    // not in its handler.
    bool inLoop = false;
    int ticks = 0;                       // Hold: ticks held
    int item = 0;                        // Drop: the item's number
    int frame = 0;                       // Until: the clip at `path` shows this frame (0: visible)
    std::vector<std::string> through{};  // Stroke: the dots passed after `path`
};

struct HakoCase {
    std::string name;  // the stage tag
    // From the start state, the view opened first; the last input completes the answer.
    std::vector<HakoInput> answer;
    // The effect a key input plays ("" when the family has none to check).
    std::string inputSound;
    // The box keeps its input locked from the completing input on: another input changes
    // nothing and the box opens.
    bool locksInput = false;
    // The input that breaks a completed answer within 7 ticks (empty: the last input again).
    std::vector<HakoInput> breaker{};
    // The clear's timeline after the completing input (empty: the check's 8, 32, 56).
    std::string opens{};
};

const std::vector<HakoCase>& hakoCases();

// Test reports name a case by its tag.
inline void PrintTo(const HakoCase& c, std::ostream* os) {
    *os << c.name;
}

}  // namespace zemdo::test
