// The item dialog on a started game: "get" once per item and phase, "open" and "get" while open,
// the opening's callback, the zoomed views (kept open across a close, none where a stage has no
// class), the item swap of GAP, and refused item numbers; every item's text readable and inside
// its picture, and the dialog as the player sees it.

#include <gtest/gtest.h>

#include "ScreenFixture.h"
#include "backend/render/SoftwareRenderer.h"
#include "game/Tables.h"
#include "game/common/Pro.h"
#include "game/kakudaiItem/IDOL_KAKUDAI_1_MC.h"
#include "game/kakudaiItem/KakudaiBaseMC.h"
#include "game/mc/ItemMC.h"
#include "game/pop/ItemPop.h"
#include "runtime/display/Bitmap.h"
#include "runtime/display/Stage.h"
#include "runtime/display/TextField.h"
#include "support/PlayFolder.h"

namespace zemdo::test {
namespace {

// Opens the item dialog for a chosen stage, taps its parts and checks what is shown, heard and
// reported. build() selects the stage, creates the dialog and has it stepped on every tick, so it
// must come before anything that uses the dialog. Tests then call popOpen with an item number and
// a mode, wait in settle() for the opening to end, and read the dialog's state. The text test
// works apart from the dialog and draws the pictures straight from the library.
class ItemPopFixture : public ScreenFixture {
protected:
    // The dialog of the stage with this tag, ticked every tick.
    void build(const std::string& tag) {
        stageTag = tag;
        int no = 0;
        // The search ends at the first row with the tag, because a non-zero number stops the loop.
        // An unknown tag leaves 0, which the assertion below reports before a dialog is made.
        for (int n = 1; n <= 43 && !no; ++n)  // the stage table's rows
            if (app()._tables->getStageTag(n) == tag) no = n;
        ASSERT_GT(no, 0) << tag;
        stageNo = no;
        // The stage is selected before the dialog is created. The SNOW test relies on this: it
        // reads the dialog's touch setting without ever calling popOpen.
        app().pro->setSelectStageNo(no, Tables::JUDGE_NONE);
        pop = std::make_shared<ItemPop>();
        app().addChild(pop);
        // The listener holds a weak pointer, so it does not keep the dialog alive, and a tick that
        // comes after the dialog has gone does nothing.
        std::weak_ptr<ItemPop> weak = pop;
        run.loop.addTickListener(weak, [weak] {
            if (auto p = weak.lock()) p->play_loop();
        });
    }
    // The pointer is still null if build() was not called or stopped at its assertion. Otherwise
    // the dialog gives up its registrations before it leaves the display list.
    ~ItemPopFixture() {
        if (pop) {
            pop->_remove();
            app().removeChild(pop);
        }
    }
    std::shared_ptr<rt::DisplayObject> part(const char* name) {
        return pop->child("_dialogMC")->optionalChild<rt::DisplayObject>(name);
    }
    // The part is used without a null check, so the name must be one the dialog really has.
    bool shown(const char* name) { return part(name)->visible(); }
    // Ticks until the dialog has ended its opening (close button or zoom shown).
    bool settle() {
        // A "get" on an open dialog sets the step back to STEP_ANIM at once, so this waits for the
        // new item and does not return on the old one.
        return tickUntil([&] { return pop->getAnimStat() == ItemPop::STEP_END && pop->isOpen(); });
    }
    void closeAndWait() {
        tap(*pop->child("_dialogMC")->child("_closeBtn"));
        ASSERT_TRUE(tickUntil([&] { return !pop->isOpen(); }));
        // The close request is taken back by hand, so that the next opening starts with none
        // standing.
        pop->setIsPopClose(false);
    }
    std::size_t played(const std::string& asset) {
        // The space after the asset name keeps a longer name with the same beginning from being
        // counted. The count runs from the start of the test.
        return run.tracesWith("sound play " + asset + " ").size();
    }
    std::shared_ptr<ItemPop> pop;
    std::string stageTag;
    int stageNo = 0;
};

class ItemDialog : public ItemPopFixture, public ::testing::Test {};

TEST_F(ItemDialog, GetTwiceInAPhaseShowsTheBannerOnceAndAfterInitAgain) {
    build("GAP");
    EXPECT_TRUE(pop->popOpen(stageTag, 1, "get"));
    EXPECT_TRUE(shown("_itemGetMC"));
    ASSERT_TRUE(settle());
    EXPECT_TRUE(shown("_closeBtn"));
    closeAndWait();

    // The item was already received in this phase, so the call returns false and the dialog stays
    // shut. The sound total of 2 is one for each call so far.
    EXPECT_FALSE(pop->popOpen(stageTag, 1, "get"));
    EXPECT_EQ(played("SE_ITEM_GET"), 2u) << "the sound plays also when nothing is shown";
    run.ticks(3);
    EXPECT_FALSE(pop->isOpen());

    // init() forgets which items were received, so the same item gets its banner again.
    pop->init();  // the box cut-in
    EXPECT_TRUE(pop->popOpen(stageTag, 1, "get"));
    EXPECT_TRUE(shown("_itemGetMC"));
}

TEST_F(ItemDialog, OpenWhileOpenIsRefusedAndGetWhileOpenReplaysTheItem) {
    build("GAP");
    ASSERT_TRUE(pop->popOpen(stageTag, 1, "open"));
    EXPECT_FALSE(shown("_itemGetMC"));
    ASSERT_TRUE(settle());
    // A refused "open" leaves everything as it was: item 1 is still shown, with its close button.
    EXPECT_FALSE(pop->popOpen(stageTag, 2, "open"));
    EXPECT_EQ(pop->getItemNo(), 1);
    EXPECT_TRUE(shown("_closeBtn"));

    // "get" takes over an open dialog. The item number changes in the call itself, the close
    // button goes away and the item animation starts from its first label.
    EXPECT_TRUE(pop->popOpen(stageTag, 2, "get"));
    EXPECT_EQ(pop->getItemNo(), 2);
    EXPECT_EQ(pop->getAnimStat(), ItemPop::STEP_ANIM);
    EXPECT_FALSE(shown("_closeBtn"));
    EXPECT_EQ(pop->child("_dialogMC")->child("_itemAnimMC")->currentFrameLabel(), "ANIM_START");
    ASSERT_TRUE(settle());
    EXPECT_TRUE(shown("_closeBtn"));
}

TEST_F(ItemDialog, TheOpeningCallbackRunsOnceWithItem) {
    build("GAP");
    std::vector<std::string> calls;
    pop->popOpen(stageTag, 1, "get", [&](const std::string& s) { calls.push_back(s); });
    ASSERT_TRUE(settle());
    // The opening is already over here; the extra ticks would bring out a callback that fires
    // again.
    run.ticks(5);
    EXPECT_EQ(calls, std::vector<std::string>{"item"});
}

TEST_F(ItemDialog, ThePictureIsTheItemsAndItsNameIsOnTheCloseButton) {
    build("GAP");
    for (int no : {1, 2}) {
        // "change" swaps the item in the call itself, so the checks below need no ticks in
        // between.
        pop->popOpen(stageTag, no, "change");
        const auto* def = run.library->picture(ItemMC::itemBmpName(stageTag, no));
        ASSERT_NE(def, nullptr);
        const auto& bmp = pop->itemPicture()->bitmap();
        EXPECT_DOUBLE_EQ(bmp->width(), def->width) << "shown at its natural size";
        EXPECT_DOUBLE_EQ(bmp->height(), def->height);
        EXPECT_DOUBLE_EQ(pop->itemPicture()->scaleX(), 1);
        EXPECT_EQ(pop->child("_dialogMC")
                      ->child("_closeBtn")
                      ->child<rt::TextField>("_itemNameTxt")
                      ->text(),
                  app()._tables->getStageItemName(stageNo, no));
        // Both bounds are global, which makes them comparable although the two parts have
        // different parents. The tiny tolerance allows for rounding in the transforms.
        const auto area = part("_itemHitAreaMC")->getBounds(nullptr);
        const auto pic = bmp->getBounds(nullptr);
        EXPECT_NEAR(area.x, pic.x, 1e-9) << "the tap area covers the picture";
        EXPECT_NEAR(area.width, pic.width, 1e-9);
    }
}

TEST_F(ItemDialog, ATapOnAGapItemTurnsItIntoTheOtherOne) {
    build("GAP");
    pop->popOpen(stageTag, 1, "open");
    ASSERT_TRUE(settle());
    tap(*part("_itemHitAreaMC"));
    // The first value names the item that was tapped and the second the one to show instead: 1 and
    // 2 here, then 2 and 1 after the swap.
    EXPECT_EQ(pop->itemUwagakiFlg, 1);
    EXPECT_EQ(pop->itemUwagakiNo, 2);
    EXPECT_EQ(played("SE_MEKURU"), 1u);
    // The play screen swaps its slot and shows the other item in place.
    pop->itemUwagakiFlg = pop->itemUwagakiNo = 0;
    // Unlike "open", the "change" mode is accepted while the dialog is open, and it does not
    // replay the item animation.
    EXPECT_TRUE(pop->popOpen(stageTag, 2, "change"));
    EXPECT_EQ(pop->getItemNo(), 2);
    EXPECT_TRUE(pop->isOpen());
    EXPECT_TRUE(shown("_closeBtn")) << "the panel keeps its state";
    tap(*part("_itemHitAreaMC"));
    EXPECT_EQ(pop->itemUwagakiFlg, 2);
    EXPECT_EQ(pop->itemUwagakiNo, 1);
}

TEST_F(ItemDialog, ANonTouchStageHasNoTapArea) {
    build("SNOW");
    // Read right after build(), with no item opened, so the setting comes from the selected stage
    // alone.
    EXPECT_FALSE(pop->isTouchAction());
    EXPECT_FALSE(shown("_itemHitAreaMC"));
}

// --- zoomed views
TEST_F(ItemDialog, AZoomedViewStaysMarkedOpenAcrossACloseAndReopensAtOnce) {
    build("IDOL");
    std::vector<std::string> calls;
    pop->popOpen(stageTag, 1, "open");
    ASSERT_TRUE(settle());
    tap(*part("_itemHitAreaMC"));
    auto view = pop->kakudaiItem(1);
    ASSERT_TRUE(std::dynamic_pointer_cast<IDOL_KAKUDAI_1_MC>(view));
    EXPECT_EQ(view->getOpenStat(), 1);
    EXPECT_TRUE(view->visible());
    EXPECT_TRUE(shown("_kakudaiBackBtn"));
    EXPECT_TRUE(shown("_kakudaiBackMC"));
    EXPECT_FALSE(shown("_closeBtn"));
    EXPECT_FALSE(shown("_itemAnimMC"));

    // The dialog is closed straight from the zoom, without the zoom's own back button. That is why
    // the view's mark is still 1 afterwards.
    tap(*pop->child("_dialogMC")->child("_base")->child("_returnBtn"));
    ASSERT_TRUE(tickUntil([&] { return !pop->isOpen(); }));
    EXPECT_EQ(view->getOpenStat(), 1) << "the mark survives the close";

    // The view is visible as soon as popOpen returns, before the opening has played, because the
    // mark was kept.
    pop->popOpen(stageTag, 1, "open", [&](const std::string& s) { calls.push_back(s); });
    EXPECT_TRUE(view->visible());
    ASSERT_TRUE(tickUntil([&] { return pop->currentFrameLabel() == "POP_ANIM_END"; }));
    // One tick after the label the dialog is finished. The item animation is skipped, yet the
    // callback still runs, once, with the same "item" text.
    run.tick();
    EXPECT_EQ(pop->getAnimStat(), ItemPop::STEP_END) << "no item animation";
    EXPECT_FALSE(shown("_itemAnimMC"));
    EXPECT_EQ(calls, std::vector<std::string>{"item"});
    EXPECT_TRUE(shown("_kakudaiBackBtn")) << "the zoom can be left again";
    EXPECT_EQ(pop->kakudaiItem(1), view) << "one view per item for the visit";

    // Leaving by the back button clears the mark and restores the close button and the tap area,
    // so a later opening would begin on the plain picture.
    tap(*part("_kakudaiBackBtn"));
    EXPECT_EQ(view->getOpenStat(), 0);
    EXPECT_FALSE(view->visible());
    EXPECT_TRUE(shown("_closeBtn"));
    EXPECT_TRUE(shown("_itemHitAreaMC"));
    EXPECT_FALSE(shown("_kakudaiBackMC"));
}

TEST_F(ItemDialog, TheIdolViewTurnsOnlyWhileZoomedAndKeepsItsPicture) {
    build("IDOL");
    pop->popOpen(stageTag, 1, "open");
    ASSERT_TRUE(settle());
    tap(*part("_itemHitAreaMC"));
    auto view = std::dynamic_pointer_cast<IDOL_KAKUDAI_1_MC>(pop->kakudaiItem(1));
    ASSERT_TRUE(view);
    tap(*view->child("_dummy"));
    // The strip arrives on the fifth tick after the tap and the picture steps one tick later, so
    // six ticks are enough for one turn.
    run.ticks(6);
    EXPECT_EQ(view->currentFrame(), 2);
    EXPECT_EQ(played("SE_INPUT_METAL"), 1u);
    tap(*part("_kakudaiBackBtn"));
    tap(*part("_itemHitAreaMC"));
    // Leaving the zoom hides the view without resetting it. Frames count from 1 and the reel's
    // index from 0, so frame 2 goes with index 1.
    EXPECT_EQ(view->currentFrame(), 2) << "zoomed again on the picture it last showed";
    EXPECT_EQ(view->reelIdx(), 1);
}

TEST_F(ItemDialog, AnItemWithoutAZoomedClassStaysOnItsPictureWithNoOpenMark) {
    // A second item for the zoom stage: a picture, but no zoomed-view class.
    ASSERT_TRUE(run.library
                    ->loadTexts({{"item2.json",
                                  R"({"symbols": [{"name": "ITEM_IDOL_2_BMP", "kind": "picture",
                                      "width": 120, "height": 90, "look": {"fill": "#88AAFF"}}]})"}})
                    .ok());
    // The extra picture is loaded before the dialog is built, so item 2 is already in the library
    // when it is opened.
    build("IDOL");
    pop->popOpen(stageTag, 2, "open");
    ASSERT_TRUE(settle());
    // The tap tries to build a view by its class name and finds none. The dialog logs this once
    // and stays on the plain picture, with its close button in place.
    tap(*part("_itemHitAreaMC"));
    EXPECT_EQ(pop->kakudaiItem(2), nullptr) << "no view, so no open mark";
    EXPECT_EQ(pop->getKakudaiFlg(), 0);
    EXPECT_TRUE(shown("_closeBtn"));
    EXPECT_TRUE(shown("_itemAnimMC"));
    EXPECT_FALSE(shown("_kakudaiBackBtn"));
    EXPECT_FALSE(shown("_kakudaiBackMC"));
    EXPECT_FALSE(shown("_itemHitAreaMC")) << "no second tap until the item is shown anew";
    EXPECT_EQ(run.logsWith("kakudaiItem.IDOL_KAKUDAI_2_MC").size(), 1u);
    // Closing and opening again brings back the tap area that the failed zoom had hidden.
    closeAndWait();
    EXPECT_TRUE(pop->popOpen(stageTag, 2, "open"));
    ASSERT_TRUE(settle());
    EXPECT_FALSE(pop->kakudaiItem(2)) << "reopens on the plain picture";
    EXPECT_TRUE(shown("_itemHitAreaMC"));
}

TEST_F(ItemDialog, GetWhileZoomedZoomsTheNewItem) {
    build("IDOL");
    pop->popOpen(stageTag, 1, "open");
    ASSERT_TRUE(settle());
    tap(*part("_itemHitAreaMC"));
    ASSERT_EQ(pop->getKakudaiFlg(), 1);
    // The zoomed item 1 makes way for item 2. Its view is hidden but not closed, and since item 2
    // has no view of its own, the dialog settles on its normal panel with the close button.
    EXPECT_TRUE(pop->popOpen(stageTag, 2, "get"));
    EXPECT_FALSE(pop->kakudaiItem(1)->visible());
    EXPECT_EQ(pop->kakudaiItem(1)->getOpenStat(), 1) << "hiding keeps the mark";
    EXPECT_EQ(pop->kakudaiItem(2), nullptr);
    ASSERT_TRUE(settle());
    EXPECT_TRUE(shown("_closeBtn"));
}

// --- bad input
// Each item's picture drawn twice as tall as it is: the caption wraps at the same width, so any
// ink in the added half is text the picture itself would cut off. The first line's glyphs must
// stand at least 15 pixels tall (a 20-pixel caption; the renderer's own 12 draws them 12 at most).
TEST_F(ItemDialog, EveryItemsTextIsReadableAndInsideItsPicture) {
    constexpr std::uint32_t kPaper = 0xFFFFFF;
    int pictures = 0;
    for (int stage = 1; stage <= 43; ++stage) {
        const std::string tag = app()._tables->getStageTag(stage);
        for (int no = 1; no <= ItemPop::ITEM_MAX; ++no) {
            const std::string name = ItemMC::itemBmpName(tag, no);
            const rt::ClipDef* def = run.library->picture(name);
            // Not every stage uses all item numbers; those without a picture are passed over and
            // not counted.
            if (!def) continue;
            ++pictures;
            const int w = static_cast<int>(def->width), h = static_cast<int>(def->height);
            auto paper = std::make_shared<rt::Stage>(run.loop);
            paper->setStageSize(w, 2 * h);
            paper->setDisplaySize(w, 2 * h);
            paper->addChild(std::make_shared<rt::Bitmap>(name, w, 2 * h));
            rt::render::SoftwareRenderer renderer;
            const rt::render::PixelBuffer shot = renderer.render(*paper);
            // Tells whether a pixel row holds anything other than white. Three columns on each
            // side are left out, so that marks along the edge are not taken for text.
            auto inkIn = [&](int y) {
                for (int x = 3; x < w - 3; ++x)
                    if (shot.rgbAt(x, y) != kPaper) return true;
                return false;
            };
            int below = 0;
            // Each inked row adds 1. For a picture 90 high the rows run from 88 to 176, which
            // takes in its last two rows and stops short of the sheet's bottom edge.
            for (int y = h - 2; y < 2 * h - 3; ++y) below += inkIn(y);
            EXPECT_EQ(below, 0) << name << ": the text runs past the picture's bottom";
            int top = 3;
            while (top < h && !inkIn(top)) ++top;
            // Follows the inked rows down from the first one to the first blank row. With ink on
            // rows 12 to 28, bottom ends at 29 and the height is 17. A picture without text gives
            // 0 and fails the check.
            int bottom = top;
            while (bottom < h && inkIn(bottom)) ++bottom;
            EXPECT_GE(bottom - top, 15)
                << name << ": the first line is " << bottom - top << " pixels tall";
        }
    }
    // Guards the loops above: if few or no pictures were found, they would pass without having
    // checked much.
    EXPECT_GE(pictures, 20) << "the stage table names items on many stages";
}

// The longest item text of the game, opened in the dialog: compared pixel by pixel with
// tests/golden/pop/item_DAIHON_1.png (ZEMDO_UPDATE_GOLDEN=1 writes it; look at it).
TEST_F(ItemDialog, TheOpenedItemMatchesItsSnapshot) {
    build("DAIHON");
    ASSERT_TRUE(pop->popOpen(stageTag, 1, "open"));
    ASSERT_TRUE(settle());
    run.ticks(2);
    rt::render::SoftwareRenderer renderer;
    expectSnapshotsIn("tests/golden/pop", {{"item_DAIHON_1", renderer.render(*run.stage)}});
}

struct BadNoCase {
    const char* name;
    int no;
};

class ItemPopBadNo : public ItemPopFixture, public ::testing::TestWithParam<BadNoCase> {};

TEST_P(ItemPopBadNo, IsRefusedWithALogLine) {
    build("GAP");
    EXPECT_FALSE(pop->popOpen(stageTag, GetParam().no, "get"));
    EXPECT_FALSE(pop->isOpen());
    // Exactly one line must name the refused number, so a refusal is neither silent nor logged
    // twice.
    EXPECT_EQ(run.logsWith("アイテム番号 " + std::to_string(GetParam().no)).size(), 1u);
    EXPECT_EQ(pop->kakudaiItem(GetParam().no), nullptr);
    // Steps the dialog after the refusal, to show that it still runs with no item set.
    run.ticks(3);
}

// Item numbers begin at 1, so 0 and -1 lie below the range and 6 lies above it.
INSTANTIATE_TEST_SUITE_P(Item, ItemPopBadNo,
                         ::testing::Values(BadNoCase{"Zero", 0}, BadNoCase{"Six", 6},
                                           BadNoCase{"Negative", -1}),
                         CaseName{});

}  // namespace
}  // namespace zemdo::test
