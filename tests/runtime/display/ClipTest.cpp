// Timeline clips: the tick contract, gotos, labels, data actions, placed children.
//
// Sections: tick contract · playback and labels · symbols with placed children

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "TestSymbols.h"
#include "runtime/core/EventLoop.h"
#include "runtime/display/Bitmap.h"
#include "runtime/display/Clip.h"
#include "runtime/display/Stage.h"

namespace rt {
namespace {

using test::placed;
using test::ScopedSymbols;

// Drives clips through event loop ticks and direct gotos, and checks which frame they stand on,
// which scripts ran and which children they show. Scripts and listeners append to the fixture's
// log, and a test compares the whole log, so both order and absence count. The first tests use
// definitions built in place by frames(); the later ones register named symbols, which must happen
// before a clip is built from the name, since construction reads the definition and makes the
// placed children. Suites with parameters keep the steps in one test body and take the differing
// step or expected result from a row.
ClipDef frames(int n, std::map<int, std::string> labels = {}) {
    ClipDef d;
    d.name = "test.Timeline";
    d.frames = n;
    d.labels = std::move(labels);
    return d;
}

class ClipTick : public ::testing::Test {
protected:
    // Declared before the stage, which is built from it: members are destroyed in reverse order,
    // so the loop outlives the stage.
    EventLoop loop;
    std::shared_ptr<Stage> stage = std::make_shared<Stage>(loop);
    std::vector<std::string> log;

