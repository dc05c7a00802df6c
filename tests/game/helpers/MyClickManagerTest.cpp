// The pointer registry: deferral, refusal rules, darkening, roll-out, drag polling, keys,
// teardown and the weak delivery of deferred handlers.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "HelperFixture.h"
#include "game/system/IFScene.h"
#include "game/system/MyClickManager.h"

namespace zemdo::test {
namespace {

using Obj = std::shared_ptr<rt::DisplayObject>;

using Screen = TestScreen;

// HelperFixture is a base and so is built first: its loop is current and its stage and pointer
// exist before the manager is created.
class ClickTest : public ::testing::Test, public HelperFixture {
protected:
    // The argument is the change of brightness during a press: 1 - 0.3 gives the colour multiplier
    // 0.7 seen in the tests below.
    std::shared_ptr<MyClickManager> mgr = std::make_shared<MyClickManager>(-0.3);
    std::vector<std::string> calls;
    // Makes a handler that appends its label to calls, so a test can check which handlers ran and
    // in which order.
    MyClick::Handler log(const std::string& what) {
        return [this, what](rt::PointerEvent&) { calls.push_back(what); };
    }
    // Press and release at a point, letting the deferred handlers run after each.
    void tap(double x, double y) {
        press(x, y);
        ms(1);
        release(x, y);
        ms(1);
    }
};

// The dispatch itself only schedules the handler. Time is virtual, so 0.9 ms and then 0.1 ms place
// the check just before and exactly on the due moment.
TEST_F(ClickTest, HandlersRunOneMillisecondAfterTheEvent) {
    auto b = box(0, 0, 100, 100);
    mgr->addEventListenerDownUp(b, log("down"), log("up"));
    press(50, 50);
    EXPECT_TRUE(calls.empty()) << "ran inside the dispatch";
    ms(0.9);
    EXPECT_TRUE(calls.empty());
    ms(0.1);
    EXPECT_EQ(calls, std::vector<std::string>{"down"});
    release(50, 50);
    EXPECT_EQ(calls.size(), 1u);
    ms(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"down", "up"}));
}

// On a real clock a press's call can come after the tick that followed the press, and the
// release (a tick later) in the same gap: its call then waits for the next tick, so the two
// latched codes are a tick apart. Calls a tick apart already, or of one event, run as they come.
TEST_F(ClickTest, CallsOfEventsATickApartStayATickApart) {
    auto b = box(0, 0, 100, 100);
    // The tick count taken inside the handler shows which gap between ticks a call ran in.
    std::vector<std::pair<std::string, std::uint64_t>> seen;  // call and the tick count then
    auto at = [&](const std::string& what) {
        return [&, what](rt::PointerEvent&) { seen.emplace_back(what, loop.tickCount()); };
    };
    mgr->addEventListenerDownUp(b, at("down"), at("up"));
    mgr->addEventListenerOut(b, at("out"));

    press(50, 50);
    // The tick passes without the clock moving, so the press's call is still waiting when the
    // release arrives.
    loop.tick();  // before the press's timer
    // Uses the pointer directly, because the fixture's release() may add a tick of its own and
    // would blur the count.
    pointer->release(50, 50);
    deliver();
    ms(1);
    const std::uint64_t t0 = loop.tickCount();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], std::make_pair(std::string("down"), t0));
    // Time alone does not free the waiting call, however much of it passes.
    ms(5);
    EXPECT_EQ(seen.size(), 1u) << "the release's call waits for a tick";
    loop.tick();
    // The tick makes the call possible but does not run it; the clock has to move once more.
    EXPECT_EQ(seen.size(), 1u) << "and runs between ticks, not in one";
    ms(1);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1], std::make_pair(std::string("up"), t0 + 1));

    // A tick later, on time: the press's call before its tick, the release's after it.
    loop.tick();
    seen.clear();
    press(50, 50);
    ms(1);
    loop.tick();
    release(50, 50);
    ms(1);
    ASSERT_EQ(seen.size(), 2u);
    // Here the press's call ran before the tick, so the release's call is already one tick later
    // and is not held back.
    EXPECT_EQ(seen[1].second, seen[0].second + 1);

    // A late press, then a slide off in the gap after: the roll-out's call waits.
    loop.tick();
    seen.clear();
    press(50, 50);
    loop.tick();
    // x = 150 is outside the 100 px wide box, so this move is a roll-out and takes the place of
    // the release.
    move(150, 50);
    ms(1);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].first, "down");
    loop.tick();
    ms(1);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1], std::make_pair(std::string("out"), seen[0].second + 1));
}

