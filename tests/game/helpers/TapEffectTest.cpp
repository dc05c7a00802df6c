// The tap-effect pool: one effect per tick at the last click, the 30-effect limit, freeing on
// the last frame, and the display condition.

#include <gtest/gtest.h>

#include "HelperFixture.h"
#include "LibraryFixture.h"
#include "game/lib/TapEffect/TapEffectManager.h"
#include "runtime/input/PointerEvent.h"

namespace zemdo::test {
namespace {

class TapEffectTest : public ::testing::Test, public LibraryFixture, public HelperFixture {
protected:
    TapEffectTest() {
        stage->addChild(app);
        box(0, 0, 640, 1120, app.get());
    }
    int showing() const {
        int n = 0;
        for (int i = 1; i <= TapEffectManager::TAP_EFFECT_MAX; ++i) n += pool->effect(i)->isDisp();
        return n;
    }
    void click(double x, double y) {
        press(x, y);
        release(x, y);
    }
    // A click event as it reaches the application, without the pointer (which delivers at most
    // one click between two ticks).
    void clickEvent(double x, double y) {
        rt::PointerEvent e(rt::PointerEventType::Click, true, x, y);
        e.setTarget(app);
        e.setCurrentTarget(app);
        app->callListeners(e);
    }

    std::shared_ptr<rt::Container> app = std::make_shared<rt::Container>();
    bool allowed = true;
    std::shared_ptr<TapEffectManager> pool =
        std::make_shared<TapEffectManager>(app, [this] { return allowed; });
};

TEST_F(TapEffectTest, ClicksOfOneTickMakeOneEffectAtTheLastClick) {
    EXPECT_EQ(showing(), 0);
    clickEvent(100, 100);
    clickEvent(300, 400);
    turn();
    EXPECT_EQ(showing(), 1);
    const auto& e = pool->effect(1);
    EXPECT_EQ(e->x(), 300);
    EXPECT_EQ(e->y(), 400);
    EXPECT_TRUE(e->visible());
    EXPECT_EQ(app->getChildIndex(e), app->numChildren() - 1);
    EXPECT_FALSE(e->mouseEnabled());
}

TEST_F(TapEffectTest, EffectIsFreedOnItsLastFrameAndReused) {
    click(10, 10);
    turn();
    turn(10);  // frames 2 .. 11
    EXPECT_EQ(pool->effect(1)->currentFrame(), 11);
    EXPECT_TRUE(pool->effect(1)->isDisp());
    click(20, 20);
    turn();  // reaches frame 12 and is freed before the click picks one
    EXPECT_EQ(showing(), 1);
    EXPECT_EQ(pool->effect(1)->x(), 20);
    EXPECT_EQ(pool->effect(1)->currentFrame(), 1);
}

TEST_F(TapEffectTest, ThirtyFirstClickShowsNothing) {
    for (int i = 0; i < 5; ++i) {
        click(5, 5);
        turn();
    }
    EXPECT_EQ(showing(), 5) << "one more effect a tick";
    // every effect on screen, held before its last frame
    for (int i = 1; i <= 30; ++i) pool->effect(i)->startAnim(0, 0);
    for (int i = 1; i <= 30; ++i) pool->effect(i)->stop();
    click(50, 50);
    turn();
    EXPECT_EQ(showing(), 30);
    for (int i = 1; i <= 30; ++i) EXPECT_NE(pool->effect(i)->x(), 50);
}

TEST_F(TapEffectTest, ConditionAndDisableHoldEffectsBack) {
    allowed = false;
    click(10, 10);
    turn();
    EXPECT_EQ(showing(), 0);
    allowed = true;
    pool->effectDisable();
    click(10, 10);
    turn();
    EXPECT_EQ(showing(), 0);
    EXPECT_FALSE(pool->isEffectEnabled());
    pool->effectEnable();
    click(10, 10);
    turn();
    EXPECT_EQ(showing(), 1);
}

}  // namespace
}  // namespace zemdo::test
