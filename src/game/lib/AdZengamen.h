#pragma once
// The page loader of the own full-screen ad: its page at a fixed 480 by 400 area, loaded anew
// at every start after a stop.

#include "game/lib/OwnAdLoader.h"

namespace zemdo {

class AdZengamen : public OwnAdLoader {
public:
    AdZengamen(IFOwnAdOverlay* overlay, const std::string& host, int appId,
               const std::string& appVersion, int displayHeight, int displayWidth,
               const std::string& language = "ja");

    void _set(double x, double y);
    void _start() override;
    void _stop() override;
    void _chudan() override;

private:
    void onComplete() override;
};

}  // namespace zemdo
