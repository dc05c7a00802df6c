// Every stage set, ticked as the play screen ticks it: the opening, the talks up to the guest's
// count and then the last again, the puzzle phase, and both verdicts' after-stories with the
// figures each shows and the figure each exit and entrance fades; the stage events; the lit set
// of SURPRISE. One table of cases, a row a stage.

#include <gtest/gtest.h>

#include <sstream>

#include "ScreenFixture.h"
#include "game/Tables.h"
#include "game/common/Pro.h"
#include "game/stage/STAGE_SET.h"

namespace zemdo::test {
namespace {

// The two verdicts handed to changeStep with "scenario_3"; the paired forgive and guilty columns
// of SetCase follow them.
constexpr int FORGIVE = Tables::JUDGE_YURUSU;
constexpr int GUILTY = Tables::JUDGE_BATSU;

// The figures by short name, as paths below the set ("F2" of TARASHI lies in its group).
struct Figure {
    // The name is what the expected strings use. state() takes a name starting with "E" to be an
    // event clip and casts it to rt::Clip, so keep that initial for clips with frame labels.
    const char* name;
    const char* path;
};
// The order of the rows matters: shown() and state() list figures in this order and fading()
// returns the first match, so moving a row changes the expected strings. "X" is a group rather
// than a figure; shown() and state() skip it, and only fading() reports it.
constexpr Figure FIGURES[] = {
    {"G", "_kyaku1Scenario1MC"},  {"H", "_kyaku1HitAreaMC"},
    {"B", "_kyaku1HukidasiMC"},   {"S", "_haikeiSotoMC"},
    {"F1", "_kyaku1Scenario3MC"}, {"F2", "_kyaku2Scenario3MC"},
    {"F3", "_kyaku3Scenario3MC"}, {"F4", "_kyaku4Scenario3MC"},
    {"W", "_waiterMC"},           {"E1", "_event1MC"},
    {"E2", "_event2MC"},          {"shadow", "_shadow"},
    {"cake", "_cakeMC"},          {"X", "_exitMC"},
};

struct SetCase {
    const char* name;
    // Distinct talks of the guest; the test taps once more than this to see the last one repeat.
    int talks;
    // After-story figures shown (besides the background): forgive, guilty.
    const char* shownForgive;
    // Written without the leading "S", which the test puts in front, so "F1 F2" is compared as "S
    // F1 F2".
    const char* shownGuilty;
    // The figures three exits (then, after a new step, three entrances) fade; "-" for none.
    const char* exitsForgive;
    // One short name per call, in call order: "F3 F2 F2" means the first exit fades F3 and the
    // next two fade F2.
    const char* exitsGuilty;
    const char* entersForgive;
    const char* entersGuilty;
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter, so it has to stay
// in the namespace of SetCase; without it a failure would show the struct as raw bytes.
void PrintTo(const SetCase& c, std::ostream* os) {
    *os << c.name;
}

// A stage's set built as the play screen builds it and ticked every tick.
class StageSetFixture : public ScreenFixture {
protected:
    // A failed ASSERT only returns from this function, but as build runs inside SetUp, GoogleTest
    // then skips the test body, so the tests can use set without checking it.
    void build(const std::string& tag) {
        int no = 0;
        // Looks the tag up in rows 1 to 43 and stops at the first match; 0 is no row and so stands
        // for "not found".
        for (int n = 1; n <= 43 && !no; ++n)
            if (app()._tables->getStageTag(n) == tag) no = n;
        ASSERT_GT(no, 0) << "stage " << tag << " in the stage table";
        app().pro->setSelectStageNo(no, Tables::JUDGE_NONE);
        set = std::dynamic_pointer_cast<STAGE_SET>(run.library->instantiate("stage.STAGE_" + tag));
        ASSERT_TRUE(set) << "no stage.STAGE_" << tag;
        app().addChild(set);
        set->_start();
        set->changeStep("scenario_1");
        // The callback is stored in the loop, so it captures a weak pointer: a shared one would
        // keep the set alive for as long as the listener is registered.
        std::weak_ptr<STAGE_SET> weak = set;
        run.loop.addTickListener(weak, [weak] {
            if (auto s = weak.lock()) s->play_loop();
        });
    }
    // Runs before the ScreenFixture base is destroyed, so app() can still be used. set is null
    // when build failed before or at the instantiation.
    ~StageSetFixture() {
        if (!set) return;
        set->_remove();
        app().removeChild(set);
    }

