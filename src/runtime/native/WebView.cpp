#include "runtime/native/WebView.h"

#include "runtime/core/Log.h"

namespace rt {
namespace {

bool isWebAddress(const std::string& url) {
    auto lower = [&](std::size_t n) {
        std::string s = url.substr(0, n);
        for (char& c : s)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        return s;
    };
    return lower(7) == "http://" || lower(8) == "https://";
}

// The scheme as far as it is plain letters, so the line names the value but no outside bytes.
std::string schemeForLog(const std::string& url) {
    std::string s;
    for (char c : url) {
        bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                     c == '+' || c == '-' || c == '.';
        if (!plain || s.size() >= 32) break;
        s += c;
    }
    return s;
}

}  // namespace

bool WebView::loadUrl(const std::string& url) {
    if (disposed_) return false;
    if (!isWebAddress(url)) {
        logLine(LogLevel::Error, "[WebView] <ERROR> loadUrl() @ refused a \"" + schemeForLog(url) +
                                     "\" address: only http and https pages load");
        return false;
    }
    return onLoad(url);
}

void WebView::stop() {
    if (!disposed_) onStop();
}

void WebView::dispose() {
    if (disposed_) return;
    disposed_ = true;
    visible_ = false;
    deferred_.cancelPending();
}

// A handler may dispose or destroy the view: the event in progress stops there.
void WebView::queuePage(std::string location, std::string title) {
    deferred_.post([this, life = std::weak_ptr<int>(life_), location = std::move(location),
                    title = std::move(title)] {
        bool moved = location != location_;
        location_ = location;
        title_ = title;
        if (moved) locationChange.emit(location);  // a copy: a handler may destroy the view
        if (life.expired() || disposed_) return;
        complete.emit();
    });
}

void WebView::queueNavigation(std::string url, std::function<void(bool)> done) {
    deferred_.post(
        [this, life = std::weak_ptr<int>(life_), url = std::move(url), done = std::move(done)] {
            LocationChangingEvent e{url};
            locationChanging.emit(e);
            if (life.expired()) return;
            bool ahead = !e.cancelled && !disposed_;
            if (ahead) {
                location_ = url;
                locationChange.emit(url);  // a copy: a handler may destroy the view
                if (life.expired()) return;
            }
            if (done) done(ahead);
        });
}

void WebView::queueError(std::string message) {
    deferred_.post([this, m = std::move(message)] { error.emit(m); });
}

}  // namespace rt
