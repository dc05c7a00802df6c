// Press-scale buttons: the 100 ms guard, scaling, keys, the tap sound after the handler,
// abandoned presses and removal.

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

#include <string>
#include <vector>

#include "SoundFixture.h"
#include "game/ButtonManager.h"
#include "game/system/MyClickManager.h"

namespace zemdo::test {
namespace {

// Buttons are driven by simulated presses on a virtual clock, and judged by their scale, their
// handler count and the sounds traced. A test registers a handler with the ButtonManager, lets the
// 100 ms guard pass, then presses, moves or releases. Each pointer action needs a further
// millisecond on the clock before its effect can be checked. An accepted press shrinks the button;
// its release restores the scale, runs the handler and then plays the sound. The fixture's members
// are shared by the parameterised suites, which derive from it.
class ButtonTest : public ::testing::Test, public SoundFixture {
protected:
    std::shared_ptr<MyClickManager> clicks = std::make_shared<MyClickManager>(-0.3);
    std::shared_ptr<SoundMaster> master = makeMaster();
    // Built from the two members above, so it has to be declared after them.
    std::shared_ptr<ButtonManager> buttons = std::make_shared<ButtonManager>(clicks, master);
    std::shared_ptr<rt::Clip> btn = button(200, 200, 100, 60);
    int handled = 0;

