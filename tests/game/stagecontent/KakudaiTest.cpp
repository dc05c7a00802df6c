// The zoomed item views: the seven classes by their names, the still pictures taking no taps, and
// IDOL's reel: one cell per tap, the picture stepping a tick after the strip arrives, taps during
// a turn ignored, six taps round to the start.

#include <gtest/gtest.h>

#include "ScreenFixture.h"
#include "game/kakudaiItem/IDOL_KAKUDAI_1_MC.h"
#include "game/kakudaiItem/KakudaiBaseMC.h"
#include "runtime/library/Library.h"

namespace zemdo::test {
namespace {

class KakudaiFixture : public ScreenFixture, public ::testing::Test {
protected:
    std::shared_ptr<KakudaiBaseMC> make(const std::string& name) {
        auto view = std::dynamic_pointer_cast<KakudaiBaseMC>(run.library->instantiate(name));
        if (view) app().addChild(view);
        return view;
    }
    // IDOL's view, ticked as the item dialog ticks it while zoomed.
    std::shared_ptr<IDOL_KAKUDAI_1_MC> idol() {
        auto view =
            std::dynamic_pointer_cast<IDOL_KAKUDAI_1_MC>(make("kakudaiItem.IDOL_KAKUDAI_1_MC"));
        std::weak_ptr<IDOL_KAKUDAI_1_MC> weak = view;
        run.loop.addTickListener(weak, [weak] {
            if (auto v = weak.lock()) v->play_loop();
        });
        return view;
    }
    // Press and release on the view's tap area; the handler runs before the next tick.
    void press(IDOL_KAKUDAI_1_MC& view) {
        const auto b = view.child("_dummy")->getBounds(nullptr);
        run.pointer->press(b.x + 10, b.y + 10);
        run.tick();
        run.pointer->release(b.x + 10, b.y + 10);
        run.tick();
    }
};

TEST_F(KakudaiFixture, EveryViewIsBuiltByItsNameClosedAndStillPicturesTakeNoTaps) {
    for (const char* tag : {"CINDERELLA", "DAIHON", "LYRIC", "SEXY", "SHOKAI", "STALKER", "IDOL"}) {
        auto view = make(std::string("kakudaiItem.") + tag + "_KAKUDAI_1_MC");
        ASSERT_TRUE(view) << tag;
        EXPECT_EQ(view->getOpenStat(), 0) << tag;
        view->changeStat(true);
        EXPECT_EQ(view->getOpenStat(), 1);
        view->changeVisible(false);
        EXPECT_FALSE(view->visible());
        EXPECT_FALSE(view->getItemUseCheck());
        if (std::string(tag) != "IDOL") {
            EXPECT_FALSE(view->mouseEnabled()) << tag;
            EXPECT_FALSE(view->mouseChildren()) << tag;
        }
    }
}

TEST_F(KakudaiFixture, IdolTurnsOneCellAndStepsItsPictureATickAfterTheStripArrives) {
    auto view = idol();
    ASSERT_TRUE(view);
    auto strip = view->child("_reelMC");
    EXPECT_EQ(view->currentFrame(), 1);
    EXPECT_DOUBLE_EQ(strip->x(), 260);
    press(*view);
    run.tick();  // the handler, then the reel's first step
    EXPECT_FALSE(view->isClickable());
    EXPECT_EQ(view->reelIdx(), 1);
    EXPECT_EQ(run.tracesWith("sound play SE_INPUT_METAL ").size(), 1u);
    press(*view);  // during the turn: ignored
    run.tick();
    EXPECT_EQ(view->reelIdx(), 1);
    EXPECT_EQ(run.tracesWith("sound play SE_INPUT_METAL ").size(), 1u);
    EXPECT_LT(strip->x(), 260 - 52) << "on its way";
    EXPECT_GT(strip->x(), 260 - 104);
    run.tick();
    EXPECT_DOUBLE_EQ(strip->x(), 260 - 104) << "arrived on the fifth tick after the tap";
    EXPECT_EQ(view->currentFrame(), 1);
    run.tick();
    EXPECT_EQ(view->currentFrame(), 2) << "the picture steps a tick after";
    EXPECT_TRUE(view->isClickable());
}

TEST_F(KakudaiFixture, SixTapsBringTheReelAndThePictureBackToTheStart) {
    auto view = idol();
    ASSERT_TRUE(view);
    for (int i = 0; i < 6; ++i) {
        press(*view);
        run.ticks(8);
        EXPECT_EQ(view->currentFrame(), (i + 1) % 6 + 1);
    }
    EXPECT_EQ(view->reelIdx(), 0);
    EXPECT_DOUBLE_EQ(view->child("_reelMC")->x(), 260);
}

TEST_F(KakudaiFixture, RemoveDropsTheViewsRegistrations) {
    auto view = idol();
    ASSERT_TRUE(view);
    view->_remove();
    press(*view);
    run.ticks(8);
    EXPECT_TRUE(run.tracesWith("sound play SE_INPUT_METAL ").empty());
}

}  // namespace
}  // namespace zemdo::test
