#pragma once
// The page loader of the app wall: its page fills the wall's inner frame; once a page passed
// the title test, the wall reopens at once without a request.

#include "game/lib/OwnAdLoader.h"

namespace rt {
class DisplayObject;
}

namespace zemdo {

class AdAppJisha : public OwnAdLoader {
public:
    AdAppJisha(IFOwnAdOverlay* overlay, const std::string& host, int appId,
               const std::string& appVersion, int displayWidth, int displayHeight,
               const std::string& language = "ja");

    // The ad area is the inner frame: its x, its y plus rootY, its width and height.
    void _set(const rt::DisplayObject& mcIn, double rootY = 0);
    void _start() override;
    void _stop() override;
    void _chudan() override;
};

}  // namespace zemdo