    // The last millisecond lets the release step run, so the handler and the sound are done when
    // this returns.
    void tapAt(double x, double y) {
        press(x, y);
        ms(10);
        release(x, y);
        ms(1);
    }
    std::vector<std::string> sounds() const {
        std::vector<std::string> out;
        // The prefix is 11 characters long. In "sound play SE_MES from 0" the next space is at 17,
        // so 17 - 11 = 6 characters are taken: SE_MES. Other traces are passed over.
        for (const auto& l : traced)
            if (l.rfind("sound play ", 0) == 0) out.push_back(l.substr(11, l.find(' ', 11) - 11));
        return out;
    }
};

// Presses at these times (ms after registration); each press is released 10 ms later.
struct GuardCase {
    std::string name;
    std::vector<double> pressAt;
    // How many of the presses reach the handler.
    int handled;
};

class Guard : public ButtonTest, public ::testing::WithParamInterface<GuardCase> {};

TEST_P(Guard, PressesWithin100MsAreIgnoredWithTheirRelease) {
    buttons->addEventListenerDownUp(
        btn, [this](rt::PointerEvent&) { ++handled; }, 0.9);
    // Taken right after the registration, because the guard's first window is measured from there.
    const double start = loop.now();
    for (double t : GetParam().pressAt) {
        // the press step reads the clock 1 ms after the press
        loop.advanceTo(start + t - 1);
        // For t = 100 the clock stands at 99 here and the press step reads 100, which is accepted:
        // the guard refuses less than 100 ms, not 100 itself.
        tapAt(200, 200);
    }
    EXPECT_EQ(handled, GetParam().handled);
}

// An accepted press opens a new window. With 200 and 260 the second is 60 ms later and refused;
// with 200 and 300 the gap is exactly 100 and both count.
INSTANTIATE_TEST_SUITE_P(
    Buttons, Guard,
    ::testing::Values(GuardCase{"AtRegistration", {0}, 0},
                      GuardCase{"SixtyAfterRegistration", {60}, 0},
                      GuardCase{"ExactlyHundredAfterRegistration", {100}, 1},
                      GuardCase{"TwoTapsSixtyApart", {200, 260}, 1},
                      // the refused tap at 260 does not move the window: 320 is 120 after 200
                      GuardCase{"ThirdTapHundredTwentyAfterFirst", {200, 260, 320}, 2},
                      GuardCase{"ExactlyHundredAfterAcceptedPress", {200, 300}, 2}),
    RowName{});

TEST_F(ButtonTest, ShrinksFromItsRegistrationScaleAndSnapsBack) {
    // Different scales on the two axes show that the factor multiplies each one: 0.5 * 0.9 = 0.45
    // and 2 * 0.9 = 1.8.
    btn->setScaleX(0.5);
    btn->setScaleY(2);
    buttons->addEventListenerDownUp(
        btn, [this](rt::PointerEvent&) { ++handled; }, 0.9);
    auto hit = buttons->hitAreaOf(btn);
    ASSERT_TRUE(hit);
    EXPECT_EQ(btn->getChildIndex(hit), btn->numChildren() - 1) << "the hit area is on top";
    ms(200);
    press(200, 200);
    ms(1);
    EXPECT_DOUBLE_EQ(btn->scaleX(), 0.45);
    EXPECT_DOUBLE_EQ(btn->scaleY(), 1.8);
    // The hit area grows by the inverse factor, and 0.9 * (1 / 0.9) = 1, so the touchable area
    // keeps its size while the button is shrunk.
    EXPECT_DOUBLE_EQ(hit->scaleX(), 1 / 0.9);
    btn->setScaleX(3);  // an animation changed it meanwhile
    release(200, 200);
    ms(1);
    // The scale goes back to the one kept at registration; dividing the current 3 by 0.9 would
    // have given about 3.33.
    EXPECT_DOUBLE_EQ(btn->scaleX(), 0.5);
    EXPECT_DOUBLE_EQ(btn->scaleY(), 2);
    EXPECT_DOUBLE_EQ(hit->scaleX(), 1);
    EXPECT_EQ(handled, 1);
}

TEST_F(ButtonTest, SharedHandlerTellsButtonsApartByKey) {
    auto other = button(200, 400, 100, 60);
    std::vector<int> keys;
    // One function serves both buttons, and the key read from the event is all that tells them
    // apart. The second registration gives no key and reads as 0.
    auto fn = [&](rt::PointerEvent& e) { keys.push_back(clicks->getKey(e)); };
    buttons->addEventListenerDownUp(btn, fn, 0.9, 4);
    buttons->addEventListenerDownUp(other, fn, 0.9);
    ms(200);
    tapAt(200, 200);
    tapAt(200, 400);
    EXPECT_EQ(keys, (std::vector<int>{4, 0}));
}

TEST_F(ButtonTest, TapSoundFollowsTheHandler) {
    auto silent = button(200, 400, 100, 60);
    buttons->addEventListenerDownUp(
        btn, [this](rt::PointerEvent&) { master->playSE("SE_LOCK"); }, 0.9);
    buttons->addEventListenerDownUp(
        silent, [this](rt::PointerEvent&) { ++handled; }, 0.9);
    // An empty name silences the button; its handler still runs, which handled shows below.
    buttons->changeSoundEfect(silent, "");
    ms(200);
    tapAt(200, 200);
    tapAt(200, 400);
    EXPECT_EQ(handled, 1);
    // "SE_TAP" sounds the message asset
    EXPECT_EQ(sounds(), (std::vector<std::string>{"SE_LOCK", "SE_MES"}));
}

struct OwnSoundCase {
    const char* name;
    // Runs inside the button's own handler, so it can change or remove the registration that is
    // being served.
    std::function<void(ButtonManager&, const std::shared_ptr<rt::Clip>&)> inHandler;
    std::vector<std::string> played;
};

// GoogleTest finds this by argument lookup and prints the name in place of the raw bytes of the
// struct.
void PrintTo(const OwnSoundCase& c, std::ostream* os) {
    *os << c.name;
}

class OwnSound : public ButtonTest, public ::testing::WithParamInterface<OwnSoundCase> {};

// The sound is looked up once the handler is done, so a change made there already applies to the
// same tap.
TEST_P(OwnSound, IsReadAfterTheHandlerReturns) {
    buttons->addEventListenerDownUp(
        btn, [this](rt::PointerEvent&) { GetParam().inHandler(*buttons, btn); }, 0.9);
    ms(200);
    tapAt(200, 200);
    EXPECT_EQ(sounds(), GetParam().played);
}

INSTANTIATE_TEST_SUITE_P(
    Buttons, OwnSound,
    ::testing::Values(OwnSoundCase{"Unchanged",
                                   [](ButtonManager&, const std::shared_ptr<rt::Clip>&) {},
                                   {"SE_MES"}},
                      OwnSoundCase{"ChangedByItsHandler",
                                   [](ButtonManager& m, const std::shared_ptr<rt::Clip>& b) {
                                       m.changeSoundEfect(b, std::string("SE_LOCK"));
                                   },
                                   {"SE_LOCK"}},
                      OwnSoundCase{"SilencedByItsHandler",
                                   [](ButtonManager& m, const std::shared_ptr<rt::Clip>& b) {
                                       m.changeSoundEfect(b, std::string());
                                   },
                                   {}},
                      OwnSoundCase{"TornDownByItsHandler",
                                   [](ButtonManager& m, const std::shared_ptr<rt::Clip>& b) {
                                       // The registration is gone when the handler returns, yet
                                       // the tap still ends with the standard sound.
                                       m.removeEventListenerAll(b);
                                   },
                                   {"SE_MES"}}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(ButtonTest, SlidingOffAbandonsThePress) {
    buttons->addEventListenerDownUp(
        btn, [this](rt::PointerEvent&) { ++handled; }, 0.9);
    ms(200);
    press(200, 200);
    ms(1);
    EXPECT_DOUBLE_EQ(btn->scaleX(), 0.9);
    move(500, 500);
    ms(1);
    // Leaving the button restores its scale at once, without waiting for the release.
    EXPECT_DOUBLE_EQ(btn->scaleX(), 1);
    // Coming back before the release does not revive the press: no handler, no sound.
    move(200, 200);
    release(200, 200);
    ms(1);
    EXPECT_EQ(handled, 0);
    EXPECT_TRUE(sounds().empty());
}

TEST_F(ButtonTest, RemovalEndsTheButtonsInsideTheTarget) {
    auto panel = std::make_shared<rt::Container>();
    stage->addChild(panel);
    auto inner = button(200, 400, 100, 60, 1, panel.get());
    buttons->addEventListenerDownUp(
        btn, [this](rt::PointerEvent&) { ++handled; }, 0.9);
    // Adding 10 instead of 1 shows which handler ran: 1 is the outer button alone, 11 would be
    // both.
    buttons->addEventListenerDownUp(
        inner, [this](rt::PointerEvent&) { handled += 10; }, 0.9);
    // The panel was never registered itself; removal reaches the button inside it and leaves btn,
    // which is outside, working.
    buttons->removeEventListenerAll(panel);
    ms(200);
    tapAt(200, 400);
    tapAt(200, 200);
    EXPECT_EQ(handled, 1);
    buttons->removeEventListenerAll(btn);
    // The wait takes the tap past the guard of the previous press, so a silent handler here can be
    // put down to the removal.
    ms(200);
    tapAt(200, 200);
    EXPECT_EQ(handled, 1);
}

}  // namespace
}  // namespace zemdo::test
