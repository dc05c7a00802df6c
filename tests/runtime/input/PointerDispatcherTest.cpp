// Pointer targeting, bubbling, clicks and roll-over/roll-out on a small scene.
//
// Sections: scene · targeting table · bubbling and listeners · clicks · quick input · roll-over ·
// lifetime

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "runtime/core/EventLoop.h"
#include "runtime/display/Shape.h"
#include "runtime/display/Stage.h"
#include "runtime/input/PointerDispatcher.h"
#include "runtime/input/PointerEvent.h"

namespace rt {
namespace {

using Type = PointerEventType;

// The rectangle's offset goes into the drawing and the shape itself stays at its parent's origin,
// so a point has the same local coordinates in the shape and in its parent. That is why a press on
// the label reads 15,15 in both label and btn in the bubbling test.
std::shared_ptr<Shape> box(const char* name, double x, double y, double w, double h) {
    auto s = std::make_shared<Shape>();
    s->setName(name);
    s->graphics().beginFill(0x808080);
    s->graphics().drawRect(x, y, w, h);
    return s;
}

// stage
//   bg     0..200 square
//   panel  at (50, 50)
//     btn
//       face   0..50 square  (stage 50..100)
//       label  10..30 square (stage 60..80)
struct World {
    // Declared first because stage and pointer are built from it. Members are destroyed in reverse
    // order, so the dispatcher goes before the stage and the loop it was given.
    EventLoop loop;
    std::shared_ptr<Stage> stage = std::make_shared<Stage>(loop);
    // The order of the addChild calls is the stacking order: bg lies behind panel, and label,
    // added after face, lies in front of it. Where label and face overlap, the label is therefore
    // hit first.
    std::shared_ptr<Shape> bg = stage->addChild(box("bg", 0, 0, 200, 200));
    std::shared_ptr<Container> panel = stage->addChild(std::make_shared<Container>());
    std::shared_ptr<Container> btn = panel->addChild(std::make_shared<Container>());
    std::shared_ptr<Shape> face = btn->addChild(box("face", 0, 0, 50, 50));
    std::shared_ptr<Shape> label = btn->addChild(box("label", 10, 10, 20, 20));
    PointerDispatcher pointer{loop, stage};
    std::vector<std::string> log;

    // Moving the panel alone shifts btn and both leaves. Stage (55, 55) is (5, 5) in btn, on the
    // face but short of the label, which starts at 10; stage (65, 65) is (15, 15), on both.
    World() {
        stage->setName("stage");
        panel->setName("panel");
        panel->setX(50);
        panel->setY(50);
        btn->setName("btn");
    }

    // A turn as the backends run it: between-tick work, then the tick.
    void turn() {
        // The order matters for quick input: a press is delivered first and the tick then follows
        // it, so a release held back for that tick can go out in the next turn.
        loop.deliver();
        loop.tick();
    }

    // Asks the static hit test directly, so the targeting table needs no queued event and no loop
    // turn. The point is in stage coordinates.
    std::string targetAt(double x, double y) {
        auto t = PointerDispatcher::findTarget(*stage, {x, y});
        return t ? t->name() : "null";
    }

