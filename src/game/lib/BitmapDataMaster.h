#pragma once
// Hands out the per-stage pictures by asset name, built from the asset library the first time
// and the same object afterwards. Hint, answer and display pictures missing from the library
// are replaced by a placeholder picture, cached like a found one; the other kinds give null
// and are looked up again on the next request. Nothing is logged, nothing is ever removed.

#include <map>
#include <memory>
#include <string>

#include "runtime/display/DisplayObject.h"

namespace rt {
class Bitmap;
class SymbolResolver;
}  // namespace rt

namespace zemdo {

class BitmapDataMaster : public rt::DisplayObject {
public:
    explicit BitmapDataMaster(rt::SymbolResolver& library);

    std::shared_ptr<rt::Bitmap> getItemBmp(const std::string& name);
    std::shared_ptr<rt::Bitmap> getIconBmp(const std::string& name);
    // One map for both: the same name answers the same object.
    std::shared_ptr<rt::DisplayObject> getHakoCartMC(const std::string& name);
    std::shared_ptr<rt::DisplayObject> getHakoCartBmp(const std::string& name);
    std::shared_ptr<rt::Bitmap> getHintBmp(const std::string& name);
    std::shared_ptr<rt::Bitmap> getAnsBmp(const std::string& name);
    std::shared_ptr<rt::Bitmap> getDisplayBmp(const std::string& name);
    std::shared_ptr<rt::Bitmap> getShareBmp(const std::string& name);

private:
    using Map = std::map<std::string, std::shared_ptr<rt::DisplayObject>>;

    std::shared_ptr<rt::DisplayObject> get(Map& map, const std::string& name,
                                           const char* placeholder);
    std::shared_ptr<rt::Bitmap> picture(Map& map, const std::string& name, const char* placeholder);

    rt::SymbolResolver* library_;
    Map ITEM_BMP_ARR, ICON_BMP_ARR, HAKO_CART_BMP_ARR, HINT_BMP_ARR, ANS_BMP_ARR, DISPLAY_BMP_ARR,
        SHARE_BMP_ARR;
};

}  // namespace zemdo
