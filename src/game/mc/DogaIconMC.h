#pragma once
// The stage icon of the after-story offers: the image cache's "ICON_<tag>_BMP", centred.

#include <memory>
#include <string>

#include "runtime/display/Clip.h"

namespace rt {
class Bitmap;
}

namespace zemdo {

class Main;

class DogaIconMC : public rt::Clip {
public:
    static constexpr std::string_view SYMBOL = "mc.DogaIconMC";

    DogaIconMC();
    void setIconBmp(const std::string& _tag);
    void _remove();
    const std::shared_ptr<rt::Bitmap>& bitmap() const { return iconBmp; }

private:
    Main& main;
    std::shared_ptr<rt::Bitmap> iconBmp;
};

}  // namespace zemdo
