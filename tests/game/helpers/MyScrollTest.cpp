// The drag scroller: the 10 px threshold, inertia, pull-back with and without snap, culling,
// a zero range, the scroll bar and the ends of a press.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "HelperFixture.h"
#include "game/system/MyClickManager.h"
#include "game/system/MyScroll.h"

namespace zemdo::test {
namespace {

// Ten rows of 90 px, 100 apart, in a 520 x 400 window at y 100: the range is -490 to 100.
class ScrollTest : public ::testing::Test, public HelperFixture {
protected:
    // The rows make the content 9 * 100 + 90 = 990 px high. Its lowest position is therefore 500 -
    // 990 = -490, where the last row ends on the window's lower edge, and its highest is 100,
    // where it starts.
    ScrollTest() {
        stage->addChild(screen);
        content->setY(100);
        for (int i = 0; i < 10; ++i) {
            auto row = std::make_shared<rt::Clip>();
            box(0, 0, 520, 90, row.get());
            row->setY(i * 100);
            content->addChild(row);
        }
        screen->addChild(content);
        mask->graphics().beginFill(0);
        mask->graphics().drawRect(0, 100, 520, 400);
        mask->graphics().endFill();
        screen->addChild(mask);
        content->setMask(mask);
        scroll = std::make_unique<MyScroll>(content, clicks);
        scroll->_start();
    }
    void tick(int n = 1) {
        for (int i = 0; i < n; ++i) scroll->play_loop();
    }
    double y() const { return content->y(); }