    std::shared_ptr<Clip> onStage(const ClipDef& def) {
        return stage->addChild(std::make_shared<Clip>(def));
    }
    // Frames count from 1, so tag "f" on a 3-frame clip logs f1, f2, f3. Tag and frame are
    // captured by value because the scripts run long after this call has returned.
    void scriptEveryFrame(Clip& clip, const std::string& tag) {
        for (int f = 1; f <= clip.totalFrames(); ++f)
            clip.addFrameScript(f, [this, tag, f] { log.push_back(tag + std::to_string(f)); });
    }
};

// Pins the order inside one tick: clips move, listeners then see the new frame, and the scripts of
// that frame run last. The listener logs the frame it sees, so "tick@2" before "script2" proves
// both halves.
TEST_F(ClipTick, AdvanceBeforeListenersScriptsAfter) {
    auto clip = onStage(frames(3));
    scriptEveryFrame(*clip, "script");
    auto owner = std::make_shared<int>(0);
    loop.addTickListener(owner,
                         [&] { log.push_back("tick@" + std::to_string(clip->currentFrame())); });

    loop.tick();  // a new clip enters frame 1 on its first tick
    loop.tick();
    loop.tick();
    EXPECT_EQ(log, (std::vector<std::string>{"tick@1", "script1", "tick@2", "script2", "tick@3",
                                             "script3"}));
}

// Going back from 2 to 1 counts as entering frame 1, so its script runs a second time: four ticks
// visit 1, 2, 1, 2.
TEST_F(ClipTick, WrapsFromLastFrameToFirst) {
    auto clip = onStage(frames(2));
    scriptEveryFrame(*clip, "f");
    for (int i = 0; i < 4; ++i) loop.tick();
    EXPECT_EQ(log, (std::vector<std::string>{"f1", "f2", "f1", "f2"}));
    EXPECT_EQ(clip->currentFrame(), 2);
}

// Wrapping on a single frame would lead from 1 to 1, which is no entry. Three ticks therefore log
// f1 once, not three times.
TEST_F(ClipTick, OneFrameClipRunsItsScriptOnce) {
    auto clip = onStage(frames(1));
    scriptEveryFrame(*clip, "f");
    for (int i = 0; i < 3; ++i) loop.tick();
    EXPECT_EQ(log, (std::vector<std::string>{"f1"}));
}

TEST_F(ClipTick, StopInScriptStopsTheClip) {
    auto clip = onStage(frames(5));
    // The script refers to the local pointer instead of copying it: a copy would make the clip own
    // a script that owns the clip, and neither would be freed. Ticks 1 and 2 reach frame 2, and
    // ticks 3 to 5 leave it there.
    clip->addFrameScript(2, [&] { clip->stop(); });
    for (int i = 0; i < 5; ++i) loop.tick();
    EXPECT_EQ(clip->currentFrame(), 2);
    EXPECT_FALSE(clip->isPlaying());
}

TEST_F(ClipTick, GotoRunsTargetScriptAtOnce) {
    auto clip = onStage(frames(5, {{4, "open"}}));
    scriptEveryFrame(*clip, "f");
    // No tick has happened yet, so f4 can only come from inside the goto call itself.
    clip->gotoAndStop("open");
    EXPECT_EQ(log, (std::vector<std::string>{"f4"}));
    clip->gotoAndStop(4);  // already there: not entered again
    EXPECT_EQ(log.size(), 1u);
    loop.tick();  // stopped, and the goto replaced the first-tick entry
    EXPECT_EQ(log.size(), 1u);
    // This logs f1 within the call. The tick then moves on to 2 and logs f2; it does not run frame
    // 1 a second time.
    clip->gotoAndPlay(1);
    loop.tick();
    EXPECT_EQ(log, (std::vector<std::string>{"f4", "f1", "f2"}));
}

TEST_F(ClipTick, GotoInsideScriptRunsTargetScript) {
    auto clip = onStage(frames(10));
    clip->addFrameScript(1, [&] { log.push_back("f1"); });
    clip->addFrameScript(2, [&] {
        // Logged ahead of the goto, so the expected order holds whether frame 7's script runs
        // inside the call or after this script returns. Either way it runs within the second tick.
        log.push_back("f2");
        clip->gotoAndStop(7);
    });
    clip->addFrameScript(7, [&] { log.push_back("f7"); });
    loop.tick();
    loop.tick();
    EXPECT_EQ(log, (std::vector<std::string>{"f1", "f2", "f7"}));
    EXPECT_EQ(clip->currentFrame(), 7);
}

TEST_F(ClipTick, GotoFromListenerReplacesTheEnteredScript) {
    auto clip = onStage(frames(5));
    scriptEveryFrame(*clip, "f");
    loop.tick();
    // The listener is added after the first tick, so f1 is logged in the ordinary way and only the
    // second tick is disturbed.
    auto owner = std::make_shared<int>(0);
    loop.addTickListener(owner, [&] { clip->gotoAndPlay(5); });
    loop.tick();  // advance enters 2, the listener goes to 5: only 5's script runs
    EXPECT_EQ(log, (std::vector<std::string>{"f1", "f5"}));
}

// A clip off the stage is enough, as gotos need no tick. It stands on frame 1, so the chain has to
// start with a goto to 2; a goto to 1 would enter nothing. With no tick in between, the exception
// reaches the caller.
TEST_F(ClipTick, ScriptsThatGoToEachOtherForeverThrow) {
    auto clip = std::make_shared<Clip>(frames(2));
    clip->addFrameScript(1, [&] { clip->gotoAndStop(2); });
    clip->addFrameScript(2, [&] { clip->gotoAndStop(1); });
    EXPECT_THROW(clip->gotoAndStop(2), std::logic_error);
}

TEST_F(ClipTick, NestedClipsAdvanceOnTheirOwn) {
    auto outer = onStage(frames(4));
    auto inner = outer->addChild(std::make_shared<Clip>(frames(3)));
    // Stopped before its first tick, the outer clip stays on 1. The inner one enters frame 1 on
    // the first tick and moves to 2 on the second, so a parent's stop does not reach its children.
    outer->stop();
    loop.tick();
    loop.tick();
    EXPECT_EQ(outer->currentFrame(), 1);
    EXPECT_EQ(inner->currentFrame(), 2);
}

TEST_F(ClipTick, OffStageClipsDoNotAdvance) {
    auto clip = std::make_shared<Clip>(frames(3));
    loop.tick();
    loop.tick();
    // Frame 1 is also what a clip reports before it has entered anything, so 1 after two ticks
    // means that it never moved; on the stage it would be on 2.
    EXPECT_EQ(clip->currentFrame(), 1);
}

// The throwing clip is added first, so its script runs before the good one. The exception must
// also stay inside tick(), or it would end the test here.
TEST_F(ClipTick, ThrowingScriptDoesNotStopOtherClips) {
    auto bad = onStage(frames(2));
    auto good = onStage(frames(2));
    bad->addFrameScript(1, [] { throw std::runtime_error("boom"); });
    good->addFrameScript(1, [&] { log.push_back("good"); });
    loop.tick();
    EXPECT_EQ(log, (std::vector<std::string>{"good"}));
}

// Step 3 runs the scripts of the clips that entered a frame and are still alive when their turn
// comes; a clip lives through its own script, and the stage may go in the middle.
class DroppedInTick;
// A row changes the setup through arrange, then names the scripts expected to have run, in order.
// The function pointer takes the fixture, hence the forward declaration above.
struct DropCase {
    const char* name;
    void (*arrange)(DroppedInTick& fx);
    std::vector<std::string> ran;
};

// WithParamInterface adds only the parameter; TestWithParam would bring in a second Test base
// beside the one from ClipTick.
class DroppedInTick : public ClipTick, public ::testing::WithParamInterface<DropCase> {
public:
    // a, b and c enter frame 1 in this order; c is held by the stage only.
    std::shared_ptr<Clip> a = onStage(frames(2)), b = onStage(frames(2));
    // A weak pointer, so taking this clip off the stage, or losing the stage, destroys it. a and b
    // also have an owner in the fixture and survive both.
    std::weak_ptr<Clip> c = onStage(frames(2));
    std::shared_ptr<int> owner = std::make_shared<int>(0);

