/*
 * Tracks the views it creates, in creation order, through weak entries locked at each use, so the
 * list never prolongs a view's life.
 */
#include "runtime/native/WebViewService.h"

namespace rt {

std::shared_ptr<WebView> WebViewService::create(const PixelRect& viewport) {
    if (!isSupported()) return nullptr;
    auto view = make(viewport);
    // Sweeps out dead entries, so repeated creation does not grow the list without end.
    std::erase_if(views_, [](const auto& w) { return w.expired(); });
    if (view) views_.push_back(view);
    return view;
}

void WebViewService::dispose() {
    // The list is moved out first, so a view's dispose() that reaches this service again cannot
    // disturb the loop.
    auto views = std::move(views_);
    views_.clear();
    for (auto& w : views)
        if (auto v = w.lock()) v->dispose();
}

std::vector<std::shared_ptr<WebView>> WebViewService::liveViews() const {
    std::vector<std::shared_ptr<WebView>> out;
    for (const auto& w : views_)
        if (auto v = w.lock(); v && !v->disposed()) out.push_back(std::move(v));
    return out;
}

}  // namespace rt
