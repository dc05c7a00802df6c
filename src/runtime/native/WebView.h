#pragma once
// One native web view lying above the whole display. The rectangles are screen pixels; a view
// placed outside the screen is parked. Page events arrive between ticks.
//
// Implementations decide what a load does (onLoad) and report pages through the protected
// helpers, which queue the events.

#include <memory>
#include <string>

#include "runtime/core/EventLoop.h"
#include "runtime/core/Signal.h"
#include "runtime/native/DeferredEvents.h"

namespace rt {

struct PixelRect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
    bool operator==(const PixelRect&) const = default;
};

// A navigation about to happen; a handler may cancel it.
struct LocationChangingEvent {
    std::string url;
    bool cancelled = false;
    void preventDefault() { cancelled = true; }
};

class WebView {
public:
    WebView(EventLoop& loop, const PixelRect& viewport) : deferred_(loop), viewport_(viewport) {}
    virtual ~WebView() = default;
    WebView(const WebView&) = delete;
    WebView& operator=(const WebView&) = delete;

    void setViewport(const PixelRect& r) { viewport_ = r; }
    const PixelRect& viewport() const { return viewport_; }
    void setVisible(bool v) { visible_ = v; }
    bool visible() const { return visible_; }
    // False when the view refuses the address at once (no event follows) or is disposed.
    // Only http and https addresses load; any other is refused with an error line.
    bool loadUrl(const std::string& url);
    void stop();
    const std::string& title() const { return title_; }
    const std::string& location() const { return location_; }
    // Ends the view: no further events, loads refused.
    void dispose();
    bool disposed() const { return disposed_; }

    Signal<> complete;
    Signal<const std::string&> locationChange;
    Signal<LocationChangingEvent&> locationChanging;
    Signal<const std::string&> error;

protected:
    virtual bool onLoad(const std::string& url) = 0;
    virtual void onStop() {}

    // A page finished: location and title change, then complete.
    void queuePage(std::string location, std::string title);
    // A navigation: locationChanging, then, unless cancelled, the new location and
    // locationChange. Answers through `done` whether it went ahead.
    void queueNavigation(std::string url, std::function<void(bool wentAhead)> done = {});
    void queueError(std::string message);

private:
    DeferredEvents deferred_;
    std::shared_ptr<int> life_ = std::make_shared<int>(0);  // queued events watch it weakly
    PixelRect viewport_;
    bool visible_ = true;
    bool disposed_ = false;
    std::string title_;
    std::string location_;
};

}  // namespace rt