// --- refusal rules: registrations, then one tap (press, release) on the object
using Log = std::function<MyClick::Handler(const std::string&)>;

struct RefusalCase {
    std::string name;
    // Performs the registrations in the order under test. The third argument makes a labelled
    // handler, since log is a protected member that a free lambda cannot reach.
    std::function<void(MyClickManager&, const Obj&, const Log&)> regs;
    std::vector<std::string> expected;
};

class Refusal : public ClickTest, public ::testing::WithParamInterface<RefusalCase> {};

// Runs the registrations on one box, taps it once and compares the labels, so both a refused
// handler and one that runs twice show up in the list.
TEST_P(Refusal, FirstHandlerStays) {
    auto b = box(0, 0, 100, 100);
    GetParam().regs(*mgr, b, [this](const std::string& w) { return log(w); });
    tap(50, 50);
    EXPECT_EQ(calls, GetParam().expected);
}

// A second handler for a slot already taken is dropped without replacing the first. Order matters
// as well: a release handler may follow a press handler, but a press handler after a release
// handler is refused.
INSTANTIATE_TEST_SUITE_P(
    Registry, Refusal,
    ::testing::Values(RefusalCase{"ClickThenClick",
                                  [](MyClickManager& m, const Obj& o, const Log& log) {
                                      m.addEventListener(o, log("first"));
                                      m.addEventListener(o, log("second"));
                                  },
                                  {"first"}},
                      RefusalCase{"DownUpThenDown",
                                  [](MyClickManager& m, const Obj& o, const Log& log) {
                                      m.addEventListenerDownUp(o, log("down"), log("up"));
                                      m.addEventListenerDown(o, log("down2"));
                                  },
                                  {"down", "up"}},
                      RefusalCase{"ClickThenDownUp",
                                  [](MyClickManager& m, const Obj& o, const Log& log) {
                                      m.addEventListener(o, log("click"));
                                      m.addEventListenerDownUp(o, log("down"), log("up"));
                                  },
                                  {"click"}},
                      // The release reaches slot 2 through both release paths.
                      RefusalCase{"DownThenUpCallsReleaseTwice",
                                  [](MyClickManager& m, const Obj& o, const Log& log) {
                                      m.addEventListenerDown(o, log("down"));
                                      m.addEventListenerUP(o, log("up"));
                                  },
                                  {"down", "up", "up"}},
                      RefusalCase{"UpThenDownIsRefused",
                                  [](MyClickManager& m, const Obj& o, const Log& log) {
                                      m.addEventListenerUP(o, log("up"));
                                      m.addEventListenerDown(o, log("down"));
                                  },
                                  {"up"}},
                      RefusalCase{"UpThenUp",
                                  [](MyClickManager& m, const Obj& o, const Log& log) {
                                      m.addEventListenerUP(o, log("up"));
                                      m.addEventListenerUP(o, log("up2"));
                                  },
                                  {"up"}}),
    RowName{});

// The second registration adds no handler, yet it sets the brightness back from 0 to the default,
// so the press gives 0.7. Code that wants another brightness has to call setDownMeido after its
// last registration.
TEST_F(ClickTest, RefusedRegistrationStillResetsThePressBrightness) {
    auto b = box(0, 0, 100, 100);
    mgr->addEventListener(b, log("click"));
    mgr->setDownMeido(b, 0);
    mgr->addEventListener(b, log("again"));
    press(50, 50);
    EXPECT_DOUBLE_EQ(b->colorTransform().redMultiplier, 0.7);
}

// --- darkening while pressed
struct DarkCase {
    std::string name;
    // The manager comes in as a parameter because the fixture's own member is protected.
    std::function<Obj(ClickTest&, MyClickManager*&)> make;  // registers and answers the object
    double pressedMultiplier;
};

class Darkening : public ClickTest, public ::testing::WithParamInterface<DarkCase> {};

// The brightness changes within the event itself, with no wait for the deferred handlers: the
// clock does not move between press and check. The release must bring the multiplier back to
// exactly 1.
TEST_P(Darkening, PressedObjectTakesItsBrightnessUntilRelease) {
    MyClickManager* m = mgr.get();
    Obj o = GetParam().make(*this, m);
    press(50, 50);
    EXPECT_DOUBLE_EQ(o->colorTransform().redMultiplier, GetParam().pressedMultiplier);
    EXPECT_DOUBLE_EQ(o->colorTransform().redOffset, 0);
    release(50, 50);
    EXPECT_DOUBLE_EQ(o->colorTransform().redMultiplier, 1);
}

