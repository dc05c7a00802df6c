/*
 * Drives an event loop on virtual time and checks the order in which it runs stage hooks, tick
 * listeners, timers, I/O callbacks and input callbacks. Handlers append to the fixture's seen
 * list, so a test compares one recorded sequence with the expected one, while log lines are
 * captured for handlers that throw. Tests move time themselves, with advanceTo or the fixture's
 * turn, which makes due times exact. The later tests send lifecycle events through the same loop,
 * and those run only once it delivers its input queue.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "runtime/core/EventLoop.h"
#include "runtime/core/Lifecycle.h"
#include "runtime/core/Log.h"
#include "runtime/core/Timer.h"

namespace {

struct LoopFixture : ::testing::Test {
    rt::EventLoop loop;
    std::vector<std::string> seen;
    std::vector<std::string> logs;
    void SetUp() override {
        rt::setLogSink([this](rt::LogLevel, std::string_view t) { logs.emplace_back(t); });
    }
    // The sink captures this fixture, so it is taken out before the fixture goes; a line logged
    // later would otherwise be appended to a destroyed vector.
    void TearDown() override { rt::setLogSink({}); }
    // One headless turn: time moves a tick with the between-tick work, then the tick.
    void turn() {
        loop.deliverAt(loop.now() + loop.tickIntervalMs());
        loop.tick();
    }
};

TEST_F(LoopFixture, TickRunsAdvanceThenListenersThenFrameScriptsThenDraw) {
    auto owner = std::make_shared<int>(0);
    loop.setStageHooks({[&] { seen.push_back("advance"); }, [&] { seen.push_back("scripts"); },
                        [&] { seen.push_back("draw"); }});
    // Registered after the hooks, yet expected between the first and the second of them: the place
    // in the tick comes from the stage, not from the order of the set-up calls.
    loop.addTickListener(owner, [&] { seen.push_back("listener"); });
    loop.tick();
    EXPECT_EQ(seen, (std::vector<std::string>{"advance", "listener", "scripts", "draw"}));
}

TEST_F(LoopFixture, ListenersRunInRegistrationOrderOnceEvenIfRegisteredTwice) {
    auto a = std::make_shared<int>(0), b = std::make_shared<int>(0);
    loop.addTickListener(a, [&] { seen.push_back("a"); });
    loop.addTickListener(b, [&] { seen.push_back("b"); });
    // The owner is the key. A second registration under a is ignored, so the first callback stays
    // and "a2" never shows up.
    loop.addTickListener(a, [&] { seen.push_back("a2"); });
    loop.tick();
    EXPECT_EQ(seen, (std::vector<std::string>{"a", "b"}));
}

TEST_F(LoopFixture, ListenerRemovedDuringDispatchDoesNotRunAndAddedOneWaits) {
    auto a = std::make_shared<int>(0), b = std::make_shared<int>(0), c = std::make_shared<int>(0);
    loop.addTickListener(a, [&] {
        seen.push_back("a");
        // Listener b is registered but not reached yet, so its removal must count within this same
        // dispatch, while c waits for the next tick. On the second tick this handler adds c again,
        // and the duplicate is ignored, so c runs once.
        loop.removeTickListener(b.get());
        loop.addTickListener(c, [&] { seen.push_back("c"); });
    });
    loop.addTickListener(b, [&] { seen.push_back("b"); });
    loop.tick();
    EXPECT_EQ(seen, (std::vector<std::string>{"a"}));
    seen.clear();
    loop.tick();
    EXPECT_EQ(seen, (std::vector<std::string>{"a", "c"}));
}

TEST_F(LoopFixture, ListenerOfReleasedOwnerNeverRuns) {
    auto a = std::make_shared<int>(0);
    loop.addTickListener(a, [&] { seen.push_back("a"); });
    // Ends the last strong reference. The loop must not keep the owner alive itself, and after the
    // tick the dead entry no longer counts as a listener.
    a.reset();
    loop.tick();
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(loop.tickListenerCount(), 0u);
}

TEST_F(LoopFixture, ThrowingHandlersAreLoggedAndTheLoopGoesOn) {
    auto a = std::make_shared<int>(0), b = std::make_shared<int>(0);
    loop.addTickListener(a, [] { throw std::runtime_error("boom"); });
    loop.addTickListener(b, [&] { seen.push_back("b"); });
    // Throws something that is not a std::exception, so there is no message to log and the check
    // below can only look for the word "timer".
    loop.schedule(1, [] { throw 42; });
    loop.postInput([] { throw std::logic_error("bad input"); });
    turn();
    EXPECT_EQ(seen, (std::vector<std::string>{"b"}));
    // The three lines come in delivery order: timer, then input, then the listener during the
    // tick.
    ASSERT_EQ(logs.size(), 3u);
    EXPECT_NE(logs[0].find("timer"), std::string::npos);
    EXPECT_NE(logs[1].find("bad input"), std::string::npos);
    EXPECT_NE(logs[2].find("boom"), std::string::npos);
    // The timer and the input are spent by now. Listener b must still be registered after a turn
    // in which another listener threw.
    turn();
    EXPECT_EQ(seen.size(), 2u);
}

TEST_F(LoopFixture, TimersFireInDueOrderAtTheirDueTime) {
    std::vector<std::pair<std::string, double>> fired;
    loop.schedule(30, [&] { fired.emplace_back("30", loop.now()); });
    loop.schedule(10, [&] { fired.emplace_back("10", loop.now()); });
    // Same due time as the timer before it; ties keep the order of scheduling, so "10" comes
    // before "10b".
    loop.schedule(10, [&] { fired.emplace_back("10b", loop.now()); });
    loop.schedule(20, [&] {
        fired.emplace_back("20", loop.now());
        // Set at 20 and due at 25, still before 41, so it fires within the same advanceTo call and
        // ahead of the timer due at 30.
        loop.schedule(5, [&] { fired.emplace_back("25", loop.now()); });
    });
    auto cancelled = loop.schedule(15, [&] { fired.emplace_back("15", loop.now()); });
    loop.cancel(cancelled);
    loop.advanceTo(41);
    std::vector<std::pair<std::string, double>> want{
        {"10", 10}, {"10b", 10}, {"20", 20}, {"25", 25}, {"30", 30}};
    EXPECT_EQ(fired, want);
    EXPECT_DOUBLE_EQ(loop.now(), 41);
}

TEST_F(LoopFixture, DeliveryOrderIsTimersThenIoThenInputThenTick) {
    auto a = std::make_shared<int>(0);
    // Set up in the exact reverse of the expected order, so the result cannot come from the order
    // of these calls.
    loop.addTickListener(a, [&] { seen.push_back("tick"); });
    loop.postInput([&] { seen.push_back("input"); });
    loop.postIo([&] { seen.push_back("io"); });
    loop.schedule(0, [&] { seen.push_back("timer"); });
    turn();
    EXPECT_EQ(seen, (std::vector<std::string>{"timer", "io", "input", "tick"}));
}

TEST_F(LoopFixture, FrameRateZeroMeansNoTicksButTimersGoOn) {
    auto a = std::make_shared<int>(0);
    int ticks = 0, timers = 0;
    loop.addTickListener(a, [&] { ++ticks; });
    loop.setFrameRate(0);
    loop.schedule(100, [&] { ++timers; });
    loop.advanceTo(200);
    loop.deliver();
    // Even a direct call to tick runs no listener at frame rate zero.
    loop.tick();
    EXPECT_EQ(ticks, 0);
    EXPECT_EQ(timers, 1);
}

TEST_F(LoopFixture, OneShotTimerStartStopResetAndDelayChange) {
    rt::Timer t(loop, 100);
    int fired = 0;
    t.onTimer = [&] { ++fired; };
    t.start();
    EXPECT_TRUE(t.running());
    loop.advanceTo(50);
    t.setDelay(100);  // restarts from 50
    loop.advanceTo(120);
    // The first due time of 100 has passed, but the restart at 50 moved it to 150.
    EXPECT_EQ(fired, 0);
    loop.advanceTo(150);
    EXPECT_EQ(fired, 1);
    EXPECT_FALSE(t.running());
    t.start();
    t.stop();
    loop.advanceTo(400);
    EXPECT_EQ(fired, 1);
    t.reset();
    t.start();
    // Started at 400 with a delay of 100, so the timer is due at exactly 500; a due time equal to
    // the target counts as reached.
    loop.advanceTo(500);
    EXPECT_EQ(fired, 2);
}

TEST_F(LoopFixture, VirtualWallClockFollowsVirtualTime) {
    loop.setWallBase(1000000);
    loop.advanceTo(250);
    EXPECT_DOUBLE_EQ(loop.wallMs(), 1000250);
}

// A timer that sets a zero-delay timer from its handler must not keep one pass of the timers
// running forever: each new zero-delay timer waits for the next turn, so it runs once a turn.
TEST_F(LoopFixture, ZeroDelayTimerSetByATimerRunsOnceATurn) {
    std::vector<std::uint64_t> firedOnTick;
    std::function<void()> again = [&] {
        firedOnTick.push_back(loop.tickCount());
        // The limit of 1000 makes a loop that runs new zero-delay timers in the same pass fail the
        // test instead of hanging it.
        if (firedOnTick.size() < 1000) loop.schedule(0, again);
    };
    loop.schedule(0, again);
    for (int i = 0; i < 4; ++i) turn();
    // Timers run before the tick of their turn, so the first run still sees a tick count of 0.
    EXPECT_EQ(firedOnTick, (std::vector<std::uint64_t>{0, 1, 2, 3}));
    EXPECT_LE(loop.nextTimerDue(), loop.now());  // the next one is set, not yet run
    loop.deliver();
    EXPECT_EQ(firedOnTick.size(), 5u);
}

// Stage hooks replaced from inside a running hook: the running one finishes on a copy, the
// new ones run from the next call.
TEST_F(LoopFixture, StageHooksReplacedWhileTheyRunFinishFirst) {
    const std::string tag(64, 'a');  // long enough to live on the heap with the hook
    loop.setStageHooks({[&, tag] {
                            loop.setStageHooks({[&] { seen.push_back("new advance"); }, {}, {}});
                            // Reads tag after the hooks were replaced. The string belongs to the
                            // replaced hook's capture, so it is intact only if the loop keeps the
                            // running hook alive until it returns.
                            seen.push_back("old advance " + std::to_string(tag.size()) + tag);
                        },
                        {},
                        {}});
    loop.tick();
    loop.tick();
    EXPECT_EQ(seen, (std::vector<std::string>{"old advance 64" + tag, "new advance"}));
}

// Lifecycle events wait in the input queue; a lifecycle gone by then sends nothing.
TEST_F(LoopFixture, LifecycleEventsQueuedBeforeItsEndAreDropped) {
    auto life = std::make_unique<rt::Lifecycle>(loop);
    life->activated.connect([&] { seen.push_back("activated"); });
    life->postDeactivate();
    life->postActivate();
    loop.deliver();
    EXPECT_EQ(seen, (std::vector<std::string>{"activated"}));
    EXPECT_TRUE(life->active());
    life->postActivate();
    life->postExiting();
    // Two events are still queued here; delivering them must not touch the destroyed object or
    // call its handlers.
    life.reset();
    loop.deliver();
    EXPECT_EQ(seen.size(), 1u);
}

// A throwing handler is logged like any handler exception; the later handlers still run (the
// one that saves on deactivation among them).
TEST_F(LoopFixture, AThrowingSignalHandlerDoesNotStopTheLaterOnes) {
    rt::Lifecycle life(loop);
    life.deactivated.connect([&] {
        seen.push_back("first");
        throw std::runtime_error("boom");
    });
    life.deactivated.connect([&] { throw 7; });
    life.deactivated.connect([&] { seen.push_back("save"); });
    life.postDeactivate();
    loop.deliver();
    EXPECT_EQ(seen, (std::vector<std::string>{"first", "save"}));
    EXPECT_EQ(logs, (std::vector<std::string>{
                        "[runtime] <ERROR> uncaught exception in signal handler: boom",
                        "[runtime] <ERROR> uncaught exception in signal handler"}));
}

}  // namespace
