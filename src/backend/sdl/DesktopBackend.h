#pragma once
// The desktop window: shows the stage in an SDL window and drives the event loop on the wall
// clock.
//
// The window is the display size times a fit scale (fitScale of 90% of the screen's usable
// bounds); the software renderer's frame is copied onto the window's own surface, converted to
// its pixel format and stretched to it (no GL, and no copy of the frame in between).
//
// Each turn of the loop: take the window's events, deliver (timers, I/O, input), then as many
// ticks as the time since the last turn allows (a fixed step of 1000/fps ms; at most
// maxCatchUpTicks, the rest of a backlog is dropped), then draw once if anything ticked. Between
// turns it waits for a window event up to the next tick or timer, or on the I/O sources while
// they are busy. At frame rate 0 nothing ticks; events and timers go on and every turn draws.
//
// Input: the left mouse button is the primary touch (press, move, release; leaving the window
// is "leave"), in stage coordinates. Focus lost / gained post deactivate / activate; closing
// the window or Esc posts exiting, and the loop stops once that has been delivered. F12 (or P
// while no text field has focus) writes a screenshot. Typed text and editing keys go to the
// focused input text field.
//
// Sections: setup · running · frames and screenshots · private

#include <cstdint>
#include <filesystem>
#include <limits>
#include <memory>
#include <string>

#include "backend/render/PixelBuffer.h"
#include "backend/render/SoftwareRenderer.h"
#include "runtime/core/EventLoop.h"
#include "runtime/core/Lifecycle.h"
#include "runtime/display/Geometry.h"

union SDL_Event;
struct SDL_Window;

namespace rt {
class Stage;
class PointerDispatcher;
class WebViewService;
}  // namespace rt

namespace rt::sdl {

struct DesktopOptions {
    std::string title = "zemdo";
    std::filesystem::path screenshotDir = "screenshots";
    double screenFraction = 0.9;  // of the usable screen bounds the window may take
    int maxCatchUpTicks = 4;
    const WebViewService* webViews = nullptr;  // drawn above the stage; must outlive the window
    bool symbolNames = false;                  // the art's debug view (SoftwareRenderer)
};

class DesktopBackend {
public:
    // --- setup
    // False, with the reason in `why`, when there is no display to open a window on (no
    // DISPLAY or WAYLAND_DISPLAY, or SDL's video fails to start).
    static bool displayAvailable(std::string* why = nullptr);
    // The scale for content of w x h in bounds bw x bh: a whole number when at least 1 fits,
    // else the largest fraction that fits; 1 when the bounds are unknown (not positive).
    static double fitScale(double w, double h, double bw, double bh);

    // `pointer` may be null (no touch input). Everything given must outlive the backend.
    DesktopBackend(EventLoop& loop, std::shared_ptr<Stage> stage, Lifecycle& lifecycle,
                   PointerDispatcher* pointer, DesktopOptions options = {});
    ~DesktopBackend();
    DesktopBackend(const DesktopBackend&) = delete;
    DesktopBackend& operator=(const DesktopBackend&) = delete;

    // Opens the window and takes over the stage's draw step; false (logged, the reason in
    // `error`) when SDL cannot.
    bool open(std::string& error);
    bool isOpen() const { return window_ != nullptr; }

    // --- running
    // Turns until the loop is asked to exit; answers its exit code.
    int run();
    // One turn; the wait after it is at most maxWaitMs.
    void turn(double maxWaitMs = std::numeric_limits<double>::infinity());

    // --- frames and screenshots
    // The frame last shown.
    const render::PixelBuffer& frame() const { return frame_; }
    // Writes the frame last shown as screenshot-NNNN.png (the first free number) into the
    // screenshot folder, creating it; answers the file, empty on failure (logged).
    std::filesystem::path screenshot();
    const std::filesystem::path& lastScreenshot() const { return lastShot_; }
    // What the window shows now, read back from it (its pixel size).
    render::PixelBuffer readWindow();
    double scale() const { return scale_; }
    SDL_Window* window() const { return window_.get(); }
    // A point of the window (pixels from its top left) in stage space; the pixel's centre.
    Point windowToStage(int x, int y) const;

private:
    void handle(const SDL_Event& e);
    void requestClose();
    void draw();
    // The frame onto the window's surface; false (logged) when SDL cannot.
    bool present();
    void closeWindow();

    EventLoop& loop_;
    std::shared_ptr<Stage> stage_;
    Lifecycle& lifecycle_;
    PointerDispatcher* pointer_;
    DesktopOptions options_;
    render::SoftwareRenderer renderer_;
    render::PixelBuffer frame_;

    struct SdlDeleter {
        void operator()(SDL_Window* w) const;
    };

    bool videoStarted_ = false;
    std::unique_ptr<SDL_Window, SdlDeleter> window_;
    double scale_ = 1;

    double lastTurn_ = 0;
    double accumulator_ = 0;
    bool started_ = false;
    bool drawPending_ = true;
    bool closing_ = false;
    std::filesystem::path lastShot_;
};

}  // namespace rt::sdl
