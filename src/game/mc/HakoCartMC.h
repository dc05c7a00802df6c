#pragma once
// The stage's box on the play screen's cart: the image cache's clip "HAKO_CART_<tag>_MC". A
// missing clip adds nothing.

#include <memory>
#include <string>

#include "runtime/display/Clip.h"

namespace rt {
class Bitmap;
}

namespace zemdo {

class Main;

class HakoCartMC : public rt::Clip {
public:
    static constexpr std::string_view SYMBOL = "mc.HakoCartMC";

    HakoCartMC();
    void setHakoCartMC(const std::string& _tag);
    void _remove();

    static std::string cartName(const std::string& tag) { return "HAKO_CART_" + tag + "_MC"; }

private:
    Main& main;
    std::shared_ptr<rt::Bitmap> hakoBmp;  // the empty picture nothing fills
};

}  // namespace zemdo
