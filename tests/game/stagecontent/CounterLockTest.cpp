// What the counter-lock family adds to the box base, through the real box dialog: keys that
// wrap, the reset and back buttons, the tap highlight, the pick-up, the lamp board, and taps
// that do not count (outside the keys, during the clear).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ScreenFixture.h"
#include "game/hako/HAKO_COUNTER.h"
#include "runtime/display/TextField.h"
#include "runtime/library/Library.h"
#include "support/HakoAnswers.h"
#include "support/HakoDriver.h"

namespace zemdo::test {
namespace {

// Owns one box dialog per test. GoogleTest makes a new fixture object for each test, so driver
// starts null and build() has to run before box(), positions() or a tap.
class CounterLock : public ScreenFixture, public ::testing::Test {
protected:
    // Returns void because the ASSERT_ macros need that. The dialog is checked as built before
    // open() is called on it.
    void build(const char* tag) {
        driver = std::make_unique<HakoDriver>(run, tag);
        ASSERT_TRUE(driver->built);
        ASSERT_TRUE(driver->open());
    }
    // The cast is unchecked, so the tag given to build() has to name a box whose class is
    // HAKO_COUNTER or derives from it.
    HAKO_COUNTER& box() { return static_cast<HAKO_COUNTER&>(driver->box()); }
    // Joins the positions with commas, key 0 first, so one string comparison covers the whole row.
    // Positions count from 1: "1,2,10,10,10,10" is six keys, the first on 1, the second on 2 and
    // the rest on 10.
    std::string positions() {
        std::string out;
        for (int k = 0; k < box().getRow().keys; ++k)
            out += (k ? "," : "") + std::to_string(box().position(k));
        return out;
    }
    // The space after the name keeps SE_INPUT from also counting SE_INPUT_METAL. The count covers
    // the whole run, so a test that wants the effect of a few taps compares it with an earlier
    // count.
    std::size_t sounds(const char* name) {
        return run.tracesWith(std::string("sound play ") + name + " ").size();
    }
    std::unique_ptr<HakoDriver> driver;
};

TEST_F(CounterLock, KeysWrapAndOnlyTheResetButtonBringsTheStartBack) {
    build("WARIKAN");
    driver->tap("_gimic1HitAreaMC");
    EXPECT_EQ(positions(), "10,10,10,10,10,10");
    // One tap takes key 1 from 10 round to 1. The two taps on key 2 go 10, 1, 2, which shows that
    // counting goes on normally after the wrap.
    driver->tap("_gimic1MC/_btn1");
    driver->tap("_gimic1MC/_btn2");
    driver->tap("_gimic1MC/_btn2");
    EXPECT_EQ(positions(), "1,2,10,10,10,10") << "the last position steps to 1";
    // Back goes to the overview, state 0. The same box object is then opened again, so the
    // positions have to survive in the box itself.
    driver->tap(driver->findInDialog("_kakudaiBackBtn"));
    EXPECT_EQ(box().getHakoStat(), 0);
    driver->tap("_gimic1HitAreaMC");
    EXPECT_EQ(positions(), "1,2,10,10,10,10") << "the back button keeps the positions";
    driver->tap(driver->findInDialog("_resetBtn"));
    EXPECT_EQ(positions(), "10,10,10,10,10,10");
    EXPECT_EQ(box().getHakoStat(), 1) << "the reset button keeps view 1 open";
}

TEST_F(CounterLock, TapsOutsideTheKeysAndDuringTheClearCountForNothing) {
    build("WARIKAN");
    driver->tap("_gimic1HitAreaMC");
    // Taken after the view is open, so that a sound from opening it cannot blur the comparison
    // below.
    const auto before = sounds("SE_INPUT_METAL");
    driver->tap("_gimic1MC");  // the view's face between the keys
    driver->tap("_gimic1MC/_output1");
    EXPECT_EQ(sounds("SE_INPUT_METAL"), before);
    EXPECT_EQ(positions(), "10,10,10,10,10,10");
    // Keys 1, 3 and 5 each step from 10 to 1, giving 1,10,1,10,1,10. That is the answer, as the
    // last check() confirms, so these taps start the clear.
    driver->tap("_gimic1MC/_btn1");
    driver->tap("_gimic1MC/_btn3");
    driver->tap("_gimic1MC/_btn5");
    driver->ticks(10);  // checked at +8: the clear runs
    // Counted again because the three key taps have played their own sounds since the first count.
    const auto during = sounds("SE_INPUT_METAL");
    driver->tap("_gimic1MC/_btn1");
    EXPECT_EQ(positions(), "1,10,1,10,1,10");
    EXPECT_EQ(sounds("SE_INPUT_METAL"), during);
    // Long enough to pass the opening on tick 56, so an ignored tap that had stopped the clear
    // would show here as a box still shut.
    driver->ticks(60);
    EXPECT_TRUE(driver->find("_hakoOpenMC")->visible()) << "the clear goes on";
    EXPECT_TRUE(box().check()) << "the keys keep showing the answer";
}

TEST_F(CounterLock, TheHighlightFollowsTheTapAndHidesOnTheFourthTick) {
    build("DAMEO");
    driver->tap("_gimic1HitAreaMC");
    auto select = driver->find("_gimic1MC/_selectMC");
    EXPECT_FALSE(select->visible());
    // The tap already runs one tick. Two more make the third, where the highlight still shows, and
    // one more makes the fourth, where it is gone.
    driver->tap("_gimic1MC/_btn2");  // and its first tick after it
    auto btn = driver->find("_gimic1MC/_btn2");
    EXPECT_TRUE(select->visible());
    EXPECT_EQ(select->x(), btn->x());
    EXPECT_EQ(select->y(), btn->y());
    driver->ticks(2);
    EXPECT_TRUE(select->visible()) << "the 3rd tick";
    driver->ticks(1);
    EXPECT_FALSE(select->visible()) << "the 4th tick";
    driver->tap("_gimic1MC/_btn3");
    EXPECT_TRUE(select->visible());
    // This comes on the second tick after the tap on key 3, too early for the highlight to run out
    // by itself, so it is the reset that hides it.
    driver->tap(driver->findInDialog("_resetBtn"));
    EXPECT_FALSE(select->visible()) << "a reset hides it at once";
}

TEST_F(CounterLock, DameoAndKajiHaveASecondView) {
    for (const char* tag : {"DAMEO", "KAJI"}) {
        build(tag);
        driver->tap("_gimic2HitAreaMC");
        EXPECT_EQ(box().getHakoStat(), 2) << tag;
        EXPECT_TRUE(driver->find("_gimic2MC")->visible()) << tag;
        EXPECT_FALSE(driver->findInDialog("_resetBtn")->visible()) << tag << ": view 1 only";
        // Destroys the first dialog before the next one is made. Assigning a new driver in build()
        // would construct the second while the first still existed on the same run.
        driver.reset();
    }
}

TEST_F(CounterLock, SexyHandsItsItemOutOncePerPuzzlePhase) {
    build("SEXY");
    // The cast to Clip is needed for currentFrame(). Frame 1 is the box with its item still there,
    // frame 2 the box after the pick-up.
    auto closed = std::static_pointer_cast<rt::Clip>(driver->find("_hakoCloseMC"));
    auto area = driver->find("_gimic2HitAreaMC");
    EXPECT_EQ(closed->currentFrame(), 1);
    driver->tap(area);
    EXPECT_EQ(run.tracesWith("HakoPop itemGet 1").size(), 1u);
    EXPECT_EQ(closed->currentFrame(), 2);
    EXPECT_FALSE(area->visible());
    // Opening view 1 and going back makes the box show its overview again, which must not undo the
    // pick-up.
    driver->tap("_gimic1HitAreaMC");
    driver->tap(driver->findInDialog("_kakudaiBackBtn"));
    EXPECT_FALSE(area->visible()) << "the overview does not bring it back";
    driver->box().restartStep(true);
    EXPECT_FALSE(area->visible()) << "nor the reset to the overview";
    // restartStep(true) alone left the area hidden just above, so it is init() that forgets the
    // pick-up. The second restartStep(true) then shows the overview from the fresh state.
    driver->box().init();  // the next puzzle phase
    driver->box().restartStep(true);
    EXPECT_TRUE(area->visible());
    EXPECT_EQ(closed->currentFrame(), 1);
}

TEST_F(CounterLock, TheLampBoardSwitchesLampsAndStartsDark) {
    build("HIGH");
    driver->tap("_gimic1HitAreaMC");
    for (int n = 1; n <= 20; ++n)
        EXPECT_FALSE(driver->find("_gimic1MC/_output" + std::to_string(n))->visible()) << n;
    // The pointer is fetched once and kept, so the checks below follow the same lamp through on,
    // off, on and reset.
    auto lamp = driver->find("_gimic1MC/_output7");
    driver->tap("_gimic1MC/_btn7");
    EXPECT_TRUE(lamp->visible());
    driver->tap("_gimic1MC/_btn7");
    EXPECT_FALSE(lamp->visible());
    // Lights the lamp again first, since a reset of a dark board would prove nothing.
    driver->tap("_gimic1MC/_btn7");
    driver->tap(driver->findInDialog("_resetBtn"));
    EXPECT_FALSE(lamp->visible()) << "a reset puts every lamp out";
}

// --- each member's input sound on its answer, and the open box not before +56
struct SoundCase {
    const char* name;  // the stage tag, a row of the answer table
    const char* sound;
};

class CounterSound : public ScreenFixture, public ::testing::TestWithParam<SoundCase> {};

// Plays a whole answer row, counts the key sounds, then looks at the box on both sides of the
// opening tick.
TEST_P(CounterSound, KeysPlayTheirSoundAndTheBoxOpensOnTick56) {
    const std::string tag = GetParam().name;
    const HakoAnswer* row = nullptr;
    for (const auto& a : hakoAnswers())
        if (a.tag == tag) row = &a;
    // Stops the test here when the table has no such tag, because row is dereferenced below.
    ASSERT_TRUE(row) << tag << " in the answer table";
    HakoDriver driver(run, tag);
    ASSERT_TRUE(driver.open());
    for (const auto& in : row->inputs) give(driver, in);
    // One input of the row is not a key tap and plays no key sound, hence the minus one: four
    // inputs have to give three sounds.
    EXPECT_EQ(run.tracesWith(std::string("sound play ") + GetParam().sound + " ").size(),
              row->inputs.size() - 1)
        << "one a key tap";
    // The last tap ran tick 1, so 54 more reach tick 55 with the box still closed. The single tick
    // after that is 56, when the open picture replaces the closed one.
    driver.ticks(54);  // after the last tap's own tick (+1), up to +55
    EXPECT_FALSE(driver.find("_hakoOpenMC")->visible());
    driver.ticks(1);
    EXPECT_TRUE(driver.find("_hakoOpenMC")->visible());
    EXPECT_FALSE(driver.find("_hakoCloseMC")->visible());
}

INSTANTIATE_TEST_SUITE_P(Box, CounterSound,
                         ::testing::Values(SoundCase{"DAIHON", "SE_INPUT_PLASTIC"},
                                           SoundCase{"WARIKAN", "SE_INPUT_METAL"},
                                           SoundCase{"BUYUDEN", "SE_INPUT"},
                                           SoundCase{"HIGH", "SE_INPUT"}),
                         CaseName{});

// --- what each position shows, against the stage's hint and answer pictures
struct FaceCase {
    const char* name;
    // Index 0 holds the face of position 1, so lookups by position subtract 1.
    std::vector<std::string> faces;  // position 1 first
    // When false, the exact list after "左から" is not looked for. The faces must still turn up in
    // the answer in the right order.
    bool listed = true;              // the answer lists the faces from the left between "・"
};

class CounterFaces : public ScreenFixture, public ::testing::TestWithParam<FaceCase> {
protected:
    // The text a display shows on its current frame.
    static std::string shown(rt::Container& display) {
        // Joins the visible text fields that are direct children of the display. Text nested
        // deeper is not collected, and a display without visible text gives an empty string.
        std::string out;
        for (const auto& c : display.children())
            if (auto* t = dynamic_cast<rt::TextField*>(c.get()); t && t->visible())
                out += t->text();
        return out;
    }
    std::string caption(const std::string& picture) const {
        // An unknown picture gives an empty caption. The test refuses that for the answer, while
        // an empty hint just has no clues to compare.
        const auto* sym = run.library->symbol(picture);
        return sym ? sym->look.caption : std::string();
    }
};

// A face as the texts write it: "0" and "1" between "・", words as they stand.
TEST_P(CounterFaces, EachPositionShowsWhatTheCluesName) {
    const auto& c = GetParam();
    HakoDriver driver(run, c.name);
    ASSERT_TRUE(driver.built);
    auto& box = static_cast<HAKO_COUNTER&>(driver.box());
    const auto& row = box.getRow();
    // Has to hold before the loops, which index faces by position up to row.positions.
    ASSERT_EQ(static_cast<int>(c.faces.size()), row.positions);
    for (int k = 1; k <= row.keys; ++k) {
        auto display = std::dynamic_pointer_cast<rt::Clip>(
            driver.find("_gimic1MC/_output" + std::to_string(k)));
        ASSERT_TRUE(display) << k;
        // With one frame per position, frame f shows position f, and the frame loop stays inside
        // the clip.
        ASSERT_EQ(display->totalFrames(), row.positions) << "display " << k;
        for (int f = 1; f <= row.positions; ++f) {
            display->gotoAndStop(f);
            EXPECT_EQ(shown(*display), c.faces[f - 1]) << "display " << k << " frame " << f;
        }
    }
    const std::string tag = c.name;
    const std::string answer = caption("ANS_" + tag + "_BMP");
    const std::string hint = caption("HINT_" + tag + "_BMP");
    ASSERT_FALSE(answer.empty());
    // the answer names the faces of the answer positions from the left, in order
    std::size_t at = answer.find("答え");
    // Each search starts after the face found before, so order counts and a face used twice has to
    // appear twice. Without "答え" the search starts at npos, finds nothing and the assertion fails.
    for (int a : row.ans) {
        at = answer.find(c.faces[a - 1], at);
        ASSERT_NE(at, std::string::npos) << "answer face " << c.faces[a - 1] << " in " << answer;
        at += c.faces[a - 1].size();
    }
    if (c.listed) {
        std::string list;
        // Builds the exact list, so positions 1 and 3 of a digit lock become "1・3".
        for (int a : row.ans) list += (list.empty() ? "" : "・") + c.faces[a - 1];
        EXPECT_NE(answer.find("左から " + list), std::string::npos) << list << " in " << answer;
    }
    // and the face every key starts on
    const std::string start = c.faces[row.start - 1];
    // Two wordings are accepted: "すべて" speaks of all the keys, "どちらも" of both.
    EXPECT_TRUE(answer.find("始めはすべて" + start) != std::string::npos ||
                answer.find("始めはどちらも" + start) != std::string::npos)
        << answer;
    // "X の次は Y" and "A→B→C" in either picture follow the faces' order
    const auto n = c.faces.size();
    // The last face leads back to the first, as the keys do: with six digits, next("6") is "1". A
    // name that is not a face gives "?", so a clue with a wrong name fails its comparison.
    auto next = [&](const std::string& a) -> std::string {
        for (std::size_t i = 0; i < n; ++i)
            if (c.faces[i] == a) return c.faces[(i + 1) % n];
        return "?";
    };
    for (const std::string& text : {hint, answer}) {
        for (auto p = text.find("の次は"); p != std::string::npos; p = text.find("の次は", p + 1)) {
            const auto open = text.rfind("（", p);
            ASSERT_NE(open, std::string::npos);
            // Cuts out what stands between the nearest opening bracket and "の次は". In "（6の次は1）"
            // that is "6", and the cut below gives "1". Lengths are in bytes, so the full-width
            // marks are measured with size() and not counted as one.
            const std::string from =
                text.substr(open + std::string("（").size(), p - open - std::string("（").size());
            const std::string to =
                text.substr(p + std::string("の次は").size(),
                            text.find("）", p) - p - std::string("の次は").size());
            EXPECT_EQ(next(from), to) << text;
        }
        const std::string arrow = "→";
        for (auto p = text.find(arrow); p != std::string::npos; p = text.find(arrow, p + 1)) {
            // the face just before the arrow is one of the faces; the one after follows it
            for (const auto& f : c.faces) {
                // The length test comes first because p - f.size() is unsigned and would wrap for
                // an arrow near the start of the text. Faces that do not end right at the arrow
                // are passed over.
                if (p < f.size() || text.compare(p - f.size(), f.size(), f) != 0) continue;
                const std::string after = text.substr(p + arrow.size(), next(f).size());
                EXPECT_EQ(after, next(f)) << f << " in " << text;
            }
        }
    }
}

// Position 10 shows "0", so a key that starts on 10 reads as zero.
const std::vector<std::string> DIGITS_0 = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "0"};
std::vector<std::string> digits(int n) {
    std::vector<std::string> out;
    for (int i = 1; i <= n; ++i) out.push_back(std::to_string(i));
    return out;
}

// HIGH is not listed, because its outputs are lamps that are shown or hidden and have no faces to
// step through.
INSTANTIATE_TEST_SUITE_P(
    Stages, CounterFaces,
    ::testing::Values(
        FaceCase{"BUYUDEN", DIGITS_0}, FaceCase{"DAIHON", digits(9)}, FaceCase{"DAMEO", DIGITS_0},
        FaceCase{"FORGET", DIGITS_0}, FaceCase{"GAP", digits(6)}, FaceCase{"GOKON", digits(8)},
        FaceCase{"IDOL", {"赤", "青", "黄", "緑", "ピンク", "紫"}}, FaceCase{"KAJI", DIGITS_0},
        FaceCase{"KAREPIPPI", {"ハート", "ほし", "おんぷ", "にこちゃん", "しずく"}, false},
        FaceCase{"KINENBI", DIGITS_0},
        FaceCase{"MAZAKON", {"カレー", "ハンバーグ", "肉じゃが", "オムライス"}},
        FaceCase{"NANDEMO", {"ラーメン", "パスタ", "おすし", "カレー"}, false},
        FaceCase{"NIOWASE", digits(9)}, FaceCase{"NUKEGAKE", digits(8)},
        FaceCase{"PRESENT", {"赤", "青", "黄", "緑", "白"}}, FaceCase{"ROMEO", digits(9)},
        FaceCase{"SEXY", digits(5)}, FaceCase{"SURUSAGI", digits(6)},
        FaceCase{"TARASHI", digits(5)}, FaceCase{"WAKARERU", digits(5)},
        FaceCase{"WARIKAN", DIGITS_0}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace zemdo::test
