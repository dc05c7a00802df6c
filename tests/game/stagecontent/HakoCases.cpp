#include "HakoCases.h"

#include <array>
#include <map>
#include <queue>

#include "game/hako/HAKO_IZON.h"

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

// --- dial, reel, tile-swap, sliding-block, one-stroke, press-sequence, meter and hold,
//     card-pair and bar, and item-key boxes
using K = HakoInput::Kind;

HakoInput tapIn(const std::string& path, int times = 1, int wait = 0, bool inLoop = false) {
    HakoInput in{path, times};
    in.wait = wait;
    in.inLoop = inLoop;
    return in;
}

// The last input of an answer completes it in the box's tick.
HakoCase inLoopLast(HakoCase c) {
    c.answer.back().inLoop = true;
    return c;
}

// Dials: every dial starts on `start`; a tap turns one on, and the box takes no tap until the
// turn has ended.
HakoCase dial(const char* tag, int positions, int start, std::vector<int> answer) {
    HakoCase c{tag, {VIEW1}, "SE_INPUT"};
    for (std::size_t k = 0; k < answer.size(); ++k) {
        const int taps = ((answer[k] - start) % positions + positions) % positions;
        if (taps > 0) c.answer.push_back(tapIn(key(static_cast<int>(k) + 1), taps, 13));
    }
    c.locksInput = true;
    return inLoopLast(c);
}

// Tiles: tile n is right on picture n; each tile in turn gets its picture by one swap.
HakoCase tiles(const char* tag, std::vector<int> pics, int keep = 0) {
    HakoCase c{tag, {VIEW1}, "SE_INPUT"};
    for (int t = 0; t < static_cast<int>(pics.size()); ++t) {
        const int want = t + 1 == keep ? static_cast<int>(pics.size()) + 1 : t + 1;
        if (pics[t] == want) continue;
        int from = t + 1;
        while (pics[from] != want) ++from;
        c.answer.push_back(tapIn(key(t + 1)));
        c.answer.push_back(tapIn(key(from + 1)));
        std::swap(pics[t], pics[from]);
    }
    // A swap at once: the first tap's handler runs while the second is pressed.
    HakoInput first = tapIn(key(1));
    first.after = 1;
    c.breaker = {first, tapIn(key(2))};
    return c;
}

// The sliding block: the shortest run of swipes from the start board to the goal, found by a
// breadth-first search over the swipes the box takes (each piece, each direction).
struct Swipe {
    int no, addX, addY;
};

std::vector<Swipe> shortestSlide() {
    using Board = HAKO_IZON::Board;
    std::map<Board, std::pair<Board, Swipe>> from;
    std::queue<Board> open;
    from[HAKO_IZON::INIT_LIST] = {HAKO_IZON::INIT_LIST, {0, 0, 0}};
    open.push(HAKO_IZON::INIT_LIST);
    const std::array<std::array<int, 2>, 4> dirs{{{1, 0}, {-1, 0}, {0, 1}, {0, -1}}};
    while (!open.empty()) {
        const Board b = open.front();
        open.pop();
        if (HAKO_IZON::solved(b)) {
            std::vector<Swipe> path;
            for (Board at = b; at != HAKO_IZON::INIT_LIST; at = from[at].first)
                path.insert(path.begin(), from[at].second);
            return path;
        }
        for (int no = 1; no <= HAKO_IZON::PANEL_MAX; ++no)
            for (const auto& d : dirs) {
                Board next = b;
                if (HAKO_IZON::swipeOn(next, d[0], d[1], no) == 0 || from.count(next)) continue;
                from[next] = {b, {no, d[0], d[1]}};
                open.push(next);
            }
    }
    return {};
}

HakoInput swipe(const Swipe& s) {
    HakoInput in{"_gimic1MC/_slidePuzzleMC/_output" + std::to_string(s.no)};
    in.kind = K::Swipe;
    in.dx = 40.0 * s.addX;
    in.dy = 40.0 * s.addY;
    in.wait = 12;
    return in;
}

HakoCase slide(const char* tag) {
    HakoCase c{tag, {VIEW1}, "SE_INPUT"};
    const auto path = shortestSlide();
    for (const auto& s : path) c.answer.push_back(swipe(s));
    if (!path.empty()) c.breaker = {swipe({path.back().no, -path.back().addX, -path.back().addY})};
    return inLoopLast(c);
}

// The one stroke: pressed on the first dot and drawn through the others in the answer's order.
HakoCase stroke(const char* tag, std::vector<int> order) {
    HakoInput in{key(order.front() + 1)};
    in.kind = K::Stroke;
    for (std::size_t i = 1; i < order.size(); ++i) in.through.push_back(key(order[i] + 1));
    HakoCase c{tag, {VIEW1, in}, "SE_INPUT"};
    c.locksInput = true;
    return inLoopLast(c);
}

// Keys pressed in order; the box takes each key in its next tick and locks until its lamp is out.
HakoCase presses(const char* tag, std::vector<std::string> keys) {
    HakoCase c{tag, {VIEW1}, "SE_INPUT"};
    for (const auto& k : keys) c.answer.push_back(tapIn("_gimic1MC/" + k, 1, 5));
    c.locksInput = true;
    return inLoopLast(c);
}

std::vector<std::string> btns(std::vector<int> keyNumbers, int first = 1) {
    std::vector<std::string> out;
    for (int k : keyNumbers) out.push_back("_btn" + std::to_string(k + first));
    return out;
}

HakoInput drop(int item, const std::string& path) {
    HakoInput in{path};
    in.kind = K::Drop;
    in.item = item;
    return in;
}

