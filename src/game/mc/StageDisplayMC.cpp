/*
 * Puts a stage's pictures into up to three bitmaps, one per kind. The change methods turn a stage
 * number into its tag, the tag into a picture name, and pass that with the matching member to
 * fill, which does the loading and centring. stageNo remembers the last stage asked for, so the
 * set methods can reload without being given one.
 */
#include "game/mc/StageDisplayMC.h"

#include "game/Main.h"
#include "game/Tables.h"
#include "game/lib/BitmapDataMaster.h"
#include "game/lib/Tutility.h"
#include "game/tamblet/core/Log.h"
#include "runtime/display/Bitmap.h"
#include "runtime/display/ClipDef.h"

namespace zemdo {

StageDisplayMC::StageDisplayMC() : rt::Clip(SYMBOL), main(Main::instance()) {
    Tutility::toEnabled(*this, false);
    setMouseEnabled(false);
    removeChildren();
}

std::string StageDisplayMC::tagOf(int n) const {
    return main._tables->getStageTag(n);
}

// Takes the member by reference so that the first call can create the bitmap and store it there.
// Later calls only swap the picture data, and the bitmap keeps its place among the children.
void StageDisplayMC::fill(std::shared_ptr<rt::Bitmap>& bmp, const std::string& name) {
    if (!bmp) {
        bmp = std::make_shared<rt::Bitmap>();
        bmp->setMouseEnabled(false);
        addChild(bmp);
    }
    if (name != DUMMY_NAME) {
        auto* library = rt::symbolResolver();
        // Only logs: the cache is asked for the name either way. Without a symbol resolver the
        // test is skipped.
        if (library && !library->find(name))
            Log::logWarning("StageDisplayMC",
                            "changeDisplay() @ 絵 " + name + " がありません。ダミーを表示します。");
    }
    bmp->setBitmapData(main.bitmapDataMaster->getDisplayBmp(name));
    // Recentred on each call, since the new picture may differ in size from the one before.
    bmp->setX(-bmp->width() / 2);
    bmp->setY(-bmp->height() / 2);
}

void StageDisplayMC::changeDisplay(int n) {
    stageNo = n;
    fill(displayBmp, displayName(tagOf(n)));
}

void StageDisplayMC::changeGrayDisplay(int n) {
    stageNo = n;
    fill(displayGrayBmp, grayName(tagOf(n)));
}

// Leaves stageNo as it is, so a later setColor still reloads the last real stage.
void StageDisplayMC::changeDummyDisplay(int n) {
    (void)n;
    fill(displayDummyBmp, std::string(DUMMY_NAME));
}

void StageDisplayMC::setColor(int sec) {
    (void)sec;
    changeDisplay(stageNo);
    // changeDisplay has just made sure this bitmap exists; the other two may never have been
    // built, hence their null tests.
    displayBmp->setVisible(true);
    if (displayGrayBmp) displayGrayBmp->setVisible(false);
    if (displayDummyBmp) displayDummyBmp->setVisible(false);
}

void StageDisplayMC::setGray(int sec) {
    (void)sec;
    changeDisplay(stageNo);
    displayBmp->setVisible(true);
    if (displayDummyBmp) displayDummyBmp->setVisible(false);
}

void StageDisplayMC::setDummy(int sec) {
    (void)sec;
    changeGrayDisplay(stageNo);
    if (displayDummyBmp) displayDummyBmp->setVisible(true);
}

std::string StageDisplayMC::shownPicture() const {
    // Later children are drawn above earlier ones, so the search runs from the last child down and
    // stops at the first visible bitmap.
    for (int i = numChildren() - 1; i >= 0; --i) {
        auto b = std::dynamic_pointer_cast<rt::Bitmap>(getChildAt(i));
        if (b && b->visible()) return b->picture();
    }
    return {};
}

void StageDisplayMC::_remove() {
    if (displayBmp) removeChild(displayBmp);
    if (displayGrayBmp) removeChild(displayGrayBmp);
    displayBmp.reset();
    displayGrayBmp.reset();
    // The dummy bitmap has no removeChild of its own; it leaves the child list with removeChildren
    // below.
    displayDummyBmp.reset();
    removeChildren();
}

}  // namespace zemdo
