#pragma once
// Scriptable web-view service for tests: hands out FakeWebViews and keeps them for the test.

#include <memory>
#include <vector>

#include "runtime/core/EventLoop.h"
#include "runtime/native/FakeWebView.h"
#include "runtime/native/WebViewService.h"

namespace rt {

class FakeWebViewService final : public WebViewService {
public:
    explicit FakeWebViewService(EventLoop& loop) : loop_(&loop) {}
    bool isSupported() const override { return supported_; }
    void setSupported(bool supported) { supported_ = supported; }
    // Views made from now on trace their loads.
    void setTraced(bool traced) { traced_ = traced; }
    // Every view made, with the rectangle it was made with (the test holds them strongly).
    const std::vector<std::shared_ptr<FakeWebView>>& views() const { return views_; }
    const std::vector<PixelRect>& createdWith() const { return createdWith_; }

protected:
    std::shared_ptr<WebView> make(const PixelRect& viewport) override {
        auto v = std::make_shared<FakeWebView>(*loop_, viewport);
        v->setTraced(traced_);
        views_.push_back(v);
        createdWith_.push_back(viewport);
        return v;
    }

private:
    EventLoop* loop_;
    bool supported_ = true;
    bool traced_ = false;
    std::vector<std::shared_ptr<FakeWebView>> views_;
    std::vector<PixelRect> createdWith_;
};

}  // namespace rt
