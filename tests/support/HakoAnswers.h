#pragma once
// The one table of box answers: per box, the inputs that enter its answer from its start state
// (the last one completes it) and the extra input that breaks it again. HakoAnswerTest plays
// every row through the real box dialog: the answer opens the box (8 check, 32 unlock with
// SE_LOCK, 56 open with SE_HAKO_OPEN), the answer one input short stays shut, and the extra
// input within 7 ticks of the last keeps it shut. A box joins by adding its row here.

#include <string>
#include <vector>

#include "support/HakoDriver.h"

namespace zemdo::test {

// One input: a tap on the object at `path` below the box, or (item > 0) that item dropped on it.
struct HakoInput {
    std::string path;
    int item = 0;
    int waitAfter = 0;  // ticks before the next input
};

struct HakoAnswer {
    std::string name;  // the row's test name
    std::string tag;   // the stage tag: the box is "hako.HAKO_<tag>"
    std::vector<HakoInput> inputs;
    HakoInput breaker;  // given right after the last input, it leaves the box shut
};

inline void give(HakoDriver& d, const HakoInput& in) {
    if (in.item > 0)
        d.drop(in.item, in.path);
    else
        d.tap(in.path);
    d.ticks(in.waitAfter);
}

inline const std::vector<HakoAnswer>& hakoAnswers() {
    static const std::vector<HakoAnswer> rows{
        // The test box (registered by the test under the tag TEST): open view 1, drop item 1 on
        // the target, key 1 to 2, key 2 to 1.
        {"TestBox",
         "TEST",
         {{"_gimic1HitAreaMC"},
          {"_gimic1MC/_target", 1},
          {"_gimic1MC/_btn1"},
          {"_gimic1MC/_btn1"},
          {"_gimic1MC/_btn2"}},
         {"_gimic1MC/_btn2"}},
    };
    return rows;
}

}  // namespace zemdo::test
