#pragma once
// A desktop web view shows nothing: a load of an http or https address is recorded by its
// service and reported as a finished page with a fixed title; other addresses are refused.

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
