#pragma once
// The one table of box answers: per box, the inputs that enter its answer from its start state
// (the last one completes it) and the extra input that breaks it again. HakoAnswerTest plays
// every row through the real box dialog: the answer opens the box (8 check, 32 unlock with
// SE_LOCK, 56 open with SE_HAKO_OPEN), the answer one input short stays shut, and the extra
// input within 7 ticks of the last keeps it shut. A box joins by adding its row here.

#include <array>
#include <functional>
#include <map>
#include <queue>
#include <string>
#include <utility>
#include <vector>

#include "game/hako/HAKO_IZON.h"
#include "support/HakoGimmickInputs.h"
#include "support/HakoHands.h"

namespace zemdo::test {

// One input: a tap on the object at `path` below the box, or (item > 0) that item dropped on it.
struct HakoInput {
    std::string path;
    int item = 0;
    int waitAfter = 0;  // ticks before the next input
    // An input that is neither one tap nor one drop (HakoGimmickInputs.h): it is entered instead.
    std::function<void(HakoHands&)> act{};
};

struct HakoAnswer {
    std::string name;  // the row's test name
    std::string tag;   // the stage tag: the box is "hako.HAKO_<tag>"
    std::vector<HakoInput> inputs;
    HakoInput breaker;  // given right after the last input, it leaves the box shut
    // The box keeps its input locked from the completed answer on: the breaker changes nothing
    // and the box opens.
    bool locksInput = false;
    // The clear's timeline after the last input (empty: the check's 8, 32, 56).
    std::string opens{};
};

inline void give(HakoHands& d, const HakoInput& in) {
    if (in.act)
        in.act(d);
    else if (in.item > 0)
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

// --- dial, reel, tile-swap, sliding-block, one-stroke, press-sequence, meter and hold, card-pair
//     and bar, and item-key boxes
namespace gimmick {

using K = GimmickInput::Kind;

inline HakoInput of(GimmickInput g) {
    return {g.path, 0, 0, [g](HakoHands& d) { perform(d, g); }};
}

inline GimmickInput tap(const std::string& path, int wait = 0) {
    GimmickInput g{path};
    g.wait = wait;
    return g;
}

inline std::string key(int n) {
    return "_gimic1MC/_btn" + std::to_string(n);
}

// A row from its inputs: view 1 first; the last input completes the answer (in the box's tick
// when `inLoop`).
inline HakoAnswer row(const char* tag, std::vector<GimmickInput> in, bool inLoop, bool locksInput) {
    HakoAnswer a{tag, tag, {{"_gimic1HitAreaMC"}}, {}};
    in.back().completes = true;
    in.back().inLoop = inLoop;
    for (const auto& g : in) a.inputs.push_back(of(g));
    GimmickInput again = in.back();
    again.completes = false;
    a.breaker = of(again);
    a.locksInput = locksInput;
    return a;
}

// Dials: every dial starts on `start`; a tap turns one on, and no tap counts until the turn ends.
inline HakoAnswer dial(const char* tag, int positions, int start, const std::vector<int>& ans) {
    std::vector<GimmickInput> in;
    for (std::size_t k = 0; k < ans.size(); ++k)
        for (int t = 0; t < ((ans[k] - start) % positions + positions) % positions; ++t)
            in.push_back(tap(key(static_cast<int>(k) + 1), 13));
    return row(tag, in, true, true);
}

// The reels: a tap in a column (120 apart) turns that reel on; input waits for the reels.
inline HakoAnswer reels(const char* tag, const std::vector<int>& taps) {
    std::vector<GimmickInput> in;
    for (std::size_t r = 0; r < taps.size(); ++r)
        for (int t = 0; t < taps[r]; ++t) {
            GimmickInput g = tap("_gimic1MC/_dummy", 7);
            g.dx = 120.0 * (static_cast<double>(r) - 1);
            in.push_back(g);
        }
    HakoAnswer a = row(tag, in, true, false);
    return a;
}

// Tiles: tile n is right on picture n; each tile in turn gets its picture by one swap (tile
// `emptyAt` gets the empty picture, the piece's place). The breaker swaps tiles 1 and 2 at once.
inline HakoAnswer tiles(const char* tag, std::vector<int> pics, int emptyAt = 0) {
    std::vector<GimmickInput> in;
    const int n = static_cast<int>(pics.size());
    for (int t = 0; t < n; ++t) {
        const int want = t + 1 == emptyAt ? n + 1 : t + 1;
        if (pics[t] == want) continue;
        int from = t + 1;
        while (pics[from] != want) ++from;
        in.push_back(tap(key(t + 1)));
        in.push_back(tap(key(from + 1)));
        std::swap(pics[t], pics[from]);
    }
    if (emptyAt > 0) {
        GimmickInput piece{key(emptyAt), K::Drop};
        piece.item = 1;
        in.push_back(piece);
    }
    HakoAnswer a = row(tag, in, false, false);
    GimmickInput first = tap(key(1)), second = tap(key(2));
    first.after = 1;  // its handler runs while the second is pressed
    a.breaker = {"", 0, 0, [first, second](HakoHands& d) {
                     perform(d, first);
                     perform(d, second);
                 }};
    if (emptyAt > 0) a.breaker = of(tap(key(emptyAt)));  // takes the piece back
    return a;
}

// The sliding block: the shortest run of swipes from the start board to the goal, found by a
// breadth-first search over the swipes the box takes (each piece, each direction).
struct Swipe {
    int no, addX, addY;
};

inline std::vector<Swipe> shortestSlide() {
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
            for (const auto& dir : dirs) {
                Board next = b;
                if (HAKO_IZON::swipeOn(next, dir[0], dir[1], no) == 0 || from.count(next)) continue;
                from[next] = {b, {no, dir[0], dir[1]}};
                open.push(next);
            }
    }
    return {};
}

inline GimmickInput swipe(const Swipe& s) {
    GimmickInput g{"_gimic1MC/_slidePuzzleMC/_output" + std::to_string(s.no), K::Swipe};
    g.dx = 40.0 * s.addX;
    g.dy = 40.0 * s.addY;
    g.wait = 12;
    return g;
}

// The breaker slides the last piece back where it came from.
inline HakoAnswer slide(const char* tag) {
    std::vector<GimmickInput> in;
    const auto path = shortestSlide();
    for (const auto& s : path) in.push_back(swipe(s));
    HakoAnswer a = row(tag, in, true, false);
    a.breaker = of(swipe({path.back().no, -path.back().addX, -path.back().addY}));
    return a;
}

// The one stroke: pressed on the first dot, drawn through the others in the answer's order.
inline HakoAnswer stroke(const char* tag, const std::vector<int>& order) {
    GimmickInput g{key(order.front() + 1), K::Stroke};
    for (std::size_t i = 1; i < order.size(); ++i) g.through.push_back(key(order[i] + 1));
    return row(tag, {g}, true, true);
}

// Keys pressed in order (their names below view 1); each is taken in the box's next tick, and
// input is locked until its lamp is out.
inline HakoAnswer presses(const char* tag, const std::vector<std::string>& keys) {
    std::vector<GimmickInput> in;
    for (const auto& k : keys) in.push_back(tap("_gimic1MC/" + k, 5));
    return row(tag, in, true, true);
}

inline std::vector<std::string> btns(const std::vector<int>& keyNumbers, int first = 1) {
    std::vector<std::string> out;
    for (int k : keyNumbers) out.push_back("_btn" + std::to_string(k + first));
    return out;
}

// The ten keys act in their handler, with no lock between presses; a fifth key breaks it.
inline HakoAnswer tenKeys(const char* tag, const std::vector<int>& keyNumbers) {
    std::vector<GimmickInput> in;
    for (const auto& k : btns(keyNumbers, 0)) in.push_back(tap("_gimic1MC/" + k));
    HakoAnswer a = row(tag, in, false, false);
    a.breaker = of(tap("_gimic1MC/_btn5"));
    return a;
}

inline GimmickInput until(const std::string& path, int frame = 0) {
    GimmickInput g{path, K::Until};
    g.frame = frame;
    return g;
}

inline GimmickInput drop(int item, const std::string& path) {
    GimmickInput g{path, K::Drop};
    g.item = item;
    return g;
}

// The meter: item 1 on the stop key, then stopped on the marked frame at both levels.
inline HakoAnswer meter(const char* tag) {
    return row(tag,
               {drop(1, key(2)), tap(key(1)), until("_gimic1MC/_output1", 4), tap(key(2)),
                until(key(1)), tap(key(1)), until("_gimic1MC/_output1", 8), tap(key(2))},
               true, true);
}

// The hold: the key held until the gauge is empty.
inline HakoAnswer hold(const char* tag, int ticks) {
    GimmickInput g{key(1), K::Hold};
    g.ticks = ticks;
    return row(tag, {g}, false, true);
}

// The cards: card n and card n + 8 are a pair; each pair is shown for 24 ticks.
inline HakoAnswer cards(const char* tag) {
    std::vector<GimmickInput> in;
    for (int n = 1; n <= 8; ++n) {
        in.push_back(tap("_gimic1MC/_output" + std::to_string(n)));
        in.push_back(tap("_gimic1MC/_output" + std::to_string(n + 8), 25));
    }
    return row(tag, in, false, true);
}

// The bars: taps per column (89 apart about the middle of the bars).
inline HakoAnswer bars(const char* tag, const std::vector<int>& taps) {
    std::vector<GimmickInput> in;
    for (std::size_t c = 0; c < taps.size(); ++c)
        for (int t = 0; t < taps[c]; ++t) {
            GimmickInput g = tap("_gimic1MC/_dummy");
            g.dx = 89.0 * (static_cast<double>(c) - 1.5);
            in.push_back(g);
        }
    return row(tag, in, false, false);
}

// The item keys open on their own delays: the clear starts with the drop.
inline HakoAnswer itemKey(const char* tag) {
    HakoAnswer a = row(tag, {drop(1, "_gimic1MC/_dummy")}, false, true);
    a.opens = "1 clear, 24 SE_LOCK, 24 clear, 48 SE_HAKO_OPEN";
    return a;
}

}  // namespace gimmick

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
        //     card-pair and bar, and item-key boxes
        gimmick::dial("CINDERELLA", 8, 4, {4, 2, 5, 6, 1}),
        gimmick::dial("SEISAN", 4, 2, {0, 1, 2, 0, 3}),
        gimmick::dial("SURPRISE", 4, 0, {3, 2, 1}),
        gimmick::reels("FACE", {0, 6, 2}),
        gimmick::tiles("ITAZURA", {2, 6, 4, 5, 3, 1}),
        gimmick::tiles("SOKUBAKU", {2, 4, 1, 5, 6, 3}),
        gimmick::tiles("ETO", {5, 11, 7, 9, 6, 8, 3, 2, 10, 1, 12, 13}, 4),
        gimmick::slide("IZON"),
        gimmick::stroke("SHOKAI", {0, 3, 4, 1, 2, 5, 8, 11, 10, 9, 6, 7}),
        gimmick::presses("DELICACY", gimmick::btns({2, 3, 6, 5, 1, 0, 1, 10})),
        gimmick::presses("LOVE_LETTER", {"_btnDown/_dummy", "_btnUp/_dummy", "_btnDown/_dummy",
                                         "_btnUp/_dummy", "_btnUp/_dummy"}),
        gimmick::presses("RABBIT", gimmick::btns({1, 3, 2, 3, 0})),
        gimmick::presses("STALKER", gimmick::btns({1, 2, 3, 2, 1, 1, 0, 0})),
        gimmick::presses("MOTETEKU", gimmick::btns({3, 1, 0, 4, 2})),
        gimmick::tenKeys("LYRIC", {1, 0, 2, 6}),
        gimmick::meter("ANIME"),
        gimmick::hold("GAKUWARI", 216),
        gimmick::cards("MINICAR"),
        gimmick::bars("SNOW", {3, 2, 0, 1}),
        gimmick::itemKey("AIKAGI"),
        gimmick::itemKey("XMAS"),
    };
    return rows;
}

}  // namespace zemdo::test