    // Walks the path one part at a time, going down only through clips, and returns null for a
    // figure this stage lacks; callers rely on that to skip table rows.
    std::shared_ptr<rt::DisplayObject> find(const char* path) const {
        std::shared_ptr<rt::Clip> at = set;
        std::istringstream parts(path);
        std::string part;
        std::shared_ptr<rt::DisplayObject> obj;
        while (at && std::getline(parts, part, '/')) {
            obj = at->optionalChild<rt::DisplayObject>(part);
            at = std::dynamic_pointer_cast<rt::Clip>(obj);
        }
        // TARASHI keeps these two figures inside _exitMC. The longer path matches neither of these
        // comparisons, so the recursion goes one level deep and gives null if the group has no
        // such figure either.
        if (!obj && std::string(path) == "_kyaku2Scenario3MC")
            return find("_exitMC/_kyaku2Scenario3MC");
        if (!obj && std::string(path) == "_kyaku4Scenario3MC")
            return find("_exitMC/_kyaku4Scenario3MC");
        return obj;
    }
    // Shown on screen: the figure and every clip above it up to the set visible.
    bool onScreen(const rt::DisplayObject& obj) const {
        // The walk stops at the set, so the set's own visible flag does not count, while a hidden
        // group hides the figures in it.
        for (const rt::DisplayObject* o = &obj; o && o != set.get(); o = o->parent())
            if (!o->visible()) return false;
        return true;
    }
    // TARASHI's group counts through the figures it holds.
    std::string shown() const {
        std::string out;
        // The initializer looks the figure up for every row; "X" is dropped here because its
        // members are listed by themselves.
        for (const auto& f : FIGURES)
            if (auto obj = find(f.path); std::string(f.name) != "X" && obj && onScreen(*obj))
                out += (out.empty() ? "" : " ") + std::string(f.name);
        return out;
    }
    // The figure a fade acts on: the one whose opacity stands between 0 and 1 a tick after.
    std::string fading() const {
        // The bounds are strict because an entrance starts at 0 and a finished fade rests at 1.
        // Visibility is not asked. A group's fade changes the group's own opacity and not that of
        // its members, which is why TARASHI's exits read "X".
        for (const auto& f : FIGURES)
            if (auto obj = find(f.path); obj && obj->alpha() > 0 && obj->alpha() < 1) return f.name;
        return "-";
    }
    // Three exits or entrances in a new after-story step, each run to its end as the play
    // screen does (the flag 2 acknowledged).
    std::string fades(int judge, bool exits) {
        // init and a fresh step restart the counts, so each call of fades() is independent of the
        // one before; the three fades below share one step so that the count can move on between
        // them.
        set->init();
        set->changeStep("scenario_3", judge);
        std::string out;
        for (int i = 0; i < 3; ++i) {
            exits ? set->kyakuExit() : set->kyakuEnter();
            // One tick takes the opacity off its starting value, which fading() needs in order to
            // see it.
            run.tick();
            out += (out.empty() ? "" : " ") + fading();
            // A limit, not a duration. With a twenty-tick fade, one tick has passed before the
            // loop, the flag reads 2 at t = 19, is reset there and the loop breaks. Without a
            // figure the flags stay 0 and it breaks at t = 0.
            for (int t = 0; t < 25; ++t) {
                // Reset before the check below, so that a fade that has just ended leaves the loop
                // in the same pass.
                if (set->getKyakuExitFlg() == 2) set->reetKyakuExitFlg();
                if (set->getKyakuEnterFlg() == 2) set->reetKyakuEnterFlg();
                if (set->getKyakuExitFlg() == 0 && set->getKyakuEnterFlg() == 0) break;
                run.tick();
            }
            EXPECT_EQ(set->getKyakuExitFlg() + set->getKyakuEnterFlg(), 0) << "the fade ends";
        }
        return out;
    }
    // Needs the puzzle step, where the touch area is shown. Press and release fall on separate
    // ticks so that the set handles each, and the last ticks let it raise the request.
    void tapGuest() {
        auto area = find("_kyaku1HitAreaMC");
        const auto b = area->getBounds(nullptr);
        run.pointer->press(b.x + b.width / 2, b.y + b.height / 2);
        run.tick();
        run.pointer->release(b.x + b.width / 2, b.y + b.height / 2);
        run.ticks(2);
    }

