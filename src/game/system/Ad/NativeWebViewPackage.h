#pragma once
// The adapter over one native web view: places it at a rectangle in stage units by converting
// the rectangle to the screen pixels of the view, hides it where the platform needs it, and
// maps the event names to the view's own four events.
//
// A rectangle with a negative y parks the view: it reaches the view unconverted (outside the
// screen) and, on Android, hides it.

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "runtime/native/WebView.h"

namespace zemdo {

class NativeWebViewPackage {
public:
    static constexpr std::string_view TYPE_AD = "ad";
    static constexpr std::string_view TYPE_ZENGAMEN = "zengamen";
    static constexpr std::string_view TYPE_WALL = "wall";
    static constexpr std::string_view TYPE_ADHOUCHI = "ad_houchi";

    static constexpr std::string_view COMPLETE = "complete";
    static constexpr std::string_view LOCATION_CHANGE = "locationChange";
    static constexpr std::string_view LOCATION_CHANGING = "locationChanging";
    static constexpr std::string_view ERROR = "error";

    struct Event {
        std::string type;
        std::string url;      // location change and changing
        std::string message;  // error
        rt::LocationChangingEvent* changing = nullptr;
    };
    using Handler = std::function<void(Event&)>;

    // What the conversion to screen pixels reads.
    struct Screen {
        double X = 0, Y = 0;    // the screen in pixels
        double Wd = 0, Hd = 0;  // the display in stage units after the screen fit
        double Ws = 0, Hs = 0;  // the stage in device pixels read at start-up
        double dpi = 0;
        bool android = false;
    };
    static rt::PixelRect toScreenPixels(double x, double y, double w, double h, const Screen& s);
    // The facts of this run.
    static Screen currentScreen();

    NativeWebViewPackage();
    ~NativeWebViewPackage();
    NativeWebViewPackage(const NativeWebViewPackage&) = delete;
    NativeWebViewPackage& operator=(const NativeWebViewPackage&) = delete;

    void setType(std::string_view kind) { type = kind; }
    const std::string& getType() const { return type; }
    void setViewPort(double x, double y, double w, double h);
    // False when the view refuses the address at once (no view, a scheme other than http(s)).
    bool loadURL(const std::string& url);
    void stop();
    std::string title() const;
    std::string location() const;
    // Handlers of an unknown type never run. Answers an id for removeEventListener.
    int addEventListener(std::string_view type, Handler handler);
    void removeEventListener(std::string_view type, int id);
    void dispose();

    rt::WebView* view() const { return webView.get(); }
    const std::string& lastUrl() const { return url; }

private:
    void emit(Event& e);

    std::shared_ptr<rt::WebView> webView;
    std::string type = std::string(TYPE_AD);
    bool isAndroid = false;
    std::string url;
    std::map<int, std::pair<std::string, Handler>> handlers;
    int nextId = 1;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace zemdo
