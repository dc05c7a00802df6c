/*
 * Loads the app wall page and moves its web view in and out of sight. The constructor builds the
 * address and the view, _set() stores the area, and _start() either shows the page it has or loads
 * one. _set() has to come before _start(), which places the view by that area.
 */
#include "game/lib/AdAppJisha.h"

#include <cmath>

#include "runtime/display/DisplayObject.h"

namespace zemdo {

AdAppJisha::AdAppJisha(IFOwnAdOverlay* owner, const std::string& host, int appId,
                       const std::string& appVersion, int displayWidth, int displayHeight,
                       const std::string& language)
    : OwnAdLoader(owner, NativeWebViewPackage::TYPE_WALL, -2000) {
    (void)displayWidth;  // the page is 620 wide whatever the display
    lang = language;
    adUrl = pageUrl(host, "/prof/index_ver3.php",
                    {{"app_id", std::to_string(appId)},
                     {"v_no", appVersion},
                     {"width", "620"},
                     {"height", std::to_string(displayHeight - 120)},
                     {"runtime_v", std::to_string(runtimeVersion())},
                     {"platform", "native"}});
    _createWebView();
}

void AdAppJisha::_set(const rt::DisplayObject& mcIn, double rootY) {
    setFlg = 1;
    // trunc cuts towards zero, so 12.9 becomes 12 and -0.5 becomes 0.
    adX = static_cast<int>(std::trunc(mcIn.x()));
    adY = static_cast<int>(std::trunc(mcIn.y() + rootY));
    adW = static_cast<int>(std::trunc(mcIn.width()));
    adH = static_cast<int>(std::trunc(mcIn.height()));
}

void AdAppJisha::_start() {
    startFlg = 1;
    _createWebView();
    if (ngFlg == 0) {
        place();
        overlay->_complete();
        return;
    }
    newCacheKey();
    compFlg = 0;
    loadPage();
}

void AdAppJisha::_stop() {
    startFlg = 0;
    park(-2000);
}

// Moves the view away but leaves startFlg set, unlike _stop().
void AdAppJisha::_chudan() {
    park(-2000);
}

}  // namespace zemdo
