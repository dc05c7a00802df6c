#include "game/lib/BitmapDataMaster.h"

#include "runtime/display/Bitmap.h"
#include "runtime/display/ClipDef.h"

namespace zemdo {

BitmapDataMaster::BitmapDataMaster(rt::SymbolResolver& library) : library_(&library) {}

std::shared_ptr<rt::DisplayObject> BitmapDataMaster::get(Map& map, const std::string& name,
                                                         const char* placeholder) {
    if (auto it = map.find(name); it != map.end() && it->second) return it->second;
    std::shared_ptr<rt::DisplayObject> obj = library_->instantiate(name);
    if (!obj && placeholder) {
        obj = library_->instantiate(placeholder);
        // The placeholder is a picture whatever the art holds.
        if (!std::dynamic_pointer_cast<rt::Bitmap>(obj))
            obj = std::make_shared<rt::Bitmap>(placeholder, 0, 0);
    }
    map[name] = obj;
    return obj;
}

std::shared_ptr<rt::Bitmap> BitmapDataMaster::picture(Map& map, const std::string& name,
                                                      const char* placeholder) {
    auto b = std::dynamic_pointer_cast<rt::Bitmap>(get(map, name, placeholder));
    if (!b && placeholder) {
        // A symbol of another kind under a picture's name counts as missing.
        b = std::dynamic_pointer_cast<rt::Bitmap>(library_->instantiate(placeholder));
        if (!b) b = std::make_shared<rt::Bitmap>(placeholder, 0, 0);
        map[name] = b;
    }
    return b;
}

std::shared_ptr<rt::Bitmap> BitmapDataMaster::getItemBmp(const std::string& name) {
    return picture(ITEM_BMP_ARR, name, nullptr);
}

std::shared_ptr<rt::Bitmap> BitmapDataMaster::getIconBmp(const std::string& name) {
    return picture(ICON_BMP_ARR, name, nullptr);
}

std::shared_ptr<rt::DisplayObject> BitmapDataMaster::getHakoCartMC(const std::string& name) {
    return get(HAKO_CART_BMP_ARR, name, nullptr);
}

std::shared_ptr<rt::DisplayObject> BitmapDataMaster::getHakoCartBmp(const std::string& name) {
    return get(HAKO_CART_BMP_ARR, name, nullptr);
}

std::shared_ptr<rt::Bitmap> BitmapDataMaster::getHintBmp(const std::string& name) {
    return picture(HINT_BMP_ARR, name, "HINT_DUMMY_BMP");
}

std::shared_ptr<rt::Bitmap> BitmapDataMaster::getAnsBmp(const std::string& name) {
    return picture(ANS_BMP_ARR, name, "ANS_DUMMY_BMP");
}

std::shared_ptr<rt::Bitmap> BitmapDataMaster::getDisplayBmp(const std::string& name) {
    return picture(DISPLAY_BMP_ARR, name, "DISPLAY_DUMMY_BMP");
}

std::shared_ptr<rt::Bitmap> BitmapDataMaster::getShareBmp(const std::string& name) {
    return picture(SHARE_BMP_ARR, name, nullptr);
}

}  // namespace zemdo
