#include "runtime/native/DesktopWebView.h"

namespace rt {

bool DesktopWebView::onLoad(const std::string& url) {
    if (!url.starts_with("https://") && !url.starts_with("http://")) return false;
    loads_->push_back(url);
    queuePage(url, kTitle);
    return true;
}

}  // namespace rt