    // As shown(), each event clip with the label of the frame it stands on and a scale other
    // than 1 ("E1:EVENT1x0.8"; "E1:" once it has played on).
    std::string state() const {
        // Built with a stream so that a scale prints in short form, 0.8 and not 0.800000.
        std::ostringstream out;
        for (const auto& f : FIGURES) {
            auto obj = find(f.path);
            if (std::string(f.name) == "X" || !obj || !onScreen(*obj)) continue;
            out << (out.tellp() > 0 ? " " : "") << f.name;
            // Figures other than event clips are given by name alone.
            if (f.name[0] != 'E') continue;
            out << ":" << std::static_pointer_cast<rt::Clip>(obj)->currentFrameLabel();
            if (obj->scaleX() != 1) out << "x" << obj->scaleX();
        }
        return out.str();
    }

    // Null until build succeeds.
    std::shared_ptr<STAGE_SET> set;
};

class StageSetPlay : public StageSetFixture, public ::testing::TestWithParam<SetCase> {
protected:
    void SetUp() override { build(GetParam().name); }
};

TEST_P(StageSetPlay, StepsTalksAndAfterStories) {
    const auto& c = GetParam();
    for (const char* step : {"scenario_-1", "scenario_1"}) {
        set->init();
        set->changeStep(step);
        EXPECT_EQ(shown(), "G") << step;
    }
    // The box cut-in, then taps on the guest with the play screen taking each request.
    set->init();
    set->init();
    set->changeStep("nazotoki");
    EXPECT_EQ(shown(), "G H B");
    std::string talks, want;
    // With two talks, three taps give "talk_1_1 talk_1_2 talk_1_2 ".
    for (int i = 1; i <= c.talks + 1; ++i) {
        tapGuest();
        EXPECT_EQ(shown(), "G") << "the area and the bubble hide with a request";
        talks += set->changeStep1Tag + " ";
        want += "talk_1_" + std::to_string(std::min(i, c.talks)) + " ";
        // Stands in for the play screen: it takes the tag, then enters the puzzle step again.
        // Without that step the touch area would stay hidden and the next tap would ask for
        // nothing.
        set->changeStep1Tag.clear();
        set->changeStep("nazotoki");
    }
    EXPECT_EQ(talks, want);
    for (const char* step : {"interstitial", "scenario_2"}) {
        set->init();
        set->changeStep(step);
        EXPECT_EQ(shown(), "G") << step;
    }
    set->init();
    set->changeStep("scenario_3", FORGIVE);
    EXPECT_EQ(shown(), std::string("S ") + c.shownForgive) << "forgive";
    set->init();
    set->changeStep("scenario_3", GUILTY);
    EXPECT_EQ(shown(), std::string("S ") + c.shownGuilty) << "guilty";
    set->changeStep("unknown");
    EXPECT_EQ(shown(), "") << "a step the set does not know shows nothing";
}

// Exits and entrances are run in separate steps, so an entrance here is never preceded by an exit;
// Surprise covers the mixed order.
TEST_P(StageSetPlay, ExitsAndEntrancesFadeTheirFigures) {
    const auto& c = GetParam();
    EXPECT_EQ(fades(FORGIVE, true), c.exitsForgive) << "exits, forgive";
    EXPECT_EQ(fades(GUILTY, true), c.exitsGuilty) << "exits, guilty";
    EXPECT_EQ(fades(FORGIVE, false), c.entersForgive) << "entrances, forgive";
    EXPECT_EQ(fades(GUILTY, false), c.entersGuilty) << "entrances, guilty";
}

TEST_P(StageSetPlay, PlacedClipsAreInertButTheTouchAreaAndTheBubble) {
    set->init();
    set->changeStep("nazotoki");
    for (const auto& f : FIGURES) {
        auto obj = find(f.path);
        const std::string name = f.name;
        // A stage has only some of the figures in the table, so missing ones are passed over; the
        // two touchable ones are checked below.
        if (!obj || name == "H" || name == "B") continue;
        EXPECT_FALSE(obj->mouseEnabled()) << f.path;
    }
    EXPECT_TRUE(find("_kyaku1HitAreaMC")->mouseEnabled());
    // mouseChildren belongs to containers, hence the cast.
    auto bubble = std::dynamic_pointer_cast<rt::Container>(find("_kyaku1HukidasiMC"));
    ASSERT_TRUE(bubble);
    EXPECT_TRUE(bubble->mouseEnabled());
    EXPECT_FALSE(bubble->mouseChildren()) << "its caption never takes the touch";
}

// --- stage events: five in one after-story, a tick apart, then one after a new step
struct EventCase {
    const char* name;
    // Each entry is a state() string, so the figures come in the order of FIGURES.
    const char* states;  // after each event, " | " between; " || " before the new step's
};

void PrintTo(const EventCase& c, std::ostream* os) {
    *os << c.name;
}

class StageEvent : public StageSetFixture, public ::testing::TestWithParam<EventCase> {
protected:
    void SetUp() override { build(GetParam().name); }
};

TEST_P(StageEvent, EventsFollowTheirCount) {
    set->init();
    set->changeStep("scenario_3", FORGIVE);
    std::string states;
    for (int i = 0; i < 5; ++i) {
        EXPECT_TRUE(set->stageEvent()) << "the line's text starts at once";
        // Read before the tick, so a clip is seen on the frame its event sent it to.
        states += (i ? " | " : "") + state();
        run.tick();
    }
    // Shows that the count restarts: CINDERELLA alternates EVENT1 and EVENT2 and ends its five on
    // EVENT1, so a sixth event without the restart would give EVENT2, where EVENT1 is expected.
    set->init();
    set->changeStep("scenario_3", FORGIVE);
    set->stageEvent();
    states += " || " + state();
    EXPECT_EQ(states, GetParam().states);
}

// HIGH grows from 0.8 to 0.9 and then to full size, where the suffix goes. SEXY and STALKER show
// no event clip; their events change the figures instead: SEXY goes from F1 F2 to F1 F3, and
// STALKER adds F2.
INSTANTIATE_TEST_SUITE_P(
    Stage, StageEvent,
    ::testing::Values(
        EventCase{"CINDERELLA",
                  "S F1 F3 E1:EVENT1 | S F1 F3 E1:EVENT2 | S F1 F3 E1:EVENT1 | "
                  "S F1 F3 E1:EVENT2 | S F1 F3 E1:EVENT1 || S F1 F3 E1:EVENT1"},
        EventCase{"DAMEO",
                  "S F1 E1:EVENT1 | S F1 E1:EVENT2 | S F1 E1:EVENT1 | S F1 E1:EVENT2 | "
                  "S F1 E1:EVENT1 || S F1 E1:EVENT1"},
        EventCase{"DELICACY",
                  "S F1 E1:EVENT1 | S F1 E1:EVENT2 | S F1 E1:EVENT1 | "
                  "S F1 E1:EVENT2 | S F1 E1:EVENT1 || S F1 E1:EVENT1"},
        EventCase{"HIGH",
                  "S F1 F2 F3 E1:EVENT1x0.8 | S F1 F2 F3 E1:EVENT2x0.9 | "
                  "S F1 F2 F3 E1:EVENT3 | S F1 F2 F3 E1:EVENT4 | S F1 F2 F3 E1: || "
                  "S F1 F2 F3 E1:EVENT1x0.8"},
        EventCase{"ROMEO",
                  "S F1 E1:EVENT1 | S F1 E1:EVENT2 E2:EVENT1 | S F1 E1: E2: | "
                  "S F1 E1: E2: | S F1 E1: E2: || S F1 E1:EVENT1"},
        EventCase{"SEXY", "S F1 F3 | S F1 F3 | S F1 F3 | S F1 F3 | S F1 F3 || S F1 F3"},
        EventCase{"STALKER", "S F1 F2 | S F1 F2 | S F1 F2 | S F1 F2 | S F1 F2 || S F1 F2"},
        // No event of its own: the base's.
        EventCase{"AIKAGI", "S F1 F2 | S F1 F2 | S F1 F2 | S F1 F2 | S F1 F2 || S F1 F2"}),
    CaseName{});

// --- SURPRISE: one count over exits and entrances, and the light
class Surprise : public StageSetFixture, public ::testing::Test {
protected:
    void SetUp() override {
        build("SURPRISE");
        set->init();
        set->changeStep("scenario_3", FORGIVE);
    }
    // One exit (true) or entrance run to its end; the figure it faded.
    std::string fade(bool exit) {
        // Unlike fades(), this does not start a new step, so the count carries over from one call
        // to the next.
        exit ? set->kyakuExit() : set->kyakuEnter();
        run.tick();
        const std::string f = fading();
        for (int t = 0; t < 25 && set->getKyakuExitFlg() + set->getKyakuEnterFlg() > 0; ++t) {
            if (set->getKyakuExitFlg() == 2) set->reetKyakuExitFlg();
            if (set->getKyakuEnterFlg() == 2) set->reetKyakuEnterFlg();
            run.tick();
        }
        return f;
    }
};

TEST_F(Surprise, ExitsAndEntrancesShareOneCount) {
    std::string seq;
    // Traced: exit F2 makes the count 1, the repeated exit leaves it, entrance W makes 2, exit W 3
    // and entrance F2 4. Five fades, four counted.
    for (bool exit : {true, true, false, true, false}) seq += fade(exit) + " ";
    EXPECT_EQ(seq, "F2 F2 W W F2 ") << "a second exit in a row fades F2 again, uncounted";
    EXPECT_EQ(set->getKyakuCnt(), 4);
}

TEST_F(Surprise, TheLightComesOnThenItsSecondClipFadesOutOverHundredTicks) {
    set->stageEvent();
    // The traces add up over the whole test, so this stays at 1 until the light is switched on
    // again in a new step.
    EXPECT_EQ(run.tracesWith("sound play SE_LIGHT ").size(), 1u);
    EXPECT_EQ(shown(), "S F1 F2 W E1 E2");
    auto e2 = find("_event2MC");
    set->stageEvent();
    run.ticks(99);
    EXPECT_TRUE(e2->visible());
    // Each tick takes off 0.01, leaving 0.01 after 99; the tolerance absorbs the rounding of the
    // repeated steps.
    EXPECT_NEAR(e2->alpha(), 0.01, 1e-9);
    run.tick();
    EXPECT_FALSE(e2->visible());
    // Opacity is put back when the clip hides, so that the next first event can show it in full.
    EXPECT_DOUBLE_EQ(e2->alpha(), 1);
    // Reads 3 after only two calls, so this count is not simply the number of calls.
    EXPECT_EQ(set->getEventCnt(), 3);
    set->stageEvent();
    EXPECT_FALSE(e2->visible()) << "a third event does nothing";
    EXPECT_EQ(run.tracesWith("sound play SE_LIGHT ").size(), 1u);
    set->init();
    set->changeStep("scenario_3", FORGIVE);
    EXPECT_EQ(shown(), "S F1 F2") << "a new block hides the light";
    set->stageEvent();
    EXPECT_EQ(run.tracesWith("sound play SE_LIGHT ").size(), 2u) << "its first event again";
}

// Each name must be a tag in the stage table and also name a stage.STAGE_ symbol, since build uses
// it for both. LYRIC's guilty exits, "W F2 F1", show a different figure for each count; NIOWASE
// shows the verdict choosing the figure, F2 when forgiven and F1 when guilty.
INSTANTIATE_TEST_SUITE_P(
    Stage, StageSetPlay,
    ::testing::Values(
        SetCase{"AIKAGI", 2, "F1 F2", "F1 F2", "- - -", "- - -", "- - -", "- - -"},
        SetCase{"ANIME", 3, "F1 F2", "F1 F2", "F2 F2 F2", "F2 F2 F2", "F3 F3 F3", "F4 F4 F4"},
        SetCase{"BUYUDEN", 3, "F1 F2", "F1 F2", "F1 F1 F1", "F1 F1 F1", "F3 F3 F3", "F3 F3 F3"},
        SetCase{"CINDERELLA", 3, "F1 F3", "F1", "W W W", "W W W", "W W W", "F2 F2 F2"},
        SetCase{"DAIHON", 3, "F1 F2", "F1 F2", "- - -", "- - -", "- - -", "- - -"},
        SetCase{"DAMEO", 2, "F1", "F1 F4", "F3 F3 F3", "F3 F3 F3", "F2 F2 F2", "F3 F3 F3"},
        SetCase{"DELICACY", 2, "F1", "F1", "F2 F2 F2", "F2 F2 F2", "F2 F2 F2", "F2 F2 F2"},
        SetCase{"ETO", 3, "F1 F2", "F1 F2", "F2 F2 F2", "F2 F2 F2", "- - -", "- - -"},
        SetCase{"FACE", 2, "F1 F2", "F1 F2", "F3 F3 F3", "F3 F3 F3", "F3 F3 F3", "F3 F3 F3"},
        SetCase{"FORGET", 1, "F1 F2", "F1 F2", "W W W", "W W W", "W W W", "W W W"},
        SetCase{"GAKUWARI", 2, "F1 F2", "F1 F2", "F2 F2 F2", "F2 F2 F2", "- - -", "- - -"},
        SetCase{"GAP", 3, "F1 F2", "F1 F2", "F3 F2 F2", "F3 F2 F2", "F3 F3 F3", "F3 F3 F3"},
        SetCase{"GOKON", 2, "F1 F2", "F1 F2 F3", "- - -", "- - -", "F4 F4 F4", "F4 F4 F4"},
        SetCase{"HIGH", 3, "F1 F2 F3", "F1 F2 F3", "F1 F1 F1", "F1 F1 F1", "- - -", "- - -"},
        SetCase{"IDOL", 3, "F1", "F1", "- - -", "- - -", "F2 F2 F2", "F3 F3 F3"},
        SetCase{"ITAZURA", 2, "F1", "F1", "- - -", "- - -", "F2 F2 F2", "F2 F2 F2"},
        SetCase{"IZON", 2, "F1 F2", "F1 F2", "F1 F1 F1", "F1 F1 F1", "W W W", "W W W"},
        SetCase{"KAJI", 1, "F1 F2", "F1 F2", "F2 F2 F2", "F2 F2 F2", "- - -", "- - -"},
        SetCase{"KAREPIPPI", 3, "F1 F2", "F1 F2", "F2 F2 F2", "F2 F2 F2", "- - -", "- - -"},
        SetCase{"KINENBI", 3, "F1 F2", "F1 F2", "F3 F2 F2", "F3 F2 F2", "F3 F3 F3", "F3 F3 F3"},
        SetCase{"LOVE_LETTER", 2, "F1 F2", "F1 F2", "F2 F2 F2", "F2 F2 F2", "- - -", "- - -"},
        SetCase{"LYRIC", 3, "F1 F2", "F1 F2", "W W W", "W F2 F1", "W W W", "W W W"},
        SetCase{"MAZAKON", 2, "F1 F2 shadow", "F1 F2 shadow", "F2 F3 F3", "F2 F3 F3", "F3 F3 F3",
                "F3 F3 F3"},
        SetCase{"MINICAR", 2, "F1 F2 F3", "F1 F2", "F3 F3 F3", "F3 F3 F3", "F3 F3 F3", "F3 F3 F3"},
        SetCase{"MOTETEKU", 3, "F1 F2", "F1 F2", "- - -", "- - -", "- - -", "- - -"},
        SetCase{"NANDEMO", 2, "F1 F2", "F1 F2", "- - -", "- - -", "- - -", "- - -"},
        SetCase{"NIOWASE", 2, "F1 F2 cake", "F1 cake", "F2 F2 F2", "F1 F1 F1", "F2 F2 F2",
                "F3 F4 F4"},
        SetCase{"NUKEGAKE", 3, "F1", "F1", "F3 F3 F3", "F3 F3 F3", "F2 F3 F3", "F3 F2 F2"},
        SetCase{"PRESENT", 2, "F1", "F1", "- - -", "- - -", "F2 F2 F2", "F2 F2 F2"},
        SetCase{"RABBIT", 2, "F1", "F1", "- - -", "- - -", "F2 W W", "F2 W W"},
        SetCase{"ROMEO", 3, "F1", "F1", "- - -", "- - -", "F2 F2 F2", "F2 F2 F2"},
        SetCase{"SEISAN", 2, "F1 F2", "F1 F2", "F2 F2 F2", "F1 F1 F1", "- - -", "- - -"},
        SetCase{"SEXY", 2, "F1 F2", "F1 F2", "- - -", "- - -", "- - -", "- - -"},
        SetCase{"SHOKAI", 3, "F1 F2", "F1 F2", "- - -", "- - -", "- - -", "- - -"},
        SetCase{"SNOW", 2, "F1", "F1", "- - -", "- - -", "F2 F2 F2", "F2 F2 F2"},
        SetCase{"SOKUBAKU", 2, "F1 F2", "F1 F2", "W W W", "W W W", "W W W", "W W W"},
        SetCase{"STALKER", 3, "F1", "F1", "- - -", "- - -", "- - -", "- - -"},
        // Exits and entrances share one count: an entrance first finds no figure.
        SetCase{"SURPRISE", 2, "F1 F2", "F1 F2", "F2 F2 F2", "F2 F2 F2", "- - -", "- - -"},
        SetCase{"SURUSAGI", 2, "F1 F2", "F1 F2", "- - -", "- - -", "F3 F4 W", "F3 F4 W"},
        SetCase{"TARASHI", 2, "F1 F2", "F1 F2", "X X X", "X X X", "F3 W W", "F4 F4 F4"},
        SetCase{"WAKARERU", 2, "F1 F2", "F1 F2", "F2 F2 F2", "F2 F2 F2", "- - -", "- - -"},
        SetCase{"WARIKAN", 2, "F1 F2", "F1 F2", "W F2 F2", "W F2 F2", "W W W", "W W W"},
        SetCase{"XMAS", 3, "F1", "F1", "- - -", "- - -", "F2 F2 F2", "F2 F2 F2"}),
    CaseName{});

}  // namespace
}  // namespace zemdo::test
