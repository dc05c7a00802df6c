// The page navigation of the select screens: the page of a last chosen stage, dot picking, the
// slider's steps and refusals, and the start page from the stored play data.

#include <gtest/gtest.h>

#include <vector>

#include "ScreenFixture.h"
#include "game/SelectNaviScene.h"
#include "game/SelectScene.h"
#include "game/Tables.h"
#include "game/common/Pro.h"
#include "game/mc/SelectPageDotMC.h"
#include "game/mc/SelectPageMC.h"
#include "game/mc/SelectPageManager.h"
#include "game/mc/StageBtnMC.h"
#include "game/mc/StageDisplayMC.h"
#include "runtime/display/Container.h"

namespace zemdo::test {
namespace {

struct StagePageCase {
    const char* name;
    int stage;
    int page;
};

class PageOfStage : public ::testing::TestWithParam<StagePageCase> {};

// A page holds four stages, so the page is the stage number divided by four and rounded up: 4
// gives 1, 5 gives 1.25 and so 2, while 41 and 43 give 10.25 and 10.75, both page 11, which is not
// full.
TEST_P(PageOfStage, IsTheCeilingOfAQuarter) {
    EXPECT_EQ(SelectNaviScene::pageOfStage(GetParam().stage), GetParam().page);
}

INSTANTIATE_TEST_SUITE_P(Stages, PageOfStage,
                         ::testing::Values(StagePageCase{"One", 1, 1}, StagePageCase{"Four", 4, 1},
                                           StagePageCase{"Five", 5, 2},
                                           StagePageCase{"Eight", 8, 2},
                                           StagePageCase{"FortyOne", 41, 11},
                                           StagePageCase{"FortyThree", 43, 11}),
                         CaseName());

struct DotCase {
    const char* name;
    double x;
    int topX;
    int gap;
    int idx;
};

class DotPicking : public ::testing::TestWithParam<DotCase> {};

// With the first dot at -250 and a gap of 50, dot 1 reaches up to the halfway point at -225, which
// already belongs to dot 2. The x loses its fraction first, so -225.9 counts as -225 and picks 2.
// The result is not clamped to the row: 275 gives 12 and -276 gives 0, so a caller has to check
// the range. A gap of 0 gives 0 instead of a division.
TEST_P(DotPicking, EachDotOwnsHalfAGapEitherSide) {
    const auto& c = GetParam();
    EXPECT_EQ(SelectNaviScene::dotIndexAt(c.x, c.topX, c.gap), c.idx);
}

INSTANTIATE_TEST_SUITE_P(Points, DotPicking,
                         ::testing::Values(DotCase{"FirstDotCentre", -250, -250, 50, 1},
                                           DotCase{"HalfwayPicksTheNext", -225, -250, 50, 2},
                                           DotCase{"JustBeforeHalfway", -226, -250, 50, 1},
                                           DotCase{"FractionTruncatedTowardZero", -225.9, -250, 50,
                                                   2},
                                           DotCase{"LastDotCentre", 250, -250, 50, 11},
                                           DotCase{"BeyondTheRow", 275, -250, 50, 12},
                                           DotCase{"BeforeTheRow", -276, -250, 50, 0},
                                           DotCase{"NarrowRowHalfway", -171, -190, 38, 2},
                                           DotCase{"NoGapPicksNothing", 0, 0, 0, 0}),
                         CaseName());

// --- the slider alone

class Slider : public ::testing::Test {
protected:
    void SetUp() override {
        container = std::make_shared<rt::Container>();
        slider = SelectPageManager::make(*container, 11);
        // Twelve containers for eleven pages, so that pages[n] is page n. Entry 0 is a filler that
        // isn't handed to the slider; the loop below pushes pages 1 to 11 in order, and that order
        // gives them their numbers.
        for (int n = 0; n <= 11; ++n) pages.push_back(std::make_shared<rt::Container>());
        for (int n = 1; n <= 11; ++n) slider->pushPage(pages[static_cast<std::size_t>(n)]);
    }
    std::shared_ptr<rt::Container> container;
    std::shared_ptr<SelectPageManager> slider;
    std::vector<std::shared_ptr<rt::Container>> pages;
};

// Follows the incoming page from x 640 to 0 and records how far it moves left per tick. The cap of
// 40 ticks ends the loop even if the slide doesn't, so a stuck slide shows up as a wrong tick
// count and not as a hang.
TEST_F(Slider, JumpFromOneToElevenSlidesInFromTheRightInElevenTicks) {
    slider->setPage(1);
    ASSERT_TRUE(slider->changePage(11));
    EXPECT_EQ(slider->getPageNo(), 11) << "the number changes when the slide starts";
    EXPECT_EQ(pages[11]->x(), 640);
    EXPECT_TRUE(pages[1]->visible());
    std::vector<double> steps;
    double last = pages[11]->x();
    int ticks = 0;
    while (slider->getIsStat() && ticks < 40) {
        slider->play_loop();
        ++ticks;
        steps.push_back(last - pages[11]->x());
        last = pages[11]->x();
    }
    EXPECT_EQ(ticks, 11);
    // The first ten steps add up to 614, which leaves 26 of the 640 to go.
    EXPECT_EQ(steps, (std::vector<double>{82, 77, 72, 67, 62, 58, 54, 51, 47, 44, 26}))
        << "the last step of 41 overshoots by 15, absorbed by the clamp";
    EXPECT_EQ(pages[11]->x(), 0);
    EXPECT_FALSE(pages[1]->visible());
    // The outgoing page is not clamped: 614 plus the full last step of 41 makes 655. It is hidden
    // by then, so the extra 15 can't be seen.
    EXPECT_EQ(pages[1]->x(), -655) << "the old page moved by every full step";
}

// The direction comes from comparing the page numbers: a lower target starts one screen width to
// the left, at -640, and moves right until it rests exactly at 0.
TEST_F(Slider, BackwardSlideComesFromTheLeft) {
    slider->setPage(5);
    ASSERT_TRUE(slider->changePage(4));
    EXPECT_EQ(pages[4]->x(), -640);
    while (slider->getIsStat()) slider->play_loop();
    EXPECT_EQ(pages[4]->x(), 0);
    EXPECT_FALSE(pages[5]->visible());
}

struct RefusalCase {
    const char* name;
    int target;
    bool sliding;
};

class SliderRefusal : public Slider, public ::testing::WithParamInterface<RefusalCase> {};

// A refused change must leave both the number and the position alone. In the sliding case the page
// is read after the slide to 4 has begun, so it is already 4 and not 3. Its target, 6, is in range
// and differs from the current page, which leaves the running slide as the reason for the refusal.
TEST_P(SliderRefusal, ChangesNothing) {
    slider->setPage(3);
    if (GetParam().sliding) {
        ASSERT_TRUE(slider->changePage(4));
    }
    const int page = slider->getPageNo();
    const double x = pages[static_cast<std::size_t>(page)]->x();
    EXPECT_FALSE(slider->changePage(GetParam().target));
    EXPECT_EQ(slider->getPageNo(), page);
    EXPECT_EQ(pages[static_cast<std::size_t>(page)]->x(), x);
}

INSTANTIATE_TEST_SUITE_P(Cases, SliderRefusal,
                         ::testing::Values(RefusalCase{"SamePage", 3, false},
                                           RefusalCase{"BelowOne", 0, false},
                                           RefusalCase{"AboveEleven", 12, false},
                                           RefusalCase{"DuringASlide", 6, true}),
                         CaseName());

struct ClampCase {
    const char* name;
    int asked;
    int shown;
};

class SliderSetPage : public Slider, public ::testing::WithParamInterface<ClampCase> {};

// Unlike changePage, which refuses a page out of range, setPage moves it to the nearest end: 0
// becomes 1 and 12 becomes 11. The loop then checks that the page shown is the one visible page of
// the eleven.
TEST_P(SliderSetPage, ClampsIntoTheRange) {
    slider->setPage(GetParam().asked);
    EXPECT_EQ(slider->getPageNo(), GetParam().shown);
    for (int n = 1; n <= 11; ++n)
        EXPECT_EQ(pages[static_cast<std::size_t>(n)]->visible(), n == GetParam().shown) << n;
}

INSTANTIATE_TEST_SUITE_P(Pages, SliderSetPage,
                         ::testing::Values(ClampCase{"Zero", 0, 1}, ClampCase{"Twelve", 12, 11},
                                           ClampCase{"Seven", 7, 7}),
                         CaseName());

// --- on the stage select

struct StartCase {
    const char* name;
    int lastStage;
    int page;
    bool logged;
};

class SelectStartPage : public ScreenFixture, public ::testing::TestWithParam<StartCase> {};

// The stage is stored before the change of screen because the select screen picks its start page
// as it opens. The change takes some ticks, hence the wait. Stages 99 and -3 open on pages 11 and
// 1 and leave a range message in the log, but no line marked as an error. The lit dot has to agree
// with the page.
TEST_P(SelectStartPage, OpensOnThePageOfTheLastChosenStage) {
    app().pro->setSelectStageNo(GetParam().lastStage, Tables::JUDGE_NONE);
    app().sceneController->toScene(SelectScene::cls());
    ASSERT_TRUE(tickUntil([&] { return screen<SelectScene>() != nullptr; }));
    auto select = screen<SelectScene>();
    EXPECT_EQ(select->getSelectPageManager()->getPageNo(), GetParam().page);
    EXPECT_EQ(select->getDotTouchIdx(), GetParam().page);
    EXPECT_EQ(run.logsWith("は範囲外です").empty(), !GetParam().logged);
    EXPECT_TRUE(run.logsWith("<ERROR>").empty());
}

INSTANTIATE_TEST_SUITE_P(Stages, SelectStartPage,
                         ::testing::Values(StartCase{"Four", 4, 1, false},
                                           StartCase{"Five", 5, 2, false},
                                           StartCase{"FortyThree", 43, 11, false},
                                           StartCase{"NinetyNineClamped", 99, 11, true},
                                           StartCase{"NegativeClamped", -3, 1, true}),
                         CaseName());

TEST(SelectScreen, DotsReadTheirRangesAndOnlyTheLitOneShowsIt) {
    ScreenFixture f;
    f.app().sceneController->toScene(SelectScene::cls());
    ASSERT_TRUE(f.tickUntil([&] { return f.screen<SelectScene>() != nullptr; }));
    auto area = f.screen<SelectScene>()->child("_dotAreaDummy");
    // Gives null when the name is missing or the child is of another class.
    auto dot = [&](int n) {
        return std::dynamic_pointer_cast<SelectPageDotMC>(
            area->getChildByName("SelectPageDotMC" + std::to_string(n)));
    };
    ASSERT_TRUE(dot(1) && dot(11));
    EXPECT_EQ(dot(1)->rangeText(), "1 - 4");
    EXPECT_EQ(dot(2)->rangeText(), "5 - 8");
    // The last range ends at the last stage, 43, and not at the 44 that four stages to a page
    // would give.
    EXPECT_EQ(dot(11)->rangeText(), "41 - 43");
    EXPECT_EQ(dot(1)->currentFrame(), 2);
    EXPECT_TRUE(dot(1)->child<rt::DisplayObject>("_text")->visible());
    EXPECT_EQ(dot(2)->currentFrame(), 1);
    EXPECT_FALSE(dot(2)->child<rt::DisplayObject>("_text")->visible());
    // The row is centred on the area: 460 wide, a gap of 38.
    EXPECT_EQ(f.screen<SelectScene>()->getDotOfset(), 38);
    // Eleven dots have ten gaps between them: 10 times 38 is 380, so the row runs from -190 to 190
    // around the middle.
    EXPECT_EQ(dot(1)->x(), -190);
    EXPECT_EQ(dot(11)->x(), 190);
    // Page 11 shows three sets; its fourth is hidden. Page 1 shows only the right arrow.
    auto select = f.screen<SelectScene>();
    EXPECT_FALSE(select->page(11)->set(4)->visible());
    EXPECT_TRUE(select->page(11)->set(3)->visible());
    EXPECT_FALSE(select->child("_leftBtn")->visible());
    EXPECT_TRUE(select->child("_rightBtn")->visible());
}

TEST(SelectScreen, AStageWithoutAPictureShowsTheDummyAndIsLogged) {
    ScreenFixture f;
    auto display = std::make_shared<StageDisplayMC>();
    f.app().addChild(display);
    display->changeDisplay(0);  // no row: no tag, no picture
    EXPECT_EQ(display->shownPicture(), StageDisplayMC::DUMMY_NAME);
    EXPECT_EQ(f.run.logsWith("がありません。ダミーを表示します。").size(), 1u);
    // The same display recovers from the dummy: stage 1 has a row, so the picture shown is now the
    // one named after its tag.
    display->changeDisplay(1);
    EXPECT_EQ(display->shownPicture(),
              StageDisplayMC::displayName(f.app()._tables->getStageTag(1)));
}

TEST(SelectScreen, EffectWhoseArtNeverEndsIsCutAfterItsBound) {
    ScreenFixture f;
    auto btn = std::make_shared<StageBtnMC>();
    f.app().addChild(btn);
    btn->changeHako(1);
    btn->setClear();
    // Art that never reaches an end: the marks are held where they are.
    btn->getClearIcon()->stop();
    // setClear has started the effect, and with its icon stopped the end can come from the tick
    // bound alone. The bound itself is still allowed and the tick after it cuts the effect off,
    // hence EFFECT_TICK_MAX + 1. The 1000 in the loop keeps the test finite and must stay above
    // that number.
    ASSERT_TRUE(btn->isUpdate());
    int ticks = 0;
    while (btn->isUpdate() && ticks < 1000) {
        btn->play_loop();
        ++ticks;
    }
    EXPECT_EQ(ticks, StageBtnMC::EFFECT_TICK_MAX + 1);
    EXPECT_EQ(f.run.logsWith("の演出が終わりません").size(), 1u);
}

}  // namespace
}  // namespace zemdo::test
