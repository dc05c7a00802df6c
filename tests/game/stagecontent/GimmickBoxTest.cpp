// The dial, reel, tile-swap, sliding-block, one-stroke, press-sequence, meter, hold, card-pair,
// bar and item-key boxes through the real box dialog: the edge cases of each family beyond the
// answer table (HakoAnswerTest): wrong or broken inputs, inputs that count for nothing, and the
// bad input of swipes, drags and drops.

#include <gtest/gtest.h>

#include "ScreenFixture.h"
#include "game/hako/HAKO_DIAL.h"
#include "game/hako/HAKO_GAKUWARI.h"
#include "game/hako/HAKO_IZON.h"
#include "game/hako/HAKO_MINICAR.h"
#include "game/hako/HAKO_PRESS.h"
#include "game/hako/HAKO_SHOKAI.h"
#include "game/hako/HAKO_TILE.h"
#include "support/HakoAnswers.h"
#include "support/HakoDriver.h"

namespace zemdo::test {
namespace {

using K = GimmickInput::Kind;

// Pins the length of the shortest solution, so a change to the start board or the move rules that
// makes the puzzle shorter or longer is noticed. It needs no screen.
TEST(SlidingBlock, TheStartBoardsShortestSolutionTakesTenSwipes) {
    EXPECT_EQ(gimmick::shortestSlide().size(), 10u);
}

// Shared by the families below. A test normally calls use() first, then reaches the box through
// box<T>() and counts sounds with played().
class Gimmick : public ScreenFixture, public ::testing::Test {
protected:
    void use(const char* tag) {
        driver = std::make_unique<HakoDriver>(run, tag);
        ASSERT_TRUE(driver->built);
        ASSERT_TRUE(driver->open());
        driver->tap("_gimic1HitAreaMC");
        // Set after the view has opened, so played() leaves out whatever sounded while the dialog
        // and the view were opening.
        mark = run.traces.size();
    }
    template <class T>
    T& box() {
        // A cast to a reference throws std::bad_cast when the tag belongs to another box class, so
        // a wrong T fails at once.
        return dynamic_cast<T&>(driver->box());
    }
    // Times the effect played since use().
    std::size_t played(const std::string& se) const {
        // Adds 1 for each trace line that holds the name. The space after it keeps SE_INPUT apart
        // from SE_INPUT_WOOD.
        std::size_t n = 0;
        for (std::size_t i = mark; i < run.traces.size(); ++i)
            n += run.traces[i].find("sound play " + se + " ") != std::string::npos;
        return n;
    }
    std::unique_ptr<HakoDriver> driver;
    std::size_t mark = 0;
};

// --- dials
TEST_F(Gimmick, ATapDuringATurnIsIgnoredAndEightTapsBringADialBack) {
    // Clip names count from 1 and the box's dials from 0, so _btn2 is dial 1 and _btn3 is dial 2.
    // Both stand at 4 before the taps.
    use("CINDERELLA");
    auto& b = box<HAKO_DIAL>();
    driver->tap("_gimic1MC/_btn2");
    driver->tap("_gimic1MC/_btn3");  // during the turn of dial 2
    driver->ticks(12);
    EXPECT_EQ(b.position(1), 5);
    EXPECT_EQ(b.position(2), 4) << "taps are not queued";
    // With the tap above these make eight, each given 12 ticks to finish its turn because a tap
    // during a turn is lost. Dial 1 goes from 5 through the wrap back to 4, where its angle is 0.
    for (int i = 0; i < 7; ++i) {
        driver->tap("_gimic1MC/_btn2");
        driver->ticks(12);
    }
    EXPECT_EQ(b.position(1), 4);
    EXPECT_DOUBLE_EQ(b.angle(1), 0);
}

TEST_F(Gimmick, TheLastStepTurnsOnToTheEndOfTheSpanThenStandsAtMinus180) {
    use("SURPRISE");
    auto& b = box<HAKO_DIAL>();
    for (int i = 0; i < 3; ++i) {
        driver->tap("_gimic1MC/_btn1");
        driver->ticks(12);
    }
    EXPECT_DOUBLE_EQ(b.angle(0), -45);
    // Looked at in mid-turn, the angle must have grown past -45. A turn that swung straight back
    // to -180 would give a smaller value and fail.
    driver->tap("_gimic1MC/_btn1");
    driver->ticks(4);
    EXPECT_GT(b.angle(0), -45) << "turning clockwise toward 0";
    driver->ticks(8);
    EXPECT_EQ(b.position(0), 0);
    EXPECT_DOUBLE_EQ(b.angle(0), -180);
}

// --- tiles and the piece
TEST_F(Gimmick, ThePieceTakenBackKeepsTheSelectionAndAWrongDropIsRefused) {
    use("ETO");
    auto& b = box<HAKO_TILE>();
    EXPECT_FALSE(driver->drop(1, "_gimic1MC/_btn1")) << "only the empty tile takes it";
    EXPECT_FALSE(driver->drop(2, "_gimic1MC/_btn12")) << "only item 1 is the piece";
    // _btn12 is tile 11. Picture 13 marks it as empty, and the dropped piece turns it into picture
    // 4.
    EXPECT_TRUE(driver->drop(1, "_gimic1MC/_btn12"));
    EXPECT_EQ(b.picture(11), 4);
    driver->tap("_gimic1MC/_btn1");
    ASSERT_EQ(b.selected(), 0);
    // Tile 0 is selected at this point, so this tap could be read as the second half of a swap.
    // The piece has to come out instead.
    driver->tap("_gimic1MC/_btn12");
    EXPECT_EQ(driver->pop->itemGetFlg, 1) << "the piece goes back to the player";
    EXPECT_EQ(b.picture(11), 13);
    EXPECT_EQ(b.selected(), 0) << "the selection stays";
    // Cleared by hand, so that the 1 expected after the reset can only come from the reset.
    driver->pop->itemGetFlg = 0;
    EXPECT_TRUE(driver->drop(1, "_gimic1MC/_btn12"));
    driver->tap(driver->findInDialog("_resetBtn"));
    EXPECT_EQ(driver->pop->itemGetFlg, 1) << "the reset gives the piece back";
    EXPECT_EQ(b.picture(11), 13);
}

// --- the sliding block's swipes
struct SwipeCase {
    const char* name;
    // The pointer's movement in x and y, with negative dy going up.
    double dx, dy;
    int col, row;  // KARE's anchor after the swipe (it starts at 1, 1)
};

// Gimmick already derives from ::testing::Test, so only the parameter interface is added.
// TestWithParam would bring in a second Test base.
class SlideSwipe : public Gimmick, public ::testing::WithParamInterface<SwipeCase> {};

TEST_P(SlideSwipe, TakesOnlyLongEnoughStraightSwipes) {
    const auto& c = GetParam();
    use("IZON");
    GimmickInput g{"_gimic1MC/_slidePuzzleMC/_output1", K::Swipe};
    g.dx = c.dx;
    g.dy = c.dy;
    g.wait = 12;
    perform(*driver, g);
    const auto& board = box<HAKO_IZON>().board();
    // The board is indexed by row first, then column. A swipe that moves nothing must leave KARE
    // at 1, 1.
    EXPECT_EQ(board[c.row][c.col], HAKO_IZON::KARE);
    EXPECT_TRUE(box<HAKO_IZON>().isClickable());
}

// The tie case tells something because right is open, as the first case shows. Had 30, -30 counted
// as horizontal, the piece would have moved to column 2.
INSTANTIATE_TEST_SUITE_P(Box, SlideSwipe,
                         ::testing::Values(SwipeCase{"RightOneCellThenBlocked", 40, 0, 2, 1},
                                           SwipeCase{"ShorterThanTenMovesNothing", 4, 4, 1, 1},
                                           SwipeCase{"ATieGoesVerticalAndUpIsAWall", 30, -30, 1, 1},
                                           SwipeCase{"LeftIsAWall", -40, 0, 1, 1}),
                         CaseName{});

// --- the one stroke
TEST_F(Gimmick, AStrokeInAnotherOrderLocksAndIsWipedWithTheCancelSound) {
    use("SHOKAI");
    auto& b = box<HAKO_SHOKAI>();
    // 0, 1, 2, 5, 4, 3, 6, 7, 8, 11, 10, 9: every dot, not the answer's order
    GimmickInput g{"_gimic1MC/_btn1", K::Stroke};
    // The numbers are dots counted from 0, hence the + 1 for the clip names. With the starting dot
    // 0 these eleven make twelve.
    for (int dot : {1, 2, 5, 4, 3, 6, 7, 8, 11, 10, 9})
        g.through.push_back("_gimic1MC/_btn" + std::to_string(dot + 1));
    perform(*driver, g);
    EXPECT_EQ(b.strokeCount(), 12);
    EXPECT_FALSE(b.isClickable()) << "locked after the twelfth dot";
    // The lock comes at once but the cancel sound does not. Six ticks later the stroke is wiped,
    // the sound plays and input is free again.
    EXPECT_EQ(played("SE_CANCEL"), 0u);
    driver->ticks(6);
    EXPECT_EQ(b.strokeCount(), 0) << "wiped";
    EXPECT_EQ(played("SE_CANCEL"), 1u);
    EXPECT_FALSE(b.check());
    EXPECT_EQ(b.segments(), 0);
    EXPECT_TRUE(b.isClickable());
}

TEST_F(Gimmick, AStrokeNotStartedOnTheFirstDotFailsSixTicksAfterTheRelease) {
    use("SHOKAI");
    // _btn5 is dot 4, not a valid start, so no input sound is played and the failure follows after
    // the release.
    driver->tap("_gimic1MC/_btn5");
    EXPECT_EQ(played("SE_INPUT"), 0u);
    driver->ticks(6);
    EXPECT_EQ(played("SE_CANCEL"), 1u);
}

TEST_F(Gimmick, LeavingTheViewWhileARightStrokeIsCheckedArmsTheCheckAgainOnReopening) {
    use("SHOKAI");
    GimmickInput g{"_gimic1MC/_btn1", K::Stroke};
    for (int dot : {3, 4, 1, 2, 5, 8, 11, 10, 9, 6, 7})
        g.through.push_back("_gimic1MC/_btn" + std::to_string(dot + 1));
    g.completes = true;
    g.inLoop = true;
    perform(*driver, g);
    // The pointer has to be up before the back button can be tapped as an input of its own.
    run.pointer->release(0, 0);
    driver->tap(driver->findInDialog("_kakudaiBackBtn"));
    driver->ticks(60);
    EXPECT_FALSE(driver->find("_hakoOpenMC")->visible()) << "the pending check was dropped";
    driver->tap("_gimic1HitAreaMC");
    // The same 60 ticks that opened nothing in the overview are now enough. The stroke is not
    // drawn again, so it was kept while the view was closed.
    driver->ticks(60);
    EXPECT_TRUE(driver->find("_hakoOpenMC")->visible());
}

// --- press sequences
TEST_F(Gimmick, AWrongFirstPressIsReportedAtTheEighthWithTheCancelSound) {
    use("DELICACY");
    auto& b = box<HAKO_PRESS>();
    driver->ticks(16);  // the restart blink
    // Keys counted from 0, so 1 presses _btn2. One cancel sound after eight presses shows that the
    // wrong first one was not reported on its own.
    for (int k : {1, 3, 6, 5, 1, 0, 1, 10}) {
        driver->tap("_gimic1MC/_btn" + std::to_string(k + 1));
        driver->ticks(4);
    }
    EXPECT_EQ(played("SE_CANCEL"), 1u);
    EXPECT_EQ(b.presses(), 0);
    EXPECT_FALSE(b.isClickable()) << "locked through the blink";
    driver->ticks(12);
    EXPECT_TRUE(b.isClickable());
}

TEST_F(Gimmick, TheTenKeysFifthPressMakesTheEntryWrong) {
    use("LYRIC");
    auto& b = box<HAKO_PRESS>();
    driver->ticks(16);
    // Here the clips are numbered from _btn0, so k is used without the + 1 of the test above.
    for (int k : {1, 0, 2, 6, 5}) driver->tap("_gimic1MC/_btn" + std::to_string(k));
    EXPECT_EQ(played("SE_CANCEL"), 1u);
    EXPECT_FALSE(b.check());
    driver->ticks(70);
    EXPECT_FALSE(driver->find("_hakoOpenMC")->visible());
    EXPECT_EQ(b.presses(), 0) << "a new entry after the blink";
    EXPECT_TRUE(b.isClickable());
}

// --- the hold and the meter
struct HoldCase {
    const char* name;
    // How long the key is held before it is let go.
    int ticks;
    bool opens;
};

class Hold : public Gimmick, public ::testing::WithParamInterface<HoldCase> {};

TEST_P(Hold, OpensOnlyWhenLetGoOnTheEmptyGauge) {
    use("GAKUWARI");
    GimmickInput g{"_gimic1MC/_btn1", K::Hold};
    g.ticks = GetParam().ticks;
    perform(*driver, g);
    driver->ticks(70);
    EXPECT_EQ(driver->find("_hakoOpenMC")->visible(), GetParam().opens);
    // A failed hold must leave the box ready for another try, while an opened box no longer needs
    // to take input.
    if (!GetParam().opens) {
        EXPECT_TRUE(box<HAKO_GAKUWARI>().isClickable());
    }
}

// 215 and 216 sit on either side of the tick on which the gauge runs empty. The 300 case shows
// that it stays empty and does not start over.
INSTANTIATE_TEST_SUITE_P(Box, Hold,
                         ::testing::Values(HoldCase{"OneTickEarlyFails", 215, false},
                                           HoldCase{"EmptyOpens", 216, true},
                                           HoldCase{"HeldLongerOpens", 300, true}),
                         CaseName{});

TEST_F(Gimmick, TheStopKeyDoesNothingBeforeItsItemAndTakesOnlyItemOneOnIt) {
    use("ANIME");
    driver->tap("_gimic1MC/_btn1");
    driver->ticks(30);
    driver->tap("_gimic1MC/_btn2");
    EXPECT_TRUE(driver->find("_gimic1MC/_btn2")->visible()) << "no stop without the item";
    // Wrong item on the right key, then right item on the wrong key. The last drop succeeds with
    // both right, so the refusals were not due to the state of the meter.
    EXPECT_FALSE(driver->drop(2, "_gimic1MC/_btn2"));
    EXPECT_FALSE(driver->drop(1, "_gimic1MC/_btn1"));
    EXPECT_TRUE(driver->drop(1, "_gimic1MC/_btn2"));
}

// --- cards
TEST_F(Gimmick, AMismatchShowsBothCardsFor24TicksThenTurnsThemDown) {
    use("MINICAR");
    auto& b = box<HAKO_MINICAR>();
    // _output3 is card 2. The second tap on it must neither count as a pair with itself nor play
    // the sound again.
    driver->tap("_gimic1MC/_output3");
    driver->tap("_gimic1MC/_output3");  // the pending pick again: nothing
    EXPECT_EQ(played("SE_INPUT_WOOD"), 1u);
    driver->tap("_gimic1MC/_output4");
    EXPECT_TRUE(b.faceUp(2));
    EXPECT_TRUE(b.faceUp(3));
    // Card 4 must stay face down, since two cards are already waiting to be turned back.
    driver->tap("_gimic1MC/_output5");  // during the lock
    EXPECT_FALSE(b.faceUp(4));
    driver->ticks(24);
    EXPECT_FALSE(b.faceUp(2));
    EXPECT_FALSE(b.faceUp(3));
    driver->tap("_gimic1MC/_output3");
    // _output11 is card 10, the partner of card 2. Picking card 2 again also shows that the
    // mismatch left it usable, and after 30 ticks, longer than a mismatch is shown, the pair is
    // still face up.
    driver->tap("_gimic1MC/_output11");
    driver->ticks(30);
    EXPECT_TRUE(b.matched(2) && b.matched(10));
    EXPECT_TRUE(b.faceUp(2) && b.faceUp(10));
}

// --- item keys
TEST_F(Gimmick, TheKeyIsRefusedOnTheClosedBoxElsewhereAndAsAnotherItem) {
    // Built by hand and not with use(), which would open view 1 before the drop on the closed box
    // could be tried.
    driver = std::make_unique<HakoDriver>(run, "XMAS");
    ASSERT_TRUE(driver->open());
    EXPECT_FALSE(driver->drop(1, "_gimic1HitAreaMC")) << "the closed box";
    driver->tap("_gimic1HitAreaMC");
    EXPECT_FALSE(driver->drop(2, "_gimic1MC/_dummy"));
    EXPECT_FALSE(driver->drop(1, "_gimic1HitAreaMC")) << "outside the lock";
    // Still frame 1 after three refused drops. The accepted key moves the lock to frame 2.
    EXPECT_EQ(std::dynamic_pointer_cast<rt::Clip>(driver->find("_gimic1MC"))->currentFrame(), 1);
    EXPECT_TRUE(driver->drop(1, "_gimic1MC/_dummy"));
    EXPECT_EQ(std::dynamic_pointer_cast<rt::Clip>(driver->find("_gimic1MC"))->currentFrame(), 2);
}

}  // namespace
}  // namespace zemdo::test
