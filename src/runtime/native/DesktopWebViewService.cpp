/*
 * Builds desktop web views that append to the one load list held here.
 */
#include "runtime/native/DesktopWebViewService.h"

#include "runtime/native/DesktopWebView.h"

namespace rt {

std::shared_ptr<WebView> DesktopWebViewService::make(const PixelRect& viewport) {
    return std::make_shared<DesktopWebView>(*loop_, viewport, loads_);
}

}  // namespace rt
