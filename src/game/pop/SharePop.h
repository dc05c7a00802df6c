#pragma once
// The share dialog: shows the share text of a scene ("title", "game" or "result") and hands it
// with the share picture to the share sheet. Presses during the opening or closing animation
// are dropped.

#include <memory>
#include <string>

#include "game/pop/BasePop.h"

namespace rt {
class Bitmap;
class TextField;
}  // namespace rt

namespace zemdo {

class SharePop : public BasePop {
public:
    static constexpr std::string_view SYMBOL = "pop.SharePop";
    static constexpr int BTN_SHARE = 1;
    static constexpr int BTN_CLOSE = 4;
    static constexpr std::string_view TAGLINE = "恋愛あるある×謎解き";
    static constexpr std::string_view GAME_TITLE = "謎解きゲーム「ミルボナ」";

    SharePop();
    void popOpen(const std::string& scene);
    bool play_loop();
    // The share picture built from the asset library; null when that fails. Nothing calls it.
    std::shared_ptr<rt::Bitmap> getShareBmp() const;
    void _remove() override;

    const std::string& getShareStr() const { return shareStr; }

private:
    void fillShareBitmap();

    std::shared_ptr<rt::Bitmap> shareBitmap;
    std::string shareStr;
    std::shared_ptr<rt::Clip> shareBtn, closeBtn, titleTvMC;
    std::shared_ptr<rt::TextField> stegeTxt, titleTxt, urlTxt;
};

}  // namespace zemdo
