/*
 * Records loads without finishing them; the test ends a page later, and finishLoad() reports the
 * latest recorded address, or an empty one if there was none.
 */
#include "runtime/native/FakeWebView.h"

#include "runtime/core/Log.h"

namespace rt {

bool FakeWebView::onLoad(const std::string& url) {
    loads_.push_back(url);
    // Without a ? or # the search gives npos, and substr keeps the whole address.
    if (traced_) trace("native webview load " + url.substr(0, url.find_first_of("?#")));
    return !refuse_;
}

void FakeWebView::finishLoad(const std::string& title) {
    queuePage(loads_.empty() ? std::string() : loads_.back(), title);
}

void FakeWebView::navigate(const std::string& url) {
    queueNavigation(url,
                    [this, url](bool wentAhead) { navigations_.emplace_back(url, wentAhead); });
}

}  // namespace rt
