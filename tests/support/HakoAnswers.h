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

// A counter lock: view 1 opened, then every key from its start to its answer (key 1 first), one
// tap a position, from `positions` back to 1; the breaker steps the last key once more.
inline HakoAnswer counterLock(const char* tag, int positions, int start,
                              const std::vector<int>& answer) {
    HakoAnswer a{tag, tag, {{"_gimic1HitAreaMC"}}, {}};
    for (std::size_t k = 0; k < answer.size(); ++k) {
        const int taps = ((answer[k] - start) % positions + positions) % positions;
        for (int t = 0; t < taps; ++t)
            a.inputs.push_back({"_gimic1MC/_btn" + std::to_string(k + 1)});
    }
    a.breaker = a.inputs.back();
    return a;
}

// The lamp board: every lamp starts off; one tap lights each lamp of the answer, and the breaker
// puts the last one out again.
inline HakoAnswer lampBoard(const char* tag, const std::vector<int>& lit) {
    HakoAnswer a{tag, tag, {{"_gimic1HitAreaMC"}}, {}};
    for (int n : lit) a.inputs.push_back({"_gimic1MC/_btn" + std::to_string(n)});
    a.breaker = a.inputs.back();
    return a;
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

        // --- counter-lock boxes (positions, start, answer) and the lamp board (lamps lit)
        counterLock("BUYUDEN", 10, 1, {6, 8, 2, 5, 10}),
        counterLock("DAIHON", 9, 9, {6, 7, 2}),
        counterLock("DAMEO", 10, 10, {3, 2, 9}),
        counterLock("FORGET", 10, 10, {3, 5, 3}),
        counterLock("GAP", 6, 1, {3, 6, 2, 3}),
        counterLock("GOKON", 8, 1, {3, 6, 2, 5}),
        counterLock("IDOL", 6, 1, {5, 6, 3, 2, 4}),
        counterLock("KAJI", 10, 10, {9, 3, 8, 7}),
        counterLock("KAREPIPPI", 5, 3, {2, 1}),
        counterLock("KINENBI", 10, 10, {1, 2, 1, 9}),
        counterLock("MAZAKON", 4, 1, {2, 1, 4, 3}),
        counterLock("NANDEMO", 4, 1, {2, 4, 3}),
        counterLock("NIOWASE", 9, 1, {6, 3, 8, 4}),
        counterLock("NUKEGAKE", 8, 1, {4, 6, 8, 2, 7}),
        counterLock("PRESENT", 5, 4, {2, 5, 3, 1}),
        counterLock("ROMEO", 9, 1, {1, 5, 6, 9}),
        counterLock("SEXY", 5, 1, {2, 1, 3, 5, 4}),
        counterLock("SURUSAGI", 6, 1, {4, 5, 6}),
        counterLock("TARASHI", 5, 1, {2, 1, 1, 4}),
        counterLock("WAKARERU", 5, 1, {5, 2, 1, 3}),
        counterLock("WARIKAN", 10, 10, {1, 10, 1, 10, 1, 10}),
        lampBoard("HIGH", {4, 5, 9, 10}),

        // --- dial, reel, tile-swap, sliding-block, one-stroke, press-sequence, meter and hold,
        //     card-pair and bar, and item-key boxes: their rows go here
    };
    return rows;
}

}  // namespace zemdo::test