    // Tagging a clip again replaces its frame 1 script: rows tag a or b a second time with a step
    // to run first, and the log still holds that name once.
    void tag(Clip& clip, const std::string& name, std::function<void()> first = {}) {
        // The name is logged after first() returns. When first() drops the running clip itself,
        // this closure must still be intact at that point, which is why the clip has to live
        // through its own script.
        clip.addFrameScript(1, [this, name, first] {
            if (first) first();
            log.push_back(name);
        });
    }
    // Both owners must let go before the clip can die. The stage comes first, because removeChild
    // needs the pointer that reset() clears.
    void drop(std::shared_ptr<Clip>& clip) {
        stage->removeChild(clip);
        clip.reset();
    }
    // The locked pointer lasts until the end of the statement, so the clip is alive during removal
    // and can die right after it.
    void dropC() { stage->removeChild(c.lock().get()); }
    void dropStage() { stage.reset(); }
    void onTick(std::function<void()> fn) { loop.addTickListener(owner, std::move(fn)); }
};

TEST_P(DroppedInTick, OnlyTheLivingRunTheirScripts) {
    tag(*a, "a");
    tag(*b, "b");
    tag(*c.lock(), "c");
    // Comes after the plain tags, so that a row can replace one of them.
    GetParam().arrange(*this);
    loop.tick();
    EXPECT_EQ(log, GetParam().ran);
}

// The rows separate being on the stage from being alive. When the stage goes, b still runs because
// the fixture holds it, while c dies with the stage and logs nothing. When the listener drops b,
// both of its owners let go, so only a and c are left.
INSTANTIATE_TEST_SUITE_P(
    Clips, DroppedInTick,
    ::testing::Values(
        DropCase{"ListenerDropsOne",
                 [](DroppedInTick& fx) { fx.onTick([&fx] { fx.drop(fx.b); }); },
                 {"a", "c"}},
        DropCase{"ScriptDropsALaterOne",
                 [](DroppedInTick& fx) { fx.tag(*fx.a, "a", [&fx] { fx.dropC(); }); },
                 {"a", "b"}},
        DropCase{"ScriptDropsItself",
                 [](DroppedInTick& fx) { fx.tag(*fx.b, "b", [&fx] { fx.drop(fx.b); }); },
                 {"a", "b", "c"}},
        DropCase{"ScriptDropsTheStage",
                 [](DroppedInTick& fx) { fx.tag(*fx.a, "a", [&fx] { fx.dropStage(); }); },
                 {"a", "b"}}),
    [](const auto& row) { return std::string(row.param.name); });

// A subtree whose clips are all stopped is passed over by the tick; each way of setting a clip
// in it going again must bring it back at once, in its place among the others.
struct WakeCase {
    const char* name;
    // Sets a clip under `holder` going and answers it.
    std::shared_ptr<Clip> (*wake)(Container& holder, Clip& deep, Stage& stage);
    int moves;  // frames the next tick moves it (a new clip enters its first instead)
};

class IdleSubtree : public ClipTick, public ::testing::WithParamInterface<WakeCase> {
protected:
    // Logs the bare tag with no frame number, so the log shows the order of the clips whatever
    // frame each one is on.
    void tagEveryFrame(Clip& clip, const std::string& tag) {
        for (int f = 1; f <= clip.totalFrames(); ++f)
            clip.addFrameScript(f, [this, tag] { log.push_back(tag); });
    }
};

// The stage holds first, holder and last in that order, with deep inside mid inside holder.
// Anything woken under holder must therefore log between the other two; a clip put back at the end
// of the tick order would log third.
TEST_P(IdleSubtree, AClipSetGoingStepsAgainInTreeOrder) {
    auto first = onStage(frames(2));
    auto holder = stage->addChild(std::make_shared<Container>());
    ClipDef deepDef = frames(4);
    // Frame 2 of deep carries a play action, so even gotoAndStop(2) leaves it playing. One of the
    // rows wakes the clip that way.
    ClipDef::Action play;
    play.op = ClipDef::Action::Op::Play;
    deepDef.scripts = {{2, {play}}};
    auto mid = holder->addChild(std::make_shared<Clip>(frames(3)));
    auto deep = mid->addChild(std::make_shared<Clip>(deepDef));
    auto last = onStage(frames(2));
    tagEveryFrame(*first, "first");
    tagEveryFrame(*last, "last");
    // Both clips must be stopped: one that still played would keep the subtree from being idle.
    mid->stop();
    deep->stop();
    // Uses up the first-tick entry of the clips and gives the tick the chance to pass over the
    // stopped subtree before it is woken.
    for (int i = 0; i < 3; ++i) loop.tick();
    ASSERT_EQ(deep->currentFrame(), 1);

    auto woken = GetParam().wake(*holder, *deep, *stage);
    // Tagged after waking, so frames entered by the wake step itself log nothing.
    tagEveryFrame(*woken, "woken");
    // Read after waking because a goto has already moved the clip: gotoAndPlay(2) gives 2 here and
    // 3 after the tick. A clip just added reads 1 and still reads 1 after the tick that enters its
    // first frame.
    const int before = woken->currentFrame();
    log.clear();
    loop.tick();
    EXPECT_EQ(log, (std::vector<std::string>{"first", "woken", "last"}));
    EXPECT_EQ(woken->currentFrame(), before + GetParam().moves);
    loop.tick();
    // Two ticks with three clips each make six entries; a clip that stepped only once after waking
    // would leave five.
    EXPECT_EQ(log.size(), 6u) << "the woken clip goes on stepping";
}

INSTANTIATE_TEST_SUITE_P(
    Tick, IdleSubtree,
    ::testing::Values(WakeCase{"Play",
                               [](Container&, Clip& deep, Stage&) {
                                   deep.play();
                                   // shared_from_this answers a pointer to a base class, so it is
                                   // cast back to the Clip type the row returns.
                                   return std::static_pointer_cast<Clip>(deep.shared_from_this());
                               },
                               1},
                      WakeCase{"GotoAndPlay",
                               [](Container&, Clip& deep, Stage&) {
                                   deep.gotoAndPlay(2);
                                   return std::static_pointer_cast<Clip>(deep.shared_from_this());
                               },
                               1},
                      WakeCase{"PlayFromADataAction",
                               [](Container&, Clip& deep, Stage&) {
                                   deep.gotoAndStop(2);  // frame 2 says play
                                   return std::static_pointer_cast<Clip>(deep.shared_from_this());
                               },
                               1},
                      WakeCase{"NewClipAdded",
                               [](Container&, Clip& deep, Stage&) {
                                   return deep.addChild(std::make_shared<Clip>(frames(2)));
                               },
                               0},
                      WakeCase{"PlayingClipMovedIn",
                               [](Container& holder, Clip&, Stage& stage) {
                                   // Starts on top of the stage, after last, and is then moved
                                   // under holder while playing. If the tick kept its former
                                   // place, the log would read first, last, woken.
                                   auto mover = stage.addChild(std::make_shared<Clip>(frames(3)));
                                   stage.loop().tick();  // no longer new
                                   return holder.addChildAt(mover, 0);
                               },
                               1}),
    [](const ::testing::TestParamInfo<WakeCase>& row) { return std::string(row.param.name); });

// Stepping and gotos work without a stage or a loop. nextFrame stops the clip and does nothing on
// the last frame, prevFrame does nothing on the first, and gotos are held to the range: 99 becomes
// 3 and -4 becomes 1.
TEST(ClipPlayback, NextAndPrevStopAtTheEnds) {
    Clip clip(frames(3));
    clip.nextFrame();
    clip.nextFrame();
    clip.nextFrame();
    EXPECT_EQ(clip.currentFrame(), 3);
    EXPECT_FALSE(clip.isPlaying());
    clip.prevFrame();
    clip.prevFrame();
    clip.prevFrame();
    EXPECT_EQ(clip.currentFrame(), 1);
    clip.gotoAndStop(99);
    EXPECT_EQ(clip.currentFrame(), 3);
    clip.gotoAndStop(-4);
    EXPECT_EQ(clip.currentFrame(), 1);
}

TEST(ClipPlayback, UnknownLabelAndScriptFrameAreClearErrors) {
    Clip clip(frames(3, {{2, "POP_OPEN"}}));
    try {
        clip.gotoAndPlay("POP_CLOSE");
        // FAIL returns from the test, so the checks below are reached only when the goto has
        // thrown.
        FAIL() << "no throw";
    } catch (const std::invalid_argument& e) {
        EXPECT_NE(std::string(e.what()).find("POP_CLOSE"), std::string::npos);
        EXPECT_NE(std::string(e.what()).find("test.Timeline"), std::string::npos);
    }
    // Unlike a goto, a script's frame is not held to the range: with 3 frames, both 4 and 0 are
    // refused.
    EXPECT_THROW(clip.addFrameScript(4, [] {}), std::invalid_argument);
    EXPECT_THROW(clip.addFrameScript(0, [] {}), std::invalid_argument);
}

// frameLabel is the label on exactly this frame, current the last one at or before it; an empty
// string means there is none.
struct LabelCase {
    const char* name;
    int frame;
    const char* frameLabel;
    const char* current;
};

class Labels : public ::testing::TestWithParam<LabelCase> {};

// Frame 7 has no label of its own but still lies under POP_OPEN from frame 3. The neighbours 10
// and 11 would show a lookup that is off by one.
TEST_P(Labels, ExactFrameAndLastPassed) {
    Clip clip(frames(20, {{3, "POP_OPEN"}, {10, "POP_ANIM_END"}, {11, "POP_CLOSE"}}));
    clip.gotoAndStop(GetParam().frame);
    EXPECT_EQ(clip.currentFrameLabel(), GetParam().frameLabel);
    EXPECT_EQ(clip.currentLabel(), GetParam().current);
}

INSTANTIATE_TEST_SUITE_P(Table, Labels,
                         ::testing::Values(LabelCase{"beforeAnyLabel", 2, "", ""},
                                           LabelCase{"onFirstLabel", 3, "POP_OPEN", "POP_OPEN"},
                                           LabelCase{"betweenLabels", 7, "", "POP_OPEN"},
                                           LabelCase{"onLaterLabel", 10, "POP_ANIM_END",
                                                     "POP_ANIM_END"},
                                           LabelCase{"adjacentLabel", 11, "POP_CLOSE", "POP_CLOSE"},
                                           LabelCase{"afterLastLabel", 20, "", "POP_CLOSE"}),
                         [](const auto& row) { return std::string(row.param.name); });

// --- symbols with placed children

class ClipSymbols : public ClipTick {
protected:
    // add() answers a reference to the registered definition, so tests fill it in afterwards,
    // before they build a clip from the name.
    ScopedSymbols symbols;
};

// Arguments left out stay empty or 0, for actions that have no use for them. A child goto with
// frame 0 and a label goes by the label.
ClipDef::Action act(ClipDef::Action::Op op, std::string child = {}, int frame = 0,
                    std::string label = {}) {
    ClipDef::Action a;
    a.op = op;
    a.child = std::move(child);
    a.frame = frame;
    a.label = std::move(label);
    return a;
}

// Lists from bottom to top, the order in which children() gives them.
std::vector<std::string> names(const Container& c) {
    std::vector<std::string> out;
    for (const auto& k : c.children()) out.push_back(k->name());
    return out;
}

TEST_F(ClipSymbols, PlacedChildrenAppearInTheirSpanAtTheirDepth) {
    symbols->add("Dot");
    auto& def = symbols->add("Scene", 6);
    // The numbers are first frame, last frame and depth, and a last frame of 0 sets no end. _late
    // is thus shown on frames 3 and 4 above _always, although it stands first in this list: depth
    // decides the order, not the position here.
    def.children = {placed("_late", "Dot", 3, 4, 2), placed("_always", "Dot", 1, 0, 1),
                    placed("_back", "Dot", 1, 2, 0)};
    auto clip = stage->addChild(std::make_shared<Clip>("Scene"));
    auto late = clip->child<Clip>("_late");  // bound before it is shown
    EXPECT_EQ(names(*clip), (std::vector<std::string>{"_back", "_always"}));

    auto extra = clip->addChild(std::make_shared<Clip>());  // code's child stays on top
    extra->setName("extra");
    clip->gotoAndStop(3);
    // _late comes in beneath extra although extra was added earlier: a timeline child is put in by
    // depth among the timeline's own, not appended.
    EXPECT_EQ(names(*clip), (std::vector<std::string>{"_always", "_late", "extra"}));
    clip->gotoAndStop(5);
    EXPECT_EQ(names(*clip), (std::vector<std::string>{"_always", "extra"}));
    clip->gotoAndStop(1);
    EXPECT_EQ(names(*clip), (std::vector<std::string>{"_back", "_always", "extra"}));
    clip->gotoAndStop(4);
    EXPECT_EQ(clip->getChildByName("_late"), late);  // the same instance comes back
}

TEST_F(ClipSymbols, ChildRemovedByCodeLeavesTheTimeline) {
    symbols->add("Dot");
    auto& def = symbols->add("Scene", 3);
    def.children = {placed("_guide", "Dot")};
    auto clip = std::make_shared<Clip>("Scene");
    auto guide = clip->child("_guide");
    clip->removeChild(guide);
    // Entering a frame looks at the spans again. The span of _guide covers frame 2, so without a
    // record of the removal the child would come back here.
    clip->gotoAndStop(2);
    EXPECT_EQ(clip->numChildren(), 0);
    EXPECT_EQ(clip->child("_guide"), guide);  // still found for code that bound it
}

// A child that code places elsewhere while its span has it out is no longer the timeline's,
// even when code has taken it out again before the span comes back.
struct MovedCase {
    const char* name;
    // When true, the child has no parent as the span comes back, just as if the timeline itself
    // had taken it out. Looking at the parent alone cannot tell the two apart.
    bool takenOutAgain;
};

class MovedWhileOut : public ClipSymbols, public ::testing::WithParamInterface<MovedCase> {};

TEST_P(MovedWhileOut, TheTimelineDoesNotTakeItBack) {
    symbols->add("Dot");
    auto& def = symbols->add("Scene", 3);
    def.children = {placed("_tip", "Dot", 1, 1)};
    auto clip = std::make_shared<Clip>("Scene");
    auto tip = clip->child("_tip");
    clip->gotoAndStop(2);
    // The rest makes sense only if leaving the one-frame span has really taken the child out.
    ASSERT_EQ(tip->parent(), nullptr);
    auto other = std::make_shared<Container>();
    other->addChild(tip);
    if (GetParam().takenOutAgain) other->removeChild(tip);
    clip->gotoAndStop(1);
    EXPECT_EQ(tip->parent(), GetParam().takenOutAgain ? nullptr : other.get());
    EXPECT_EQ(clip->numChildren(), 0);
    EXPECT_EQ(clip->child("_tip"), tip);  // still found for code that bound it
}

INSTANTIATE_TEST_SUITE_P(Timeline, MovedWhileOut,
                         ::testing::Values(MovedCase{"StillElsewhere", false},
                                           MovedCase{"TakenOutAgain", true}),
                         [](const auto& row) { return std::string(row.param.name); });

// The counterpart of the tests above: put back into its own clip, the child follows its span
// again. It is taken out on frame 3 and shown on frame 1, where a child placed elsewhere would
// stay away.
TEST_F(ClipSymbols, CodePuttingAnOutChildBackMakesItTheTimelinesAgain) {
    symbols->add("Dot");
    auto& def = symbols->add("Scene", 3);
    def.children = {placed("_tip", "Dot", 1, 1)};
    auto clip = std::make_shared<Clip>("Scene");
    auto tip = clip->child("_tip");
    clip->gotoAndStop(2);
    clip->addChild(tip);
    clip->gotoAndStop(3);  // out of its span: the timeline takes it out again
    EXPECT_EQ(tip->parent(), nullptr);
    clip->gotoAndStop(1);
    EXPECT_EQ(tip->parent(), clip.get());
}

TEST_F(ClipSymbols, ChildrenThatOutliveTheirClipArePlacedElsewhere) {
    symbols->add("Dot");
    auto& def = symbols->add("Scene", 3);
    def.children = {placed("_tip", "Dot", 1, 1), placed("_always", "Dot")};
    auto clip = std::make_shared<Clip>("Scene");
    auto tip = clip->child("_tip");
    auto always = clip->child("_always");
    clip->gotoAndStop(2);  // _tip out, _always in
    // Destroys the clip while the test still holds both children, one out of its span and one in.
    // Whatever they keep about their clip must not be followed when the new container takes them.
    clip.reset();
    auto other = std::make_shared<Container>();
    other->addChild(tip);
    other->addChild(always);
    EXPECT_EQ(names(*other), (std::vector<std::string>{"_tip", "_always"}));
}

TEST_F(ClipSymbols, PlacementFromTheDefinition) {
    auto& pic = symbols->add("Pic");
    pic.kind = ClipDef::Kind::Picture;
    pic.width = 50;
    pic.height = 20;
    auto& def = symbols->add("Panel");
    auto c = placed("_pic", "Pic");
    c.x = 10;
    c.y = 30;
    // Only the width is set on the placement, so it overrides the picture's 50, while the height
    // of 20 still comes from the symbol.
    c.width = 100;
    c.visible = false;
    def.children = {c};
    Clip clip("Panel");
    auto bmp = clip.child<Bitmap>("_pic");
    EXPECT_EQ(bmp->picture(), "Pic");
    EXPECT_DOUBLE_EQ(bmp->x(), 10);
    EXPECT_DOUBLE_EQ(bmp->y(), 30);
    EXPECT_DOUBLE_EQ(bmp->width(), 100);
    EXPECT_DOUBLE_EQ(bmp->height(), 20);
    EXPECT_FALSE(bmp->visible());
}

// Shows the binding pattern for subclasses: the base constructor has made the placed children by
// the time this body runs. child() throws when the name is missing, so _okBtn is required;
// optionalChild() answers null, so _badge may be absent.
class Panel : public Clip {
public:
    Panel() : Clip("Panel") {
        okBtn = child<Clip>("_okBtn");
        badge = optionalChild<Clip>("_badge");
    }
    std::shared_ptr<Clip> okBtn;
    std::shared_ptr<Clip> badge;
};

TEST_F(ClipSymbols, SubclassBindsChildrenInItsConstructor) {
    symbols->add("Btn", 2);
    symbols->add("Panel").children = {placed("_okBtn", "Btn")};
    auto panel = std::make_shared<Panel>();
    ASSERT_NE(panel->okBtn, nullptr);
    // The parent link was made while the panel was still under construction, when shared_from_this
    // cannot be used yet.
    EXPECT_EQ(panel->okBtn->parent(), panel.get());
    EXPECT_EQ(panel->okBtn->totalFrames(), 2);
    EXPECT_EQ(panel->badge, nullptr);
}

struct ChildErrorCase {
    const char* name;
    const char* child;
    const char* message;
};

class RequiredChild : public ClipSymbols, public ::testing::WithParamInterface<ChildErrorCase> {};

// _pic exists but is made as a Bitmap, so asking for a Clip fails with a message of its own.
// optionalChild answers null in both cases and does not tell a missing child from one of another
// type.
TEST_P(RequiredChild, ErrorNamesSymbolAndChild) {
    auto& pic = symbols->add("Pic");
    pic.kind = ClipDef::Kind::Picture;
    symbols->add("Panel").children = {placed("_pic", "Pic")};
    Clip clip("Panel");
    try {
        clip.child<Clip>(GetParam().child);
        FAIL() << "no throw";
    } catch (const std::invalid_argument& e) {
        EXPECT_EQ(std::string(e.what()), GetParam().message);
    }
    EXPECT_EQ(clip.optionalChild<Clip>(GetParam().child), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Table, RequiredChild,
    ::testing::Values(ChildErrorCase{"missing", "_okBtn", "symbol 'Panel' has no child '_okBtn'"},
                      ChildErrorCase{"wrongType", "_pic",
                                     "symbol 'Panel' has a child of another type '_pic'"}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(ClipSymbols, UnknownSymbolThrows) {
    EXPECT_THROW(Clip("Nope"), std::invalid_argument);
    // With no resolver set at all, construction fails with the same exception type as for an
    // unknown name.
    setSymbolResolver(nullptr);
    EXPECT_THROW(Clip("Panel"), std::invalid_argument);
}

TEST_F(ClipSymbols, TextChildComesFromTheFactory) {
    std::vector<std::string> made;
    // Must be set before the clip is built, since the constructor asks for the text child. The
    // Bitmap shows that the clip accepts another display object as the result and stores it under
    // the child's name.
    setTextFieldFactory([&](const ClipDef::Child& c) {
        made.push_back(c.name + ":" + c.text->text);
        return std::make_shared<Bitmap>();
    });
    ClipDef::Child t;
    t.name = "_label";
    t.kind = ClipDef::Kind::Text;
    // text is empty until given a value, and the next line writes through it.
    t.text = ClipDef::TextProps{};
    t.text->text = "はい";
    symbols->add("Panel").children = {t};
    Clip clip("Panel");
    EXPECT_EQ(made, (std::vector<std::string>{"_label:はい"}));
    EXPECT_NE(clip.optionalChild<Bitmap>("_label"), nullptr);
}

TEST_F(ClipSymbols, DataActionsRunOnTheirFrames) {
    symbols->add("Face", 3).labels = {{2, "sad"}};
    auto& def = symbols->add("Cover", 4);
    def.children = {placed("_in", "Face")};
    using Op = ClipDef::Action::Op;
    def.scripts = {{1, {act(Op::Stop), act(Op::Hide)}},
                   {2, {act(Op::Show), act(Op::ChildGotoAndStop, "_in", 0, "sad")}},
                   {3, {act(Op::ChildGotoAndPlay, "_in", 3), act(Op::Play)}}};
    auto clip = stage->addChild(std::make_shared<Clip>("Cover"));
    auto in = clip->child("_in");
    // Frame 1 is entered by this tick, and with it the stop and hide actions run; building the
    // clip alone does not run them.
    loop.tick();
    EXPECT_FALSE(clip->isPlaying());
    EXPECT_FALSE(clip->visible());
    clip->gotoAndStop(2);
    EXPECT_TRUE(clip->visible());
    EXPECT_EQ(in->currentFrame(), 2);
    EXPECT_FALSE(in->isPlaying());
    // The goto stops the clip first and runs the frame's actions afterwards, so the play action on
    // frame 3 wins and the clip ends up playing. On frame 2, the label "sad" has already sent the
    // child to its own frame 2.
    clip->gotoAndStop(3);
    EXPECT_EQ(in->currentFrame(), 3);
    EXPECT_TRUE(in->isPlaying());
    EXPECT_TRUE(clip->isPlaying());
}

TEST_F(ClipSymbols, DataActionRunsBeforeCodeScript) {
    auto& def = symbols->add("Pop", 3);
    def.scripts = {{2, {act(ClipDef::Action::Op::Stop)}}};
    auto clip = std::make_shared<Clip>("Pop");
    // Starts as true, so the check also fails if the script never runs. gotoAndPlay sets the clip
    // playing, and the stop action must have undone that before the code script looks.
    bool playingInScript = true;
    clip->addFrameScript(2, [&] { playingInScript = clip->isPlaying(); });
    clip->gotoAndPlay(2);
    EXPECT_FALSE(playingInScript);
}

TEST_F(ClipSymbols, PlaceholderLookIsHitWhenFilled) {
    auto& def = symbols->add("Box");
    def.width = 40;
    def.height = 30;
    Clip bare("Box");
    EXPECT_TRUE(bare.contentBounds().isEmpty());
    // Changed after bare was built and before filled is, so only the second clip is made from a
    // definition with a fill.
    def.look.fill = 0x336699;
    Clip filled("Box");
    EXPECT_EQ(filled.contentBounds(), (Rect{0, 0, 40, 30}));
    // The right and bottom edges lie outside: in a box 40 wide, x = 39 hits and x = 40 misses.
    EXPECT_TRUE(filled.hitTestLocal({39, 29}));
    EXPECT_FALSE(filled.hitTestLocal({40, 10}));
}

// Both stages work on one loop, and the older one is destroyed last in line of creation but first
// in time. If its going cleared what the newer stage had set on the loop, the clip would still be
// on 1 after two ticks instead of on 2.
TEST(StageHooks, AStageThatGoesLeavesANewerStagesHooksInPlace) {
    EventLoop loop;
    auto first = std::make_shared<Stage>(loop);
    auto second = std::make_shared<Stage>(loop);
    auto clip = second->addChild(std::make_shared<Clip>(frames(3)));
    first.reset();
    loop.tick();  // enters frame 1
    loop.tick();
    EXPECT_EQ(clip->currentFrame(), 2);
}

}  // namespace
}  // namespace rt