// A plain object goes to 1 - 0.3 = 0.7. A brightness of 0 set after registering holds, while one
// set before is overwritten by the registration. Scenes, objects with a drag handler and objects
// with alpha 0 keep a multiplier of 1.
INSTANTIATE_TEST_SUITE_P(
    Registry, Darkening,
    ::testing::Values(DarkCase{"PlainObjectDarkensBy30Percent",
                               [](ClickTest& f, MyClickManager*& m) -> Obj {
                                   auto b = f.box(0, 0, 100, 100);
                                   m->addEventListener(b, [](rt::PointerEvent&) {});
                                   return b;
                               },
                               0.7},
                      DarkCase{"DownMeidoZeroAfterRegistrationKeepsColours",
                               [](ClickTest& f, MyClickManager*& m) -> Obj {
                                   auto b = f.box(0, 0, 100, 100);
                                   m->addEventListener(b, [](rt::PointerEvent&) {});
                                   m->setDownMeido(b, 0);
                                   return b;
                               },
                               1},
                      DarkCase{"DownMeidoZeroBeforeRegistrationIsUndone",
                               [](ClickTest& f, MyClickManager*& m) -> Obj {
                                   auto b = f.box(0, 0, 100, 100);
                                   // The brightness is set between this call and the registration,
                                   // which is the order that loses it.
                                   m->setKey(b, 1);
                                   m->setDownMeido(b, 0);
                                   m->addEventListenerDown(b, [](rt::PointerEvent&) {});
                                   return b;
                               },
                               0.7},
                      DarkCase{"ScreenIsNeverDarkened",
                               [](ClickTest& f, MyClickManager*& m) -> Obj {
                                   auto s = std::make_shared<Screen>();
                                   f.box(0, 0, 100, 100, s.get());
                                   // The screen gets a filled box as its child, which gives the
                                   // press something to hit.
                                   f.stage->addChild(s);
                                   m->addEventListener(s, [](rt::PointerEvent&) {});
                                   return s;
                               },
                               1},
                      DarkCase{"ObjectWithDragHandlerIsNeverDarkened",
                               [](ClickTest& f, MyClickManager*& m) -> Obj {
                                   auto b = f.box(0, 0, 100, 100);
                                   m->addEventListenerDown(b, [](rt::PointerEvent&) {});
                                   m->addEventListenerMove(b, [](rt::PointerEvent&) {});
                                   return b;
                               },
                               1},
                      DarkCase{"TransparentObjectIsNotDarkened",
                               [](ClickTest& f, MyClickManager*& m) -> Obj {
                                   auto b = f.box(0, 0, 100, 100);
                                   b->setAlpha(0);
                                   m->addEventListener(b, [](rt::PointerEvent&) {});
                                   return b;
                               },
                               1}),
    RowName{});

// The container passed as the second constructor argument is left out of darkening, even when it
// has a click handler and the press lands on something inside it.
TEST_F(ClickTest, ApplicationObjectIsNeverDarkened) {
    auto app = std::make_shared<rt::Container>();
    stage->addChild(app);
    auto b = box(0, 0, 100, 100, app.get());
    auto m = std::make_shared<MyClickManager>(-0.3, app.get());
    m->addEventListener(app, log("app"));
    press(50, 50);
    EXPECT_DOUBLE_EQ(app->colorTransform().redMultiplier, 1);
    (void)b;
}

// Leaving the object ends the press for good: the colours come back at once, and returning before
// the release does not revive the click. The roll-out handler is the one that runs.
TEST_F(ClickTest, SlidingOffEndsThePressWithoutAClick) {
    auto b = box(0, 0, 100, 100);
    mgr->addEventListener(b, log("click"));
    mgr->addEventListenerOut(b, log("out"));
    press(50, 50);
    move(300, 300);
    EXPECT_DOUBLE_EQ(b->colorTransform().redMultiplier, 1);
    move(50, 50);
    release(50, 50);
    ms(1);
    EXPECT_EQ(calls, std::vector<std::string>{"out"});
}

