#pragma once
// A stage's picture, centred on its own origin: colour, grey or dummy. Each picture object is
// built on first use and shows the image cache's picture data of its name, so a picture built
// later lies above those built before. Takes no touches.

#include <memory>

#include "runtime/display/Clip.h"

namespace rt {
class Bitmap;
}

namespace zemdo {

class Main;

class StageDisplayMC : public rt::Clip {
public:
    static constexpr std::string_view SYMBOL = "mc.StageDisplayMC";

    StageDisplayMC();
    void changeDisplay(int stageNo);
    void changeGrayDisplay(int stageNo);
    void changeDummyDisplay(int stageNo);
    void play_loop() {}
    // Offered for the art; no screen calls them, and each ignores its argument.
    void setColor(int sec);
    void setGray(int sec);
    void setDummy(int sec);
    void _remove();

    static std::string displayName(const std::string& tag) { return "DISPLAY_" + tag + "_BMP"; }
    static std::string grayName(const std::string& tag) { return "DISPLAY_GRAY_" + tag + "_BMP"; }
    static constexpr std::string_view DUMMY_NAME = "DISPLAY_DUMMY_BMP";

    // The picture shown on top, or empty.
    std::string shownPicture() const;

private:
    void fill(std::shared_ptr<rt::Bitmap>& bmp, const std::string& name);
    std::string tagOf(int stageNo) const;

    Main& main;
    int stageNo = 0;
    std::shared_ptr<rt::Bitmap> displayBmp, displayGrayBmp, displayDummyBmp;
};

}  // namespace zemdo