    std::shared_ptr<TestScreen> screen = std::make_shared<TestScreen>();
    std::shared_ptr<rt::Clip> content = std::make_shared<rt::Clip>();
    std::shared_ptr<rt::Shape> mask = std::make_shared<rt::Shape>();
    std::shared_ptr<MyClickManager> clicks = std::make_shared<MyClickManager>(-0.3);
    // Declared last, so it is destroyed before the content, mask and click manager it was built
    // with.
    std::unique_ptr<MyScroll> scroll;
};

TEST_F(ScrollTest, BoundsPutTheContentsEndsOnTheWindowsEdges) {
    EXPECT_DOUBLE_EQ(scroll->minY(), -490);
    EXPECT_DOUBLE_EQ(scroll->maxY(), 100);
    EXPECT_DOUBLE_EQ(scroll->getNowPercent(), 1);
    // Percent 0 is the end of the list and 1 its start: y = -490 + percent * 590. For 1.5 that
    // gives -490 + 885 = 395.
    scroll->OrderDepth(0);
    EXPECT_DOUBLE_EQ(y(), -490);
    scroll->OrderDepth(1.5);  // not clamped
    EXPECT_DOUBLE_EQ(y(), 395);
    // The reading is clamped although the position is not: (395 + 490) / 590 would be 1.5.
    EXPECT_DOUBLE_EQ(scroll->getNowPercent(), 1);
}

// moveUp is the pointer's travel upwards after the press, y where the content must then stand. A
// travel of 10.9 counts as 10 and stays within the threshold. At 11 the content moves by the full
// 11 px, not by the 1 px beyond the threshold, so 100 becomes 89.
struct ThresholdCase {
    std::string name;
    double moveUp;
    double y;
};

class Threshold : public ScrollTest, public ::testing::WithParamInterface<ThresholdCase> {};

TEST_P(Threshold, DragStartsPastTenPixels) {
    press(200, 300);
    move(200, 300 - GetParam().moveUp);
    EXPECT_DOUBLE_EQ(y(), GetParam().y);
}

INSTANTIATE_TEST_SUITE_P(Scroll, Threshold,
                         ::testing::Values(ThresholdCase{"TenPixelsDoNotScroll", 10, 100},
                                           ThresholdCase{"FractionIsTruncated", 10.9, 100},
                                           ThresholdCase{"EleventhPixelScrollsTheWholeWay", 11,
                                                         89}),
                         RowName{});

TEST_F(ScrollTest, InertiaCarriesALastStepOf20PxAbout228PxIn56Ticks) {
    // Starting at -195 leaves room for the whole glide: the drag puts the content at -215 and it
    // coasts to about -442.6, short of the bound at -490, so no pull-back disturbs the figures.
    scroll->OrderDepth(0.5);
    press(200, 400);
    move(200, 380);
    release(200, 380);
    const double from = y();
    int ticks = 0;
    double last = from;
    for (int i = 1; i <= 100; ++i) {
        tick();
        // Keeps the number of the last tick that moved the content; running on to 100 would expose
        // a later movement.
        if (y() != last) ticks = i;
        last = y();
    }
    EXPECT_EQ(ticks, 55) << "the 56th tick only ends the motion";
    EXPECT_NEAR(from - y(), 227.6, 0.1);
}

TEST_F(ScrollTest, ReleasedPastAnEndIsPulledBackAndSnapped) {
    press(200, 300);
    move(200, 400);  // 100 px down: 100 past the top bound
    ASSERT_DOUBLE_EQ(y(), 200);
    release(200, 400);
    tick();
    EXPECT_DOUBLE_EQ(y(), 188.5);
    // With the tick above this makes 14, so the next one is the 15th, which must land exactly on
    // the bound.
    tick(13);
    EXPECT_GT(y(), 100);
    tick();
    EXPECT_DOUBLE_EQ(y(), 100) << "on the bound in the 15th tick";
    tick(5);
    EXPECT_DOUBLE_EQ(y(), 100);
}

TEST_F(ScrollTest, SoftPullBackStopsShortOfTheBound) {
    press(200, 300);
    move(200, 400);
    // A last step this small leads to the pull-back without a snap: the content nears 100 but
    // comes to rest up to 1.74 px below it, even after 100 ticks.
    move(200, 400.5);  // the last step is under 1 px
    release(200, 400.5);
    tick(100);
    EXPECT_GT(y(), 100);
    EXPECT_LE(y(), 101.74);
}

TEST_F(ScrollTest, PressStopsInertiaWhereItIs) {
    scroll->OrderDepth(0.5);
    press(200, 400);
    move(200, 370);
    release(200, 370);
    tick(3);
    const double at = y();
    // The press comes while the content is still coasting and is not followed by a move, so a
    // change of y in the next ten ticks could only be leftover inertia.
    press(200, 300);
    tick(10);
    EXPECT_DOUBLE_EQ(y(), at);
}

TEST_F(ScrollTest, RowsOutsideTheWindowAreHidden) {
    scroll->OrderDepth(0.5);  // y -195: rows at 500 and beyond lie under the window
    tick();
    // At y -195 row i covers -195 + 100 * i and the 90 px below it: row 4 spans 205 to 295, inside
    // the window's 100 to 500, while row 9 starts at 705 and row 0 ends at -105.
    auto row = [&](int i) { return content->getChildAt(i + 1); };  // 0 is the touch area
    EXPECT_TRUE(row(4)->visible());
    EXPECT_FALSE(row(9)->visible());
    EXPECT_FALSE(row(0)->visible()) << "row 0 lies above the window";
}

TEST_F(ScrollTest, ReleaseAnywhereOnTheScreenOrLeavingTheStageEndsThePress) {
    // Gives the release at y 800 something to land on outside the scroll window, which ends at
    // 500.
    auto elsewhere = box(0, 700, 640, 300, screen.get());
    press(200, 300);
    EXPECT_EQ(scroll->pressState(), 1);
    move(200, 800);
    release(200, 800);
    EXPECT_EQ(scroll->pressState(), 0);
    press(200, 300);
    pointer->leave();
    deliver();
    EXPECT_EQ(scroll->pressState(), 0);
    (void)elsewhere;
}

// A dialog placed in a screen's art builds its scroller before the dialog is under the screen.
struct PlacementCase {
    std::string name;
    // When true, the scroller is constructed and started while the dialog has no parent, so the
    // screen cannot be found by walking up from the content at that moment.
    bool builtBeforePlaced;
};

class Placement : public ::testing::Test,
                  public HelperFixture,
                  public ::testing::WithParamInterface<PlacementCase> {};

TEST_P(Placement, AReleaseOnTheScreenEndsTheDrag) {
    auto screen = std::make_shared<TestScreen>();
    stage->addChild(screen);
    auto dialog = std::make_shared<rt::Clip>();
    auto content = std::make_shared<rt::Clip>();
    // 900 px in a 400 px window leaves a range to scroll, so the 50 px move below counts as a drag
    // and sets state 3.
    box(0, 0, 520, 900, content.get());
    content->setY(100);
    dialog->addChild(content);
    auto mask = std::make_shared<rt::Shape>();
    mask->graphics().beginFill(0);
    mask->graphics().drawRect(0, 100, 520, 400);
    mask->graphics().endFill();
    dialog->addChild(mask);
    content->setMask(mask);
    if (!GetParam().builtBeforePlaced) screen->addChild(dialog);
    MyScroll scroll(content);
    scroll._start();
    if (GetParam().builtBeforePlaced) screen->addChild(dialog);

    press(200, 300);
    move(200, 250);  // a drag
    ASSERT_EQ(scroll.pressState(), 3);
    // The screen's own release listener, on its own: the pointer dispatcher also rolls the
    // content out first, which ends the press by itself.
    rt::PointerEvent up(rt::PointerEventType::Release, true, 200, 800);
    screen->callListeners(up);
    EXPECT_EQ(scroll.pressState(), 0);
    const double y = content->y();
    move(200, 200);
    EXPECT_DOUBLE_EQ(content->y(), y) << "no drag without a press";
}

INSTANTIATE_TEST_SUITE_P(Scroll, Placement,
                         ::testing::Values(PlacementCase{"PlacedFirst", false},
                                           PlacementCase{"BuiltFirst", true}),
                         RowName{});

TEST_F(ScrollTest, ContentShorterThanTheWindowDoesNotScrollAndReadsZero) {
    auto small = std::make_shared<rt::Clip>();
    // The 50 px box fits the 400 px window, so both bounds fall on its own y of 150. The
    // percentage would be 0 / 0 and must read 0, and any depth ordered adds a share of a zero
    // range.
    box(0, 0, 100, 50, small.get());
    small->setY(150);
    screen->addChild(small);
    small->setMask(mask);
    MyScroll s(small);
    s._start();
    EXPECT_DOUBLE_EQ(s.minY(), 150);
    EXPECT_DOUBLE_EQ(s.maxY(), 150);
    EXPECT_EQ(s.getNowPercent(), 0);
    s.OrderDepth(0.7);
    EXPECT_DOUBLE_EQ(small->y(), 150);
}

TEST_F(ScrollTest, ScrollBarKnobFollowsAndItsTrackDrags) {
    auto track = std::make_shared<rt::Clip>();
    box(0, 0, 30, 400, track.get());
    track->setX(580);
    track->setY(100);
    screen->addChild(track);
    auto knob = std::make_shared<rt::Clip>();
    // Drawn from -30 to 30, the knob has its origin in its middle, so its y runs from 100 + 30 =
    // 130 to 500 - 30 = 470.
    box(0, -30, 30, 60, knob.get());
    knob->setX(580);
    screen->addChild(knob);
    scroll->toUseDepthMeter(knob, track);
    scroll->OrderDepth(1);
    EXPECT_DOUBLE_EQ(knob->y(), 130) << "percent 1: the top of the track";
    scroll->OrderDepth(0);
    EXPECT_DOUBLE_EQ(knob->y(), 470);
    press(590, 200);
    turn();
    EXPECT_DOUBLE_EQ(knob->y(), 470) << "a press alone does not move the knob";
    // The knob's middle goes to the pointer: (470 - 300) / 340 = 0.5, halfway along its travel.
    pointer->move(590, 300.0);
    turn();
    EXPECT_DOUBLE_EQ(knob->y(), 300);
    EXPECT_NEAR(scroll->getNowPercent(), 0.5, 1e-12);
    release(590, 300);
}

TEST_F(ScrollTest, RemovedScrollerIgnoresThePointer) {
    scroll->_remove();
    press(200, 300);
    move(200, 200);
    EXPECT_DOUBLE_EQ(y(), 100);
    EXPECT_EQ(content->hitArea(), nullptr);
}

}  // namespace
}  // namespace zemdo::test
