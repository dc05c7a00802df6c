/*
 * Wraps one native web view: stage rectangles go in and are converted to pixels, and the view's
 * four signals come out as Event values for the registered handlers. setViewPort reads the screen
 * afresh on each call, so a changed display takes effect at the next placement. Without a native
 * view, loading answers false and title and location are empty.
 */
#include "game/system/Ad/NativeWebViewPackage.h"

#include <cmath>

#include "game/system/AppLinks.h"
#include "game/system/MainShori.h"
#include "game/tamblet/utility/Device.h"
#include "runtime/device/Device.h"
#include "runtime/display/Stage.h"
#include "runtime/native/NativeServices.h"
#include "runtime/platform/Platform.h"

namespace zemdo {

namespace {

// An unknown name becomes the empty string, which emit skips; its listener still gets an id.
std::string mapped(std::string_view type) {
    for (auto t : {NativeWebViewPackage::COMPLETE, NativeWebViewPackage::LOCATION_CHANGE,
                   NativeWebViewPackage::LOCATION_CHANGING, NativeWebViewPackage::ERROR})
        if (type == t) return std::string(t);
    return {};
}

// A half goes up to the next integer.
double nearest(double v) {
    // Negative halves go up as well: -2.5 gives -2, where std::round would give -3.
    return std::floor(v + 0.5);
}

}  // namespace

rt::PixelRect NativeWebViewPackage::toScreenPixels(double x, double y, double w, double h,
                                                   const Screen& s) {
    constexpr double W0 = AppLinks::stageWidth;
    constexpr double H0 = AppLinks::stageHeight;
    // A display of exactly the design size (and the desktop build's) counts as vertical: its
    // factor then maps the design onto the screen's width like any taller screen.
    const bool horizontal = s.Wd != W0 && s.Hd == H0;
    // Pixels per stage unit, used for both axes. A screen 1280 wide with a display width of 640
    // gives 2, so a view 600 wide takes 1200 pixels. A display size of zero gives 0 instead of a
    // division by zero.
    const double f = horizontal ? (s.Hd > 0 ? s.Y / s.Hd : 0) : (s.Wd > 0 ? s.X / s.Wd : 0);
    rt::PixelRect r{0, 0, w * f, h * f};
    if (s.android) {
        if (!horizontal) {
            r.x = x * f;
            // The top of the design area centred on the screen, less the top of a centred stage Hs
            // high. With X 1280, Y 2400, Hs 2400 and f 2 that is (2400 - 2240) / 2 - 0 = 80, so y
            // 10 lands at 100.
            r.y = (s.Y - H0 * s.X / W0) / 2 + y * f - (s.Y - s.Hs) / 2;
        } else {
            r.y = y * f;
            r.x = (s.X - W0 * s.Y / H0) / 2 + x * f - (s.X - s.Ws) / 2;
        }
        return r;
    }
    r.x = x * f;
    r.y = y * f + (s.Y - s.Hd * f) / 2;
    if (!horizontal) {
        const double e = (s.X > 0 && s.Y / s.X > 2 && s.dpi < 400) ? f : 0;
        // Adds half of the display height beyond the design: Hd 1200 at f 2 gives 80. On screens
        // more than twice as tall as wide and below 400 dpi, e moves the view down by one more
        // stage unit; a dpi left at 0 counts as below.
        r.y += nearest((s.Hd - H0) / 2 * f + e);
    } else {
        r.x += nearest((s.Wd - W0) / 2 * f);
    }
    return r;
}

NativeWebViewPackage::Screen NativeWebViewPackage::currentScreen() {
    Screen s;
    const AppLinks* app = AppLinks::current();
    s.Wd = app ? *app->displayWidth : AppLinks::stageWidth;
    s.Hd = app ? *app->displayHeight : AppLinks::stageHeight;
    s.Ws = MainShori::STAGE_WIDTH;
    s.Hs = MainShori::STAGE_HEIGHT;
    s.X = MainShori::screenResolutionX;
    s.Y = MainShori::screenResolutionY;
    if (rt::Platform::available()) {
        auto& p = rt::Platform::current();
        if (p.device) {
            s.dpi = p.device->screenDpi();
            s.android = p.device->manufacturer().find("Android") != std::string::npos;
        }
        // On the desktop build the view lies in the window, which shows the stage.
        if (Device::isWindows() && p.stage) {
            s.X = p.stage->displayWidth();
            s.Y = p.stage->displayHeight();
        }
    }
    return s;
}

NativeWebViewPackage::NativeWebViewPackage() {
    if (rt::Platform::available()) {
        auto& p = rt::Platform::current();
        if (p.device) isAndroid = p.device->manufacturer().find("Android") != std::string::npos;
        // The view starts off the screen and stays there until setViewPort places it.
        if (p.native && p.native->webViews)
            webView = p.native->webViews->create({-2000, -2000, 600, 500});
    }
    if (!webView) return;
    if (isAndroid) webView->setVisible(false);
    webView->complete.connect(alive_, [this] {
        Event e{std::string(COMPLETE), "", "", nullptr};
        emit(e);
    });
    webView->locationChange.connect(alive_, [this](const std::string& u) {
        Event e{std::string(LOCATION_CHANGE), u, "", nullptr};
        emit(e);
    });
    webView->locationChanging.connect(alive_, [this](rt::LocationChangingEvent& c) {
        // The handlers get a pointer to the view's own event object, so they must not keep it
        // after the call.
        Event e{std::string(LOCATION_CHANGING), c.url, "", &c};
        emit(e);
    });
    webView->error.connect(alive_, [this](const std::string& m) {
        Event e{std::string(ERROR), "", m, nullptr};
        emit(e);
    });
}

NativeWebViewPackage::~NativeWebViewPackage() {
    // emit watches alive_ through a weak pointer; its expiry tells a running emit that a handler
    // has destroyed this object.
    alive_.reset();
}

void NativeWebViewPackage::setViewPort(double x, double y, double w, double h) {
    if (!webView) return;
    if (y < 0) {
        if (isAndroid) webView->setVisible(false);
        webView->setViewport({x, y, w, h});
        return;
    }
    const AppLinks* app = AppLinks::current();
    // Only a view of type ad gives way to an overlay; the other types are placed as asked.
    if (type == TYPE_AD && app && app->overlayShown()) {
        if (isAndroid) {
            webView->setVisible(false);
            return;
        }
        webView->setViewport(toScreenPixels(x, -2000, w, h, currentScreen()));
        return;
    }
    // Undoes the hiding done by an earlier parking or overlay.
    if (isAndroid) webView->setVisible(true);
    webView->setViewport(toScreenPixels(x, y, w, h, currentScreen()));
}

bool NativeWebViewPackage::loadURL(const std::string& u) {
    url = u;
    return webView && webView->loadUrl(u);
}

void NativeWebViewPackage::stop() {
    if (webView) webView->stop();
}

std::string NativeWebViewPackage::title() const {
    return webView ? webView->title() : std::string();
}

std::string NativeWebViewPackage::location() const {
    return webView ? webView->location() : std::string();
}

int NativeWebViewPackage::addEventListener(std::string_view t, Handler handler) {
    const int id = nextId++;
    handlers[id] = {mapped(t), std::move(handler)};
    return id;
}

// The id alone decides; the type is ignored.
void NativeWebViewPackage::removeEventListener(std::string_view, int id) {
    handlers.erase(id);
}

void NativeWebViewPackage::emit(Event& e) {
    // Works on a copy, so handlers may add or remove listeners while it runs. One removed midway
    // is skipped by the lookup below, and one added first hears the next event. The alive check
    // comes before the lookup because handlers is gone once the object is destroyed.
    std::weak_ptr<int> alive = alive_;
    auto snapshot = handlers;
    for (auto& [id, entry] : snapshot) {
        if (!alive.lock()) return;
        if (!handlers.contains(id) || entry.first.empty() || entry.first != e.type) continue;
        entry.second(e);
    }
}

void NativeWebViewPackage::dispose() {
    if (!webView) return;
    webView->setVisible(false);
    webView->dispose();
    if (rt::Platform::available() && rt::Platform::current().native &&
        rt::Platform::current().native->webViews)
        rt::Platform::current().native->webViews->dispose();
    webView.reset();
}

}  // namespace zemdo
