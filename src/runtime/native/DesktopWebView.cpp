/*
 * Turns each load into a recorded address and an already finished page.
 */
#include "runtime/native/DesktopWebView.h"

namespace rt {

bool DesktopWebView::onLoad(const std::string& url) {
    loads_->push_back(url);
    queuePage(url, kTitle);
    return true;
}

}  // namespace rt
