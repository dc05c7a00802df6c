#pragma once
// Makes native web views and ends them all at once. It keeps only weak references to the views.

#include <memory>
#include <vector>

#include "runtime/native/WebView.h"

namespace rt {

class WebViewService {
public:
    virtual ~WebViewService() = default;
    virtual bool isSupported() const = 0;
    // Null when unsupported.
    std::shared_ptr<WebView> create(const PixelRect& viewport);
    // Disposes every view made here that is still alive.
    void dispose();
    // The views made here that are alive and not disposed, oldest first (what a renderer draws).
    std::vector<std::shared_ptr<WebView>> liveViews() const;

protected:
    virtual std::shared_ptr<WebView> make(const PixelRect& viewport) = 0;

private:
    std::vector<std::weak_ptr<WebView>> views_;
};

}  // namespace rt