HakoInput until(const std::string& path, int frame = 0) {
    HakoInput in{path};
    in.kind = K::Until;
    in.frame = frame;
    return in;
}

HakoCase itemKey(const char* tag, const char* sound) {
    HakoCase c{tag, {VIEW1, drop(1, "_gimic1MC/_dummy")}, sound};
    c.locksInput = true;
    c.opens = "1 clear, 24 SE_LOCK, 24 clear, 48 SE_HAKO_OPEN";
    c.breaker = {drop(1, "_gimic1MC/_dummy")};  // refused: the key is in
    return c;
}

std::vector<HakoCase> gimmickCases() {
    std::vector<HakoCase> out{
        dial("CINDERELLA", 8, 4, {4, 2, 5, 6, 1}),
        dial("SEISAN", 4, 2, {0, 1, 2, 0, 3}),
        dial("SURPRISE", 4, 0, {3, 2, 1}),
    };
    // The reels: the middle reel six pictures on, the right one two (columns 120 apart).
    HakoCase face{"FACE", {VIEW1}, "SE_INPUT_METAL"};
    for (auto [dx, times] : {std::pair{0.0, 6}, std::pair{120.0, 2}}) {
        HakoInput in = tapIn("_gimic1MC/_dummy", times, 7);
        in.dx = dx;
        face.answer.push_back(in);
    }
    out.push_back(inLoopLast(face));
    out.push_back(tiles("ITAZURA", {2, 6, 4, 5, 3, 1}));
    out.push_back(tiles("SOKUBAKU", {2, 4, 1, 5, 6, 3}));
    // ETO: the empty tile swapped to tile 4, then its piece, item 1, dropped there.
    HakoCase eto = tiles("ETO", {5, 11, 7, 9, 6, 8, 3, 2, 10, 1, 12, 13}, 4);
    eto.answer.push_back(drop(1, key(4)));
    eto.breaker = {tapIn(key(4))};  // takes the piece back
    out.push_back(eto);
    out.push_back(slide("IZON"));
    out.push_back(stroke("SHOKAI", {0, 3, 4, 1, 2, 5, 8, 11, 10, 9, 6, 7}));
    out.push_back(presses("DELICACY", btns({2, 3, 6, 5, 1, 0, 1, 10})));
    out.push_back(presses("LOVE_LETTER", {"_btnDown/_dummy", "_btnUp/_dummy", "_btnDown/_dummy",
                                          "_btnUp/_dummy", "_btnUp/_dummy"}));
    out.push_back(presses("RABBIT", btns({1, 3, 2, 3, 0})));
    out.push_back(presses("STALKER", btns({1, 2, 3, 2, 1, 1, 0, 0})));
    out.push_back(presses("MOTETEKU", btns({3, 1, 0, 4, 2})));
    // The ten keys act in their handler, with no lock between presses; a fifth key breaks it.
    HakoCase lyric{"LYRIC", {VIEW1}, "SE_INPUT"};
    for (const auto& k : btns({1, 0, 2, 6}, 0)) lyric.answer.push_back(tapIn("_gimic1MC/" + k));
    lyric.breaker = {tapIn("_gimic1MC/_btn5")};
    out.push_back(lyric);
    // The meter: item 1 on the stop key, then stopped on the marked frame at both levels.
    HakoCase anime{
        "ANIME",
        {VIEW1, drop(1, "_gimic1MC/_btn2"), tapIn("_gimic1MC/_btn1"),
         until("_gimic1MC/_output1", 4), tapIn("_gimic1MC/_btn2"), until("_gimic1MC/_btn1"),
         tapIn("_gimic1MC/_btn1"), until("_gimic1MC/_output1", 8), tapIn("_gimic1MC/_btn2")},
        "SE_INPUT_UP"};
    anime.locksInput = true;
    out.push_back(inLoopLast(anime));
    HakoInput hold{"_gimic1MC/_btn1"};
    hold.kind = K::Hold;
    hold.ticks = 216;
    HakoCase gakuwari{"GAKUWARI", {VIEW1, hold}, "SE_INPUT_UP"};
    gakuwari.locksInput = true;
    out.push_back(gakuwari);
    // The cards: card n and card n + 8 are a pair; each pair is shown for 24 ticks.
    HakoCase minicar{"MINICAR", {VIEW1}, "SE_INPUT_WOOD"};
    for (int n = 1; n <= 8; ++n) {
        minicar.answer.push_back(tapIn("_gimic1MC/_output" + std::to_string(n)));
        minicar.answer.push_back(tapIn("_gimic1MC/_output" + std::to_string(n + 8), 1, 25));
    }
    minicar.locksInput = true;
    out.push_back(minicar);
    // The bars: red three taps, pink two, purple one (columns 89 apart about the middle).
    HakoCase snow{"SNOW", {VIEW1}, "SE_INPUT"};
    for (auto [dx, times] : {std::pair{-133.5, 3}, std::pair{-44.5, 2}, std::pair{133.5, 1}}) {
        HakoInput in = tapIn("_gimic1MC/_dummy", times);
        in.dx = dx;
        snow.answer.push_back(in);
    }
    out.push_back(snow);
    out.push_back(itemKey("AIKAGI", ""));
    out.push_back(itemKey("XMAS", "SE_INPUT_METAL"));
    return out;
}

std::vector<HakoCase> build() {
    std::vector<HakoCase> all{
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

    };
    for (auto& c : gimmickCases()) all.push_back(std::move(c));
    return all;
}

}  // namespace

const std::vector<HakoCase>& hakoCases() {
    static const std::vector<HakoCase> cases = build();
    return cases;
}

}  // namespace zemdo::test
