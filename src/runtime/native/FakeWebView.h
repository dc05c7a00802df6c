#pragma once
// Scriptable web view for tests: records loads and stops; the test finishes, fails or
// navigates pages, and reads whether a navigation went ahead.

#include <string>
#include <vector>

#include "runtime/native/WebView.h"

namespace rt {

class FakeWebView final : public WebView {
public:
    FakeWebView(EventLoop& loop, const PixelRect& viewport) : WebView(loop, viewport) {}

    const std::vector<std::string>& loads() const { return loads_; }
    int stops() const { return stops_; }
    // Later loads are refused at once.
    void setRefuseLoads(bool refuse) { refuse_ = refuse; }
    // Loads are traced as "native webview load <address without its query>".
    void setTraced(bool traced) { traced_ = traced; }

    // The last load finishes with this title.
    void finishLoad(const std::string& title);
    void failLoad(const std::string& message) { queueError(message); }
    // A navigation started by the page (a tapped link, a redirect).
    void navigate(const std::string& url);
    // Each navigation's address and whether it went ahead, once delivered.
    const std::vector<std::pair<std::string, bool>>& navigations() const { return navigations_; }

private:
    bool onLoad(const std::string& url) override;
    void onStop() override { ++stops_; }

    std::vector<std::string> loads_;
    std::vector<std::pair<std::string, bool>> navigations_;
    int stops_ = 0;
    bool refuse_ = false;
    bool traced_ = false;
};

}  // namespace rt
