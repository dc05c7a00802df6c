/*
 * Shows a full-screen ad page in a web view that is parked off the screen until needed. _set()
 * fixes the area and creates the view, _start() shows a completed page or loads a new one, and
 * _stop() discards the completed state.
 */
#include "game/lib/AdZengamen.h"

#include <cmath>

namespace zemdo {

// The height comes before the width here, the reverse of AdAppJisha's order.
AdZengamen::AdZengamen(IFOwnAdOverlay* owner, const std::string& host, int appId,
                       const std::string& appVersion, int displayHeight, int displayWidth,
                       const std::string& language)
    : OwnAdLoader(owner, NativeWebViewPackage::TYPE_ZENGAMEN, -1000) {
    lang = language;
    adUrl = pageUrl(host, "/app_cm/300x250_disp_ver2.php",
                    {{"app_id", std::to_string(appId)},
                     {"d_h", std::to_string(displayHeight)},
                     {"d_w", std::to_string(displayWidth)},
                     {"v_no", appVersion},
                     {"runtime_v", std::to_string(runtimeVersion())},
                     {"platform", "native"}});
}

void AdZengamen::_set(double x, double y) {
    setFlg = 1;
    adX = static_cast<int>(std::trunc(x));
    adY = static_cast<int>(std::trunc(y));
    adW = 480;
    adH = 400;
    _createWebView();
    park(-1000);
}

void AdZengamen::_start() {
    _createWebView();
    startFlg = 1;
    if (compFlg == 1) {
        place();
        overlay->_complete();
        return;
    }
    newCacheKey();
    compFlg = 0;
    loadPage();
}

void AdZengamen::_stop() {
    ngFlg = 99;
    // With compFlg cleared, the next _start() takes the loading path.
    compFlg = 0;
    startFlg = 0;
    park(-2000);
}

// An interruption keeps compFlg, so a page that had completed is shown again by _start() without a
// new load.
void AdZengamen::_chudan() {
    if (view) view->stop();
    park(-1000);
}

void AdZengamen::onComplete() {
    // With ngFlg at 1 the page stays parked and the base class's completion step is skipped.
    if (ngFlg == 1) {
        park(-1000);
        return;
    }
    OwnAdLoader::onComplete();
}

}  // namespace zemdo