    // Records "type:currentTarget" for each object given.
    void record(std::initializer_list<DisplayObject*> objs, std::initializer_list<Type> types) {
        // The World's address is the listener key. A test that adds another listener of the same
        // type to a recorded object needs a different key, or the addition is ignored.
        for (DisplayObject* o : objs)
            for (Type t : types)
                o->addEventListener(t, this, [this](PointerEvent& e) {
                    log.push_back(std::string(pointerEventTypeName(e.type())) + ":" +
                                  e.currentTarget()->name());
                });
    }
};

class Scene : public ::testing::Test, public World {};

struct TargetCase {
    const char* name;
    // May be null, which leaves the scene as built; the test checks before it calls.
    std::function<void(World&)> setup;
    Point at;
    const char* target;
};

class TargetTable : public ::testing::TestWithParam<TargetCase> {};

TEST_P(TargetTable, InnermostTouchableObject) {
    World scene;
    if (GetParam().setup) GetParam().setup(scene);
    EXPECT_EQ(scene.targetAt(GetParam().at.x, GetParam().at.y), GetParam().target);
}

// The mask is a child of the panel, so its square is measured from stage (50, 50). With w = 20 it
// covers stage 50..70: (65, 65) is inside and (75, 75) outside, although the label covers both.
// The mask is also the panel's front child, yet the masked-in case still expects the label, so a
// mask is no target itself.
void maskPanel(World& s, double w) {
    auto m = s.panel->addChild(box("mask", 0, 0, w, w));
    s.panel->setMask(m);
}

// Most rows probe (65, 65), where label, face and bg overlap, so the name returned shows which
// rule applied. A label with its mouse switched off hands the hit to btn, its parent, while an
// invisible label lets it through to face, the sibling behind.
INSTANTIATE_TEST_SUITE_P(
    Table, TargetTable,
    ::testing::Values(
        TargetCase{"innermost", nullptr, {65, 65}, "label"},
        TargetCase{"sibling", nullptr, {55, 55}, "face"},
        TargetCase{"below", nullptr, {150, 150}, "bg"},
        TargetCase{"nothingIsTheStage", nullptr, {500, 500}, "stage"},
        TargetCase{"mouseChildrenOffTakesChildHits",
                   [](World& s) { s.btn->setMouseChildren(false); },
                   {65, 65},
                   "btn"},
        TargetCase{"disabledLeafCountsForParent",
                   [](World& s) { s.label->setMouseEnabled(false); },
                   {65, 65},
                   "btn"},
        TargetCase{"disabledContainerPassesToChildren",
                   [](World& s) { s.btn->setMouseEnabled(false); },
                   {65, 65},
                   "label"},
        TargetCase{"bothOffIsTransparent",
                   [](World& s) {
                       // Both switches are needed for transparency. With only the first off the
                       // label is still hit, and with only the second off btn takes the hit
                       // itself; with both off nothing in btn can answer and bg does.
                       s.btn->setMouseEnabled(false);
                       s.btn->setMouseChildren(false);
                   },
                   {65, 65},
                   "bg"},
        TargetCase{"alphaZeroStillHit", [](World& s) { s.label->setAlpha(0); }, {65, 65}, "label"},
        TargetCase{
            "invisibleNotHit", [](World& s) { s.label->setVisible(false); }, {65, 65}, "face"},
        TargetCase{"invisibleParentHidesChildren",
                   [](World& s) { s.btn->setVisible(false); },
                   {65, 65},
                   "bg"},
        TargetCase{"maskedInStillHit", [](World& s) { maskPanel(s, 20); }, {65, 65}, "label"},
        TargetCase{"maskedOutNotHit", [](World& s) { maskPanel(s, 20); }, {75, 75}, "bg"},
        TargetCase{"hitAreaWidensTheTarget",
                   [](World& s) {
                       // As a child of btn the area covers stage 50..200, so (150, 150) lies in it
                       // though far from face and label. It is hidden so that it is neither seen
                       // nor hit on its own account, and it still counts as btn's hit area.
                       auto area = s.btn->addChild(box("area", 0, 0, 150, 150));
                       area->setVisible(false);
                       s.btn->setHitArea(area);
                   },
                   {150, 150},
                   "btn"},
        TargetCase{"hitAreaReplacesOwnArea",
                   [](World& s) {
                       // This area covers only stage 50..55. The point (65, 65) is on face and
                       // label but outside the area, and the hit falls through to bg: the area
                       // stands in for the children's shapes instead of adding to them.
                       auto area = s.btn->addChild(box("area", 0, 0, 5, 5));
                       area->setVisible(false);
                       s.btn->setHitArea(area);
                   },
                   {65, 65},
                   "bg"},
        TargetCase{"maskScaledToZeroHidesEverything",
                   [](World& s) {
                       // At full size this mask would cover stage 50..250 and let the hit through.
                       // Scaled to zero width it has no inverse transform to map the point back
                       // with, and the row expects that to count as outside the mask.
                       maskPanel(s, 200);
                       s.panel->mask()->setScaleX(0);
                   },
                   {65, 65},
                   "bg"},
        TargetCase{"hitAreaScaledToZeroIsHitNowhere",
                   [](World& s) {
                       // The same square that catches (150, 150) in the widening row; only the
                       // zero scale differs, so the changed result comes from that alone.
                       auto area = s.btn->addChild(box("area", 0, 0, 150, 150));
                       area->setVisible(false);
                       area->setScaleY(0);
                       s.btn->setHitArea(area);
                   },
                   {150, 150},
                   "bg"},
        TargetCase{"rotatedAndScaled",
                   [](World& s) {
                       // Stage (40, 60) is (-10, 10) in the panel. Undoing the quarter turn gives
                       // (10, 10), and undoing the scale halves x to give (5, 10) in btn: on the
                       // face, left of the label's 10..30.
                       s.btn->setRotation(90);  // face now spans panel x -50..0
                       s.btn->setScaleX(2);
                   },
                   {40, 60},
                   "face"}),
    [](const auto& row) { return std::string(row.param.name); });

// Calling press() only queues the event. Listeners run inside deliver(), so input code can call
// the dispatcher without running scene code at that moment.
TEST_F(Scene, EventsWaitForTheInputQueue) {
    record({label.get()}, {Type::Press});
    pointer.press(65, 65);
    EXPECT_TRUE(log.empty());
    loop.deliver();
    EXPECT_EQ(log, (std::vector<std::string>{"press:label"}));
    EXPECT_TRUE(pointer.isDown());
}

TEST_F(Scene, PressBubblesWithLocalCoordinates) {
    std::vector<std::string> seen;
    for (DisplayObject* o :
         {static_cast<DisplayObject*>(label.get()), static_cast<DisplayObject*>(btn.get()),
          static_cast<DisplayObject*>(panel.get()), static_cast<DisplayObject*>(stage.get())})
        o->addEventListener(Type::Press, this, [&seen](PointerEvent& e) {
            // Target stays the label all the way up, while currentTarget and the local coordinates
            // change with each object. The cast drops any fraction to keep the expected text
            // short.
            seen.push_back(e.currentTarget()->name() + "<" + e.target()->name() + "> " +
                           std::to_string(static_cast<int>(e.localX())) + "," +
                           std::to_string(static_cast<int>(e.localY())));
        });
    // For stage (80, 65) the panel sees (30, 15), and btn halves x to 15. A wrong order of offset
    // and scale would show in these numbers.
    btn->setScaleX(2);  // label now covers stage x 70..110
    pointer.press(80, 65);
    loop.deliver();
    EXPECT_EQ(seen, (std::vector<std::string>{"label<label> 15,15", "btn<label> 15,15",
                                              "panel<label> 30,15", "stage<label> 80,65"}));
}

TEST_F(Scene, StopPropagationEndsAfterTheCurrentObject) {
    record({label.get(), btn.get(), panel.get()}, {Type::Press});
    // Keyed by the log's address because btn already has a press listener under the World's key.
    // Btn's own record still appears, and panel, next on the way up, hears nothing.
    btn->addEventListener(Type::Press, &log, [](PointerEvent& e) { e.stopPropagation(); });
    pointer.press(65, 65);
    loop.deliver();
    EXPECT_EQ(log, (std::vector<std::string>{"press:label", "press:btn"}));
}

// A second listener with the same type and key is dropped, not swapped in: replacing would give 10
// calls and keeping both 11. The last check passes no key, so it asks whether a press listener is
// left under any key.
TEST_F(Scene, ListenerKeyIsKeptOnce) {
    int calls = 0;
    label->addEventListener(Type::Press, this, [&](PointerEvent&) { ++calls; });
    label->addEventListener(Type::Press, this, [&](PointerEvent&) { calls += 10; });
    EXPECT_TRUE(label->hasListener(Type::Press, this));
    pointer.press(65, 65);
    loop.deliver();
    EXPECT_EQ(calls, 1);
    label->removeEventListener(Type::Press, this);
    EXPECT_FALSE(label->hasListener(Type::Press));
}

// The first listener removes the second while the same press is being dispatched, so dispatch has
// to notice removals made on the way. The variable key2 serves only for its address.
TEST_F(Scene, ListenerRemovedDuringDispatchDoesNotRun) {
    int later = 0;
    int key2 = 0;
    label->addEventListener(Type::Press, this,
                            [&](PointerEvent&) { label->removeEventListener(Type::Press, &key2); });
    label->addEventListener(Type::Press, &key2, [&](PointerEvent&) { ++later; });
    pointer.press(65, 65);
    loop.deliver();
    EXPECT_EQ(later, 0);
}

struct ClickCase {
    const char* name;
    Point down, up;
    std::vector<std::string> events;
};

class Clicks : public ::testing::TestWithParam<ClickCase> {};

// Release goes to whatever lies under the pointer at that time, and a click follows only if that
// is the object pressed. The first turn delivers the press and ticks; the second is needed for the
// release that was held back.
TEST_P(Clicks, ClickOnlyOnTheObjectPressed) {
    World s;
    s.record({s.label.get(), s.face.get(), s.btn.get()}, {Type::Release, Type::Click});
    s.pointer.press(GetParam().down.x, GetParam().down.y);
    s.pointer.release(GetParam().up.x, GetParam().up.y);
    s.turn();
    s.turn();
    EXPECT_EQ(s.log, GetParam().events);
}

// In the last row the release lands on bg, which is not recorded, so the expected list is empty
// although a release took place.
INSTANTIATE_TEST_SUITE_P(
    Table, Clicks,
    ::testing::Values(ClickCase{"sameObject",
                                {65, 65},
                                {70, 70},
                                {"release:label", "release:btn", "click:label", "click:btn"}},
                      // Both inside btn, but the press and the release hit different objects.
                      ClickCase{"otherChild", {65, 65}, {55, 55}, {"release:face", "release:btn"}},
                      ClickCase{"releasedOutside", {65, 65}, {150, 150}, {}}),
    [](const auto& row) { return std::string(row.param.name); });

// --- quick input: what the backend feeds within one turn, and what each turn delivers

enum class Feed { Press, Move, Release, Leave };

struct QuickCase {
    const char* name;
    std::vector<Feed> fed;  // all within the first turn, at the label (65, 65)
    // One inner list for each turn, holding what the stage hears in it.
    std::vector<std::vector<std::string>> turns;
    double fps = 24;
};

class QuickInput : public ::testing::TestWithParam<QuickCase> {};

TEST_P(QuickInput, NoReleaseBetweenTheTicksOfItsPress) {
    World s;
    s.loop.setFrameRate(GetParam().fps);
    // Pointer events bubble, so one listener on the stage logs each of them once, whichever object
    // was hit.
    for (Type t : {Type::Press, Type::Move, Type::Release, Type::Click})
        s.stage->addEventListener(
            t, &s, [&s](PointerEvent& e) { s.log.push_back(pointerEventTypeName(e.type())); });
    s.stage->addEventListener(Type::LeaveStage, &s,
                              [&s](PointerEvent&) { s.log.push_back("leave"); });
    for (Feed f : GetParam().fed) {
        if (f == Feed::Press) s.pointer.press(65, 65);
        // The move goes to (70, 70), still on the label, so it cannot spoil the click expected
        // after it.
        if (f == Feed::Move) s.pointer.move(70, 70);
        if (f == Feed::Release) s.pointer.release(65, 65);
        if (f == Feed::Leave) s.pointer.leave();
    }
    std::vector<std::vector<std::string>> turns;
    // One turn more than the row lists, to catch events that arrive late or twice.
    for (std::size_t i = 0; i < GetParam().turns.size() + 1; ++i) {
        s.turn();
        turns.push_back(std::move(s.log));
        // A moved-from vector has an unspecified content, so it is cleared before the next turn
        // logs into it.
        s.log.clear();
    }
    auto expected = GetParam().turns;
    expected.emplace_back();  // nothing is left over
    EXPECT_EQ(turns, expected);
}

// A release waits for a tick after its press, and whatever was fed after it waits too, which keeps
// the order. In quickClicksQueueInOrder the second turn delivers the first release, the second
// press and its move, then holds the second release for another tick. A press while down is
// dropped, but after a leave the next press counts again, so leaving also ends the press.
INSTANTIATE_TEST_SUITE_P(
    Table, QuickInput,
    ::testing::Values(
        QuickCase{"click", {Feed::Press, Feed::Release}, {{"press"}, {"release", "click"}}},
        QuickCase{"movesStayWithThePress",
                  {Feed::Press, Feed::Move, Feed::Move, Feed::Release},
                  {{"press", "move", "move"}, {"release", "click"}}},
        QuickCase{"movesAfterTheReleaseWaitWithIt",
                  {Feed::Press, Feed::Release, Feed::Move},
                  {{"press"}, {"release", "click", "move"}}},
        QuickCase{"quickClicksQueueInOrder",
                  {Feed::Press, Feed::Release, Feed::Press, Feed::Move, Feed::Release},
                  {{"press"}, {"release", "click", "press", "move"}, {"release", "click"}}},
        QuickCase{"releaseWhileUpHoldsNothingBack", {Feed::Release, Feed::Press}, {{"press"}}},
        QuickCase{"pressWhileDownHoldsNothingBack",
                  {Feed::Press, Feed::Press, Feed::Move, Feed::Release},
                  {{"press", "move"}, {"release", "click"}}},
        QuickCase{"leaveKeepsItsPlace",
                  {Feed::Press, Feed::Leave, Feed::Press, Feed::Release},
                  {{"press", "leave", "press"}, {"release", "click"}}},
        QuickCase{"frameRateZeroWaitsForTheNextTurn",
                  {Feed::Press, Feed::Release, Feed::Press},
                  {{"press"}, {"release", "click", "press"}},
                  0}),
    [](const auto& row) { return std::string(row.param.name); });

// A window turn need not tick: the release waits for a tick, not only for the next turn.
TEST_F(Scene, ReleaseWaitsForATickAfterItsPress) {
    record({label.get()}, {Type::Press, Type::Release});
    pointer.press(65, 65);
    pointer.release(65, 65);
    // Two deliveries without a tick between them stand for window turns that do not tick; the
    // release must survive both in the queue.
    loop.deliver();
    loop.deliver();
    EXPECT_EQ(log, (std::vector<std::string>{"press:label"}));
    loop.tick();
    loop.deliver();
    EXPECT_EQ(log, (std::vector<std::string>{"press:label", "release:label"}));
}

TEST_F(Scene, ReleaseWithoutPressIsIgnored) {
    record({label.get()}, {Type::Release, Type::Click});
    pointer.release(65, 65);
    loop.deliver();
    EXPECT_TRUE(log.empty());
}

// Roll events go only to objects whose subtree the pointer enters or leaves: rollOver from the
// outermost inward, rollOut from the innermost outward, with all outs before the ins. They do not
// bubble, so going from label to face is silent for btn and panel, which contain both.
TEST_F(Scene, RollOverAndOutPerSubtree) {
    record({bg.get(), panel.get(), btn.get(), face.get(), label.get()},
           {Type::RollOver, Type::RollOut});
    stage->addEventListener(Type::LeaveStage, this, [&](PointerEvent&) { log.push_back("leave"); });
    pointer.move(65, 65);
    loop.deliver();
    EXPECT_EQ(log, (std::vector<std::string>{"rollOver:panel", "rollOver:btn", "rollOver:label"}));
    log.clear();
    pointer.move(55, 55);  // label -> face, still inside btn
    loop.deliver();
    EXPECT_EQ(log, (std::vector<std::string>{"rollOut:label", "rollOver:face"}));
    log.clear();
    pointer.move(150, 150);
    loop.deliver();
    EXPECT_EQ(log, (std::vector<std::string>{"rollOut:face", "rollOut:btn", "rollOut:panel",
                                             "rollOver:bg"}));
    log.clear();
    // Leaving rolls out of what was under the pointer before the stage hears that the pointer is
    // gone.
    pointer.leave();
    loop.deliver();
    EXPECT_EQ(log, (std::vector<std::string>{"rollOut:bg", "leave"}));
}

// No move comes before this press, so the dispatcher has to work out the roll-over from the press
// position itself.
TEST_F(Scene, RollEventsComeBeforeThePress) {
    record({label.get()}, {Type::RollOver, Type::Press});
    pointer.press(65, 65);
    loop.deliver();
    EXPECT_EQ(log, (std::vector<std::string>{"rollOver:label", "press:label"}));
}

TEST_F(Scene, ReleasedObjectsListenersNeverRun) {
    int calls = 0;
    for (Type t : {Type::Release, Type::Click, Type::RollOut})
        label->addEventListener(t, this, [&calls](PointerEvent&) { ++calls; });
    pointer.press(65, 65);
    // Delivers the press and ticks, so the release below is not held back and one more turn is
    // enough.
    turn();
    std::weak_ptr<Shape> weak = label;
    // The label has two owners here, its parent and the scene's own member; both must let go
    // before the weak pointer can expire.
    btn->removeChild(label);
    label.reset();
    EXPECT_TRUE(weak.expired());  // the dispatcher holds no strong reference
    pointer.move(55, 55);
    pointer.release(65, 65);
    turn();
    // The pressed state ends with the release even though the pressed object no longer exists.
    EXPECT_FALSE(pointer.isDown());
    EXPECT_EQ(calls, 0);
}

TEST_F(Scene, DispatcherGoneBeforeDeliveryDropsTheEvent) {
    record({label.get()}, {Type::Press});
    {
        // Shares the loop and stage with the scene's dispatcher but dies while its press is still
        // queued. The loop and the label's listener live on, so the empty log shows that the
        // queued event went with its dispatcher.
        PointerDispatcher shortLived(loop, stage);
        shortLived.press(65, 65);
    }
    loop.deliver();
    EXPECT_TRUE(log.empty());
}

TEST_F(Scene, SettingLocalCoordinatesMovesStageCoordinates) {
    btn->setRotation(90);
    Point seen;
    btn->addEventListener(Type::Press, this, [&](PointerEvent& e) {
        // Setting a local coordinate goes through the current target's transform, here btn's, not
        // that of the face that was hit. The press starts at (5, 10) in btn; after both setters it
        // is at (10, 0), which is stage (50, 60).
        e.setLocalX(10);
        e.setLocalY(0);
        seen = {e.stageX(), e.stageY()};
    });
    pointer.press(40, 55);  // face after the turn: panel x -50..0
    loop.deliver();
    // Compared with a tolerance because the rotation goes through floating-point sine and cosine,
    // which are not exact at 90 degrees.
    EXPECT_NEAR(seen.x, 50, 1e-9);  // (10, 0) in btn is (0, 10) in panel
    EXPECT_NEAR(seen.y, 60, 1e-9);
}

}  // namespace
}  // namespace rt