// A roll-out is reported for objects that also listen for a press or a release. A roll-out handler
// alone, or together with a drag handler, is not enough.
TEST_F(ClickTest, RollOutNeedsAPressOrReleaseFlag) {
    auto onlyOut = box(0, 0, 100, 100);
    auto dragOut = box(200, 0, 100, 100);
    mgr->addEventListenerOut(onlyOut, log("onlyOut"));
    mgr->addEventListenerMove(dragOut, [](rt::PointerEvent&) {});
    mgr->addEventListenerOut(dragOut, log("dragOut"));
    // Each object is pressed at its middle and left downwards at y = 500, so both get a real
    // roll-out.
    for (double x : {50.0, 250.0}) {
        press(x, 50);
        move(x, 500);
        release(x, 500);
    }
    ms(1);
    EXPECT_TRUE(calls.empty());
}

// Three presses with the switch turned off at different moments: before the press, between press
// and release, and before a roll-out. No click is reported in any of them, but the colours are
// restored and the roll-out still gets through.
TEST_F(ClickTest, ClickSwitchOff) {
    auto b = box(0, 0, 100, 100);
    mgr->addEventListener(b, log("click"));
    mgr->addEventListenerOut(b, log("out"));
    mgr->setClickFlg(b, false);
    press(50, 50);
    EXPECT_DOUBLE_EQ(b->colorTransform().redMultiplier, 1) << "a press with the switch off";
    release(50, 50);
    mgr->setClickFlg(b, true);
    press(50, 50);
    // The press was accepted and darkened the object; turning the switch off now suppresses the
    // click but must not leave the object dark.
    mgr->setClickFlg(b, false);
    release(50, 50);
    EXPECT_DOUBLE_EQ(b->colorTransform().redMultiplier, 1) << "release restores the colours";
    mgr->setClickFlg(b, true);
    press(50, 50);
    mgr->setClickFlg(b, false);
    move(400, 400);
    ms(1);
    EXPECT_EQ(calls, std::vector<std::string>{"out"});
    EXPECT_EQ(mgr->getClickFlg(b), false);
    // An object the manager does not know gives an empty optional, which differs from a known
    // object whose switch is off.
    EXPECT_EQ(mgr->getClickFlg(box(0, 0, 1, 1)), std::nullopt);
}

// The drag handler is driven by the ticks and not by the move events: it runs once per tick while
// the pointer is over the object and away from the press point, even if the pointer rests there.
TEST_F(ClickTest, DragHandlerIsPolledOnceATickOffThePressPoint) {
    auto b = box(0, 0, 200, 200);
    std::vector<rt::Point> seen;
    mgr->addEventListenerMove(b, [&](rt::PointerEvent& e) {
        seen.push_back({e.stageX(), e.stageY()});
    });
    press(50, 50);
    turn(3);
    EXPECT_TRUE(seen.empty()) << "the pointer rests on the press point";
    // A single move is followed by three turns and gives three calls, each with the same position.
    pointer->move(60, 80);
    turn(3);
    ASSERT_EQ(seen.size(), 3u) << "once per tick while off the press point";
    EXPECT_EQ(seen[2], (rt::Point{60, 80}));
    pointer->move(50, 50);
    turn(2);
    EXPECT_EQ(seen.size(), 3u) << "back on the press point";
    // The object is 200 px wide and high, so this point is outside it, and the polling gives no
    // further calls.
    pointer->move(500, 500);  // leaves the object
    turn(2);
    EXPECT_EQ(seen.size(), 3u);
}

// The handler sits on the holder, but local coordinates refer to the child that was pressed. That
// child starts at (100 + 20, 100 + 30) = (120, 130) on the stage, so (150, 170) becomes (30, 40).
TEST_F(ClickTest, DragEventCarriesLocalCoordinatesOfItsTarget) {
    auto holder = std::make_shared<rt::Container>();
    holder->setX(100);
    holder->setY(100);
    stage->addChild(holder);
    auto inner = box(20, 30, 100, 100, holder.get());  // the press lands on it
    std::vector<rt::Point> local, global;
    mgr->addEventListenerMove(holder, [&](rt::PointerEvent& e) {
        local.push_back({e.localX(), e.localY()});
        global.push_back({e.stageX(), e.stageY()});
    });
    press(130, 140);
    pointer->move(150, 170);
    turn();
    ASSERT_EQ(local.size(), 1u);
    EXPECT_EQ(local[0], (rt::Point{30, 40})) << "in the space of the pressed child";
    EXPECT_EQ(global[0], (rt::Point{150, 170}));
}

