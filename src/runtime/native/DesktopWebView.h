#pragma once
// A desktop web view has no page engine (the renderer draws a placeholder at its viewport): a
// load of an http or https address is recorded by its service and reported as a finished page
// with a fixed title (WebView refuses other addresses).

#include <string>
#include <vector>

#include "runtime/native/WebView.h"

namespace rt {

class DesktopWebView final : public WebView {
public:
    static constexpr const char* kTitle = "Desktop web view";

    DesktopWebView(EventLoop& loop, const PixelRect& viewport, std::vector<std::string>& loads)
        : WebView(loop, viewport), loads_(&loads) {}

private:
    bool onLoad(const std::string& url) override;
    std::vector<std::string>* loads_;
};

}  // namespace rt
