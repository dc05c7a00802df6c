/*
 * popOpen fills the text fields for a scene and joins them into shareStr; the handlers store a
 * press in buttonFlg, and play_loop turns it into the share sheet or the closing. The picture sits
 * in one bitmap object made in the constructor, whose pixel data is set again for each known
 * scene.
 */
#include "game/pop/SharePop.h"

#include "game/ButtonManager.h"
#include "game/Main.h"
#include "game/Tables.h"
#include "game/common/MyUtil.h"
#include "game/common/Pro.h"
#include "game/lib/BitmapDataMaster.h"
#include "game/system/Utils/SysUtil.h"
#include "runtime/display/Bitmap.h"
#include "runtime/display/ClipDef.h"
#include "runtime/display/TextField.h"

namespace zemdo {

SharePop::SharePop() : BasePop(SYMBOL, STANDARD) {
    dialogMC = child("_dialogMC");
    shareBtn = dialogMC->child("_shareBtn");
    closeBtn = dialogMC->child("_closeBtn");
    titleTvMC = dialogMC->child("_titleTvMC");
    stegeTxt = dialogMC->child<rt::TextField>("_stegeTxt");
    titleTxt = dialogMC->child<rt::TextField>("_titleTxt");
    urlTxt = dialogMC->child<rt::TextField>("_urlTxt");
    main.buttonManager->addEventListenerDownUp(
        shareBtn, [this](rt::PointerEvent&) { buttonFlg = BTN_SHARE; }, 0.9);
    main.buttonManager->addEventListenerDownUp(
        closeBtn, [this](rt::PointerEvent&) { buttonFlg = BTN_CLOSE; }, 0.9);
    // Stays hidden until popOpen gets one of the three known scenes.
    titleTvMC->setVisible(false);
    shareBitmap = std::make_shared<rt::Bitmap>();
    fillShareBitmap();
}

void SharePop::fillShareBitmap() {
    shareBitmap->setBitmapData(main.bitmapDataMaster->getShareBmp("BMP_SHARE"));
}

// Any other scene name still opens the dialog, but leaves the fields and picture as they were.
void SharePop::popOpen(const std::string& scene) {
    openCommon();
    const std::string link = "https://" + main.domain + "/" + main.push_app_id;
    if (scene == "title" || scene == "game" || scene == "result") {
        if (scene == "title") {
            stegeTxt->setText(TAGLINE);
        } else {
            // Game and result both name the currently selected stage, so the selection must be set
            // before opening.
            const int no = main.pro->getStageSelectNo();
            const std::string name = main._tables->getStageName(no);
            stegeTxt->setText(MyUtil::formatZero(no, 2) + "「" + name + "」");
        }
        titleTxt->setText(GAME_TITLE);
        urlTxt->setText("アプリ→ " + link);
        titleTvMC->setVisible(true);
        fillShareBitmap();
    }
    // Read back from the fields, so the text sent is the text on screen: stage line, title and
    // link on a line each, then the app name as a hashtag.
    shareStr =
        stegeTxt->text() + "\n" + titleTxt->text() + "\n" + urlTxt->text() + "\n#" + main.appName;
}

bool SharePop::play_loop() {
    if (!openFlg) return false;
    const int btn = buttonFlg;
    buttonFlg = 0;
    // The press has already been cleared here, so one made during an animation is lost and not
    // carried out later.
    if (btn == 0 || timelinePlaying()) return true;
    // Sharing leaves the dialog open; the close button is what ends it.
    if (btn == BTN_SHARE)
        SysUtil::openShare(shareStr, shareBitmap);
    else if (btn == BTN_CLOSE)
        closeCommon();
    return true;
}

std::shared_ptr<rt::Bitmap> SharePop::getShareBmp() const {
    auto* resolver = rt::symbolResolver();
    // Gives null without a resolver, and also when the symbol is not a bitmap, because the cast
    // then fails.
    return resolver ? std::dynamic_pointer_cast<rt::Bitmap>(resolver->instantiate("BMP_SHARE"))
                    : nullptr;
}

void SharePop::_remove() {
    main.buttonManager->removeEventListenerAll(shareBtn);
    main.buttonManager->removeEventListenerAll(closeBtn);
    shareBitmap.reset();
    stegeTxt.reset();
    titleTxt.reset();
    urlTxt.reset();
    shareBtn.reset();
    closeBtn.reset();
    titleTvMC.reset();
    BasePop::_remove();
}

}  // namespace zemdo