// A press at x = 50.5 is taken as being off its press point although the pointer has not moved, so
// both turns call the handler.
TEST_F(ClickTest, FractionalPressCountsAsMovedFromTheFirstTick) {
    auto b = box(0, 0, 200, 200);
    int n = 0;
    mgr->addEventListenerMove(b, [&](rt::PointerEvent&) { ++n; });
    press(50.5, 50);
    turn(2);
    EXPECT_EQ(n, 2);
    // Ends the polling while the button is still down: the count stays at 2 over the next two
    // turns.
    mgr->moveTimerStopAll();
    turn(2);
    EXPECT_EQ(n, 2);
}

// getKey answers the key of the event's target, not of the object that holds the handler. The
// press first lands on the box inside the clip, which has no key and gives 0; once the clip hides
// its children from the pointer, it is the target itself and gives 7.
TEST_F(ClickTest, KeysBelongToTheEventTarget) {
    auto parent = button(100, 100, 100, 100);
    int got = -1;
    mgr->setKey(parent, 7);
    mgr->addEventListener(parent, [&](rt::PointerEvent& e) { got = mgr->getKey(e); });
    tap(100, 100);
    EXPECT_EQ(got, 0) << "the innermost object, a child without a record, was the target";
    parent->setMouseChildren(false);
    tap(100, 100);
    EXPECT_EQ(got, 7);
}

// The teardown walks the display tree as it is at the time of the call. Handlers on the screen and
// on the box still inside it go, while the box that was moved to the stage beforehand keeps its
// handler.
TEST_F(ClickTest, RemoveAllDropsTheSubtreeAndKeepsTheTargetsKey) {
    auto screen = std::make_shared<Screen>();
    stage->addChild(screen);
    auto inside = box(0, 0, 100, 100, screen.get());
    auto takenOut = box(200, 0, 100, 100, screen.get());
    mgr->setKey(screen, 3);
    mgr->addEventListener(screen, log("screen"));
    mgr->addEventListener(inside, log("inside"));
    mgr->addEventListener(takenOut, log("takenOut"));
    stage->addChild(takenOut);  // leaves the screen's tree before the teardown
    mgr->removeEventListenerAll(screen);
    // The screen's record itself remains, without handlers, because it still holds the key; the
    // records of its descendants are gone.
    EXPECT_TRUE(mgr->hitCheck(screen));
    EXPECT_FALSE(mgr->hitCheck(inside));
    EXPECT_TRUE(mgr->hitCheck(takenOut));
    tap(50, 50);
    tap(250, 50);
    EXPECT_EQ(calls, std::vector<std::string>{"takenOut"});
    // Makes the screen the target of the tap, so that getKey reads its key and shows that 3
    // survived.
    screen->setMouseChildren(false);
    int key = 0;
    mgr->addEventListener(screen, [&](rt::PointerEvent& e) { key = mgr->getKey(e); });
    tap(50, 50);
    EXPECT_EQ(key, 3);
}

// Records are found by their object's address, which a later object may get once the first is
// freed (not made by make_shared, whose block the registry's weak reference keeps).
TEST_F(ClickTest, AnObjectAtAFreedObjectsAddressStartsWithoutARecord) {
    // Builds each shape with plain new, so that its memory is freed when the last owner lets go.
    auto shape = [this] {
        std::shared_ptr<rt::Shape> s(new rt::Shape);
        s->graphics().beginFill(0x808080);
        s->graphics().drawRect(0, 0, 100, 100);
        s->graphics().endFill();
        stage->addChild(s);
        return s;
    };
    auto old = shape();
    // Leaves two traces that a reused record would show: key 7 and a click switch turned off.
    mgr->setKey(old, 7);
    mgr->setClickFlg(old, false);
    const rt::DisplayObject* address = old.get();
    // The stage's reference goes first and the local one next; after both the object is freed, and
    // the saved address is used for comparison only.
    stage->removeChild(old);
    old.reset();
    std::vector<std::shared_ptr<rt::Shape>> others;
    std::shared_ptr<rt::Shape> same;
    // Shapes at other addresses are kept alive, so each new one has to take a different block.
    // After 16 tries without a match the test is skipped, because reuse is up to the allocator.
    for (int i = 0; i < 16 && !same; ++i) {
        auto s = shape();
        if (s.get() == address)
            same = s;
        else
            others.push_back(s);
    }
    if (!same) GTEST_SKIP() << "no new object got the freed address";
    for (auto& o : others) stage->removeChild(o);
    EXPECT_FALSE(mgr->hitCheck(same));
    EXPECT_FALSE(mgr->getClickFlg(same).has_value());
    int key = -1;
    mgr->addEventListener(same, [&](rt::PointerEvent& e) { key = mgr->getKey(e); });
    tap(50, 50);
    // If the old switch were still in force the handler would not run and key would stay -1; if
    // the old key were, it would be 7. A fresh record gives 0.
    EXPECT_EQ(key, 0) << "the click switch or key of the freed object";
}

