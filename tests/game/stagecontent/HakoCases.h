#pragma once
// The one table of box cases: for every box, the inputs that enter its answer from its start
// state, through the real box dialog. Each family has its own section in HakoCases.cpp; a new
// family adds its rows there (and, where its inputs are not taps, a kind of input here).

#include <ostream>
#include <string>
#include <vector>

namespace zemdo::test {

// One input: `times` taps on the object at `path` below the box ("_gimic1MC/_btn2").
struct HakoInput {
    std::string path;
    int times = 1;
};

struct HakoCase {
    std::string name;  // the stage tag
    // From the start state, the view opened first; the last input completes the answer.
    std::vector<HakoInput> answer;
    // The effect a key input plays ("" when the family has none to check).
    std::string inputSound;
};

const std::vector<HakoCase>& hakoCases();

// Test reports name a case by its tag.
inline void PrintTo(const HakoCase& c, std::ostream* os) {
    *os << c.name;
}

}  // namespace zemdo::test
