#include "HakoCases.h"

namespace zemdo::test {

namespace {

const HakoInput VIEW1{"_gimic1HitAreaMC"};

std::string key(int n) {
    return "_gimic1MC/_btn" + std::to_string(n);
}

// A counter lock: every key starts on `start`; each tap steps it one on, from `positions`
// back to 1. The answer runs from key 1.
HakoCase counter(const char* tag, int positions, int start, std::vector<int> answer,
                 const char* sound = "SE_INPUT") {
    HakoCase c{tag, {VIEW1}, sound};
    for (std::size_t k = 0; k < answer.size(); ++k) {
        const int taps = ((answer[k] - start) % positions + positions) % positions;
        if (taps > 0) c.answer.push_back({key(static_cast<int>(k) + 1), taps});
    }
    return c;
}

// The lamp board: every lamp starts off; a tap switches one.
HakoCase lamps(const char* tag, std::vector<int> lit) {
    HakoCase c{tag, {VIEW1}, "SE_INPUT"};
    for (int n : lit) c.answer.push_back({key(n)});
    return c;
}

std::vector<HakoCase> build() {
    return {
        // --- counter-lock boxes and the lamp board
        counter("BUYUDEN", 10, 1, {6, 8, 2, 5, 10}),
        counter("DAIHON", 9, 9, {6, 7, 2}, "SE_INPUT_PLASTIC"),
        counter("DAMEO", 10, 10, {3, 2, 9}),
        counter("FORGET", 10, 10, {3, 5, 3}),
        counter("GAP", 6, 1, {3, 6, 2, 3}),
        counter("GOKON", 8, 1, {3, 6, 2, 5}),
        counter("IDOL", 6, 1, {5, 6, 3, 2, 4}),
        counter("KAJI", 10, 10, {9, 3, 8, 7}),
        counter("KAREPIPPI", 5, 3, {2, 1}),
        counter("KINENBI", 10, 10, {1, 2, 1, 9}),
        counter("MAZAKON", 4, 1, {2, 1, 4, 3}),
        counter("NANDEMO", 4, 1, {2, 4, 3}),
        counter("NIOWASE", 9, 1, {6, 3, 8, 4}),
        counter("NUKEGAKE", 8, 1, {4, 6, 8, 2, 7}),
        counter("PRESENT", 5, 4, {2, 5, 3, 1}),
        counter("ROMEO", 9, 1, {1, 5, 6, 9}),
        counter("SEXY", 5, 1, {2, 1, 3, 5, 4}),
        counter("SURUSAGI", 6, 1, {4, 5, 6}),
        counter("TARASHI", 5, 1, {2, 1, 1, 4}),
        counter("WAKARERU", 5, 1, {5, 2, 1, 3}),
        counter("WARIKAN", 10, 10, {1, 10, 1, 10, 1, 10}, "SE_INPUT_METAL"),
        lamps("HIGH", {4, 5, 9, 10}),

        // --- dial, reel, tile-swap, sliding-block, one-stroke, press-sequence, meter and hold,
        //     card-pair and bar, and item-key boxes: their rows go here
    };
}

}  // namespace

const std::vector<HakoCase>& hakoCases() {
    static const std::vector<HakoCase> cases = build();
    return cases;
}

}  // namespace zemdo::test