// A deferred handler is dropped when its object goes before the timer fires.
struct GoneCase {
    std::string name;
    // Runs while the click is waiting for its timer. The object is passed by reference to the
    // test's own pointer, so a case can give up the last reference.
    std::function<void(MyClickManager&, std::shared_ptr<rt::Shape>&, rt::Stage&)> between;
};

class DeferredDrop : public ClickTest, public ::testing::WithParamInterface<GoneCase> {};

// Press and release happen without the clock moving, so the click is scheduled but has not run
// when the object goes. The timer then fires and must find nothing to call.
TEST_P(DeferredDrop, HandlerNeverReachesAGoneObject) {
    auto b = box(0, 0, 100, 100);
    mgr->addEventListener(b, log("click"));
    press(50, 50);
    release(50, 50);
    GetParam().between(*mgr, b, *stage);
    ms(1);
    EXPECT_TRUE(calls.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Registry, DeferredDrop,
    ::testing::Values(GoneCase{"Unregistered", [](MyClickManager& m, auto& b,
                                                  rt::Stage&) { m.removeEventListener(b); }},
                      GoneCase{"ClearedByItsAncestor",
                               [](MyClickManager& m, auto&, rt::Stage& s) {
                                   // The box is a child of the stage, so clearing the stage's
                                   // whole subtree reaches it.
                                   m.removeEventListenerAll(s.shared_from_this());
                               }},
                      GoneCase{"Released",
                               [](MyClickManager&, auto& b, rt::Stage& s) {
                                   // Both steps are needed: the stage and the test each own the
                                   // box, and it is freed when neither holds it any longer.
                                   s.removeChild(b);
                                   b.reset();
                               }}),
    RowName{});

// downCancel answers true when it ends a press and false when there is none left to end.
// Cancelling restores the colours, and neither the click nor the roll-out handler runs afterwards.
TEST_F(ClickTest, PressStateQueriesAndCancel) {
    auto b = box(0, 0, 100, 100);
    mgr->addEventListener(b, log("click"));
    mgr->addEventListenerOut(b, log("out"));
    press(50, 50);
    EXPECT_TRUE(mgr->is_down(b));
    EXPECT_EQ(mgr->searchUpErrorMC(), nullptr);
    EXPECT_TRUE(mgr->downCancel(b));
    EXPECT_FALSE(mgr->downCancel(b));
    EXPECT_DOUBLE_EQ(b->colorTransform().redMultiplier, 1);
    release(50, 50);
    ms(1);
    EXPECT_TRUE(calls.empty()) << "a cancelled press is no click";
}

// addEventListener2 shows a press by frame: registering sends the clip to frame 1, here from frame
// 2, then a press shows frame 2 and the release goes back to frame 1.
TEST_F(ClickTest, FrameToggleShowsFrameTwoWhilePressed) {
    auto c = button(50, 50, 100, 100, 2);
    c->gotoAndStop(2);
    mgr->addEventListener2(c, log("click"));
    EXPECT_EQ(c->currentFrame(), 1);
    press(50, 50);
    EXPECT_EQ(c->currentFrame(), 2);
    release(50, 50);
    EXPECT_EQ(c->currentFrame(), 1);
}

// Removing the registration does not touch the colours, and the release that follows no longer
// reaches a record that would restore them, so the multiplier stays at 0.7.
TEST_F(ClickTest, RemovedWhilePressedStaysDark) {
    auto b = box(0, 0, 100, 100);
    mgr->addEventListener(b, log("click"));
    press(50, 50);
    mgr->removeEventListener(b);
    release(50, 50);
    ms(1);
    EXPECT_DOUBLE_EQ(b->colorTransform().redMultiplier, 0.7);
    EXPECT_TRUE(calls.empty());
}

}  // namespace
}  // namespace zemdo::test
