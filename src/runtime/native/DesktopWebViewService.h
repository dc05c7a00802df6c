#pragma once
// Desktop web views: supported, pages are recorded (loads()) and reported complete.

#include <memory>
#include <string>
#include <vector>

#include "runtime/core/EventLoop.h"
#include "runtime/native/WebViewService.h"

namespace rt {

class DesktopWebViewService final : public WebViewService {
public:
    explicit DesktopWebViewService(EventLoop& loop) : loop_(&loop) {}
    bool isSupported() const override { return true; }
    // Every address loaded by any of its views, in order. The service must outlive its views.
    const std::vector<std::string>& loads() const { return loads_; }

protected:
    std::shared_ptr<WebView> make(const PixelRect& viewport) override;

private:
    EventLoop* loop_;
    std::vector<std::string> loads_;
};

}  // namespace rt
