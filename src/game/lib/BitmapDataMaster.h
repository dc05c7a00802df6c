#pragma once
// Hands out the per-stage pictures by asset name: picture data built from the asset library the
// first time and the same data afterwards. Callers show it through picture objects of their own
// (rt::Bitmap(data)), so one picture can stand in several places at once. Hint, answer and
// display pictures missing from the library are replaced by placeholder data, cached like a
// found one; the other kinds give null and are looked up again on the next request. The box on
// its cart is a clip and stays one display object: adding it to a new cart takes it from the
// old one. Nothing is logged, nothing is ever removed.

#include <map>
#include <memory>
#include <string>

#include "runtime/display/DisplayObject.h"

namespace rt {
struct BitmapData;
class SymbolResolver;
}  // namespace rt

namespace zemdo {

class BitmapDataMaster : public rt::DisplayObject {
public:
    using Picture = std::shared_ptr<const rt::BitmapData>;

    explicit BitmapDataMaster(rt::SymbolResolver& library);

    Picture getItemBmp(const std::string& name);
    Picture getIconBmp(const std::string& name);
    // One map for both: the same name answers the same object.
    std::shared_ptr<rt::DisplayObject> getHakoCartMC(const std::string& name);
    std::shared_ptr<rt::DisplayObject> getHakoCartBmp(const std::string& name);
    Picture getHintBmp(const std::string& name);
    Picture getAnsBmp(const std::string& name);
    Picture getDisplayBmp(const std::string& name);
    Picture getShareBmp(const std::string& name);

private:
    using PictureMap = std::map<std::string, Picture>;
    using ObjectMap = std::map<std::string, std::shared_ptr<rt::DisplayObject>>;

    Picture picture(PictureMap& map, const std::string& name, const char* placeholder);
    // The data of a picture symbol, else null.
    Picture build(const std::string& name);

    rt::SymbolResolver* library_;
    PictureMap ITEM_BMP_ARR, ICON_BMP_ARR, HINT_BMP_ARR, ANS_BMP_ARR, DISPLAY_BMP_ARR,
        SHARE_BMP_ARR;
    ObjectMap HAKO_CART_BMP_ARR;
};

}  // namespace zemdo
