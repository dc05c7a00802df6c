#pragma once
// The picture of one item of a stage, centred on the clip's origin. Takes no touches. A missing
// picture leaves it empty.

#include <memory>
#include <string>

#include "runtime/display/Clip.h"

namespace rt {
class Bitmap;
}

namespace zemdo {

class Main;

class ItemMC : public rt::Clip {
public:
    static constexpr std::string_view SYMBOL = "mc.ItemMC";

    ItemMC();
    // The image cache's "ITEM_<tag>_<no>_BMP".
    void setItemBmp(const std::string& _tag, int _no);
    const std::string& getStageTag() const { return stageTag; }
    int getItemNo() const { return itemNo; }
    void _remove();

    static std::string itemBmpName(const std::string& tag, int no) {
        return "ITEM_" + tag + "_" + std::to_string(no) + "_BMP";
    }
    // The picture object (for tests and the dialogs that size a tap area to it).
    const std::shared_ptr<rt::Bitmap>& bitmap() const { return itemBmp; }

private:
    Main& main;
    std::shared_ptr<rt::Bitmap> itemBmp;
    std::string stageTag;
    int itemNo = 0;
};

}  // namespace zemdo
