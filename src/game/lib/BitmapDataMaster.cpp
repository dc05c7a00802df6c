/*
 * Caches pictures and cart boxes by name, with a separate map for each kind. The picture getters
 * differ just in their map and placeholder name and share picture(), which looks in the map, then
 * in the library, then at the placeholder. Cart boxes are kept as whole display objects instead of
 * picture data.
 */
#include "game/lib/BitmapDataMaster.h"

#include "runtime/display/Bitmap.h"
#include "runtime/display/ClipDef.h"

namespace zemdo {

// The library is held by plain pointer and must outlive this object.
BitmapDataMaster::BitmapDataMaster(rt::SymbolResolver& library) : library_(&library) {}

BitmapDataMaster::Picture BitmapDataMaster::build(const std::string& name) {
    // A symbol of another kind under a picture's name counts as missing.
    auto b = std::dynamic_pointer_cast<rt::Bitmap>(library_->instantiate(name));
    return b ? b->bitmapData() : nullptr;
}

BitmapDataMaster::Picture BitmapDataMaster::picture(PictureMap& map, const std::string& name,
                                                    const char* placeholder) {
    // A stored null counts as a miss, so a picture that was not found is tried again on the next
    // request.
    if (auto it = map.find(name); it != map.end() && it->second) return it->second;
    Picture data = build(name);
    if (!data && placeholder) {
        data = build(placeholder);
        // If the placeholder is missing too, an empty 0 by 0 picture carrying its name is used, so
        // kinds with a placeholder never return null.
        if (!data)
            data =
                std::make_shared<const rt::BitmapData>(rt::BitmapData{placeholder, 0, 0, nullptr});
    }
    map[name] = data;
    return data;
}

BitmapDataMaster::Picture BitmapDataMaster::getItemBmp(const std::string& name) {
    return picture(ITEM_BMP_ARR, name, nullptr);
}

BitmapDataMaster::Picture BitmapDataMaster::getIconBmp(const std::string& name) {
    return picture(ICON_BMP_ARR, name, nullptr);
}

std::shared_ptr<rt::DisplayObject> BitmapDataMaster::getHakoCartMC(const std::string& name) {
    // The caller gets the cached object itself, so two requests for one name share position and
    // parent.
    if (auto it = HAKO_CART_BMP_ARR.find(name); it != HAKO_CART_BMP_ARR.end() && it->second)
        return it->second;
    auto obj = library_->instantiate(name);
    HAKO_CART_BMP_ARR[name] = obj;
    return obj;
}

std::shared_ptr<rt::DisplayObject> BitmapDataMaster::getHakoCartBmp(const std::string& name) {
    return getHakoCartMC(name);
}

BitmapDataMaster::Picture BitmapDataMaster::getHintBmp(const std::string& name) {
    return picture(HINT_BMP_ARR, name, "HINT_DUMMY_BMP");
}

BitmapDataMaster::Picture BitmapDataMaster::getAnsBmp(const std::string& name) {
    return picture(ANS_BMP_ARR, name, "ANS_DUMMY_BMP");
}

BitmapDataMaster::Picture BitmapDataMaster::getDisplayBmp(const std::string& name) {
    return picture(DISPLAY_BMP_ARR, name, "DISPLAY_DUMMY_BMP");
}

BitmapDataMaster::Picture BitmapDataMaster::getShareBmp(const std::string& name) {
    return picture(SHARE_BMP_ARR, name, nullptr);
}

}  // namespace zemdo
