/*
 * Runs an application in an SDL window: open() sizes and creates the window, then run() repeats
 * turn(), which handles events, delivers queued work, ticks, draws and waits. The stage and window
 * events ask for a frame only by raising drawPending_, and turn() answers them with a single
 * draw(). draw() alone fills frame_; present(), readWindow() and screenshot() work from it without
 * rendering the stage again. A close request sets closing_ first and becomes an exit request only
 * after the loop's next deliver(), so exit handlers get their turn.
 */
#include "backend/sdl/DesktopBackend.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <system_error>

#include "backend/render/PngFile.h"
#include "runtime/core/Log.h"
#include "runtime/display/Stage.h"
#include "runtime/display/TextField.h"
#include "runtime/input/PointerDispatcher.h"

// Sections: setup · running · events · frames and screenshots

namespace rt::sdl {

namespace {
constexpr double kMaxWaitMs = 250;  // a turn at least this often, whatever is due
constexpr double kIoSliceMs = 10;   // waits on busy I/O stay short so the window answers
constexpr int kMaxScreenshots = 10000;
// Rounding in the accumulator, and the virtual clock's whole microseconds, must not cost a tick.
constexpr double kSlackMs = 1e-3;

// A variable that is set but empty counts as missing.
bool hasEnv(const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
}

// SDL_GetError() holds the latest error, so call this before another SDL call can replace it.
void logSdl(const std::string& what) {
    logLine(LogLevel::Error, what + " @ SDL: " + SDL_GetError());
}

// Null when nothing has focus and also when the focused field is not of type Input, so a focused
// field of another type takes no keys and leaves P free for screenshots.
std::shared_ptr<TextField> inputFocus() {
    auto f = TextField::focusedField();
    return f && f->type() == TextField::Type::Input ? f : nullptr;
}
}  // namespace

void DesktopBackend::SdlDeleter::operator()(SDL_Window* w) const {
    SDL_DestroyWindow(w);
}

// --- setup

bool DesktopBackend::displayAvailable(std::string* why) {
    // Checked first so that a session without a display is answered without starting SDL at all.
    if (!hasEnv("DISPLAY") && !hasEnv("WAYLAND_DISPLAY")) {
        if (why) *why = "no DISPLAY or WAYLAND_DISPLAY is set";
        return false;
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        if (why) *why = std::string("SDL video cannot start: ") + SDL_GetError();
        return false;
    }
    const bool any = SDL_GetNumVideoDisplays() > 0;
    if (!any && why) *why = "SDL video reports no display";
    // SDL counts subsystem starts, so this balances the probe's own start and leaves a window that
    // is already open undisturbed. The display count has to be read before it.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return any;
}

// Takes the tighter of the two ratios so that both sides fit. 640 x 960 in 1728 x 936 gives
// min(2.7, 0.975) = 0.975 and stays fractional; 320 x 400 in the same bounds gives min(5.4, 2.34)
// = 2.34 and is floored to 2.
double DesktopBackend::fitScale(double w, double h, double bw, double bh) {
    if (w <= 0 || h <= 0 || bw <= 0 || bh <= 0) return 1;
    const double s = std::min(bw / w, bh / h);
    return s >= 1 ? std::floor(s) : s;
}

DesktopBackend::DesktopBackend(EventLoop& loop, std::shared_ptr<Stage> stage, Lifecycle& lifecycle,
                               PointerDispatcher* pointer, DesktopOptions options)
    : loop_(loop),
      stage_(std::move(stage)),
      lifecycle_(lifecycle),
      pointer_(pointer),
      options_(std::move(options)) {
    // Reads options_, not the parameter, which has been moved from by now.
    renderer_.setWebViews(options_.webViews);
    renderer_.setSymbolNames(options_.symbolNames);
}

DesktopBackend::~DesktopBackend() {
    closeWindow();
}

// Calling it again with the window open changes nothing. On failure whatever was started is
// undone, so a later call can try again.
bool DesktopBackend::open(std::string& error) {
    if (window_) return true;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("SDL video cannot start: ") + SDL_GetError();
        logLine(LogLevel::Error, "DesktopBackend::open() @ " + error);
        return false;
    }
    // Set before the window exists so that closeWindow() also stops SDL's video when creating the
    // window fails.
    videoStarted_ = true;

    // At least 1 x 1, because fitScale() answers 1 for an empty size and a window needs a positive
    // one.
    const double dw = std::max(1.0, std::round(stage_->displayWidth()));
    const double dh = std::max(1.0, std::round(stage_->displayHeight()));
    SDL_Rect bounds{0, 0, 0, 0};
    // A failure is only logged: the bounds stay zero, fitScale() then answers 1, and the window
    // opens at display size.
    if (SDL_GetDisplayUsableBounds(0, &bounds) != 0) logSdl("SDL_GetDisplayUsableBounds()");
    scale_ =
        fitScale(dw, dh, bounds.w * options_.screenFraction, bounds.h * options_.screenFraction);
    const int ww = std::max(1, static_cast<int>(std::lround(dw * scale_)));
    const int wh = std::max(1, static_cast<int>(std::lround(dh * scale_)));

    // The frame is drawn in software already and copied to the window's own surface. Left to
    // itself SDL would back that surface with a GL texture, which loads a GL driver (tens of MB,
    // a shader compiler with it) for nothing.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    window_.reset(SDL_CreateWindow(options_.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                   SDL_WINDOWPOS_CENTERED, ww, wh, SDL_WINDOW_SHOWN));
    if (!window_ || !SDL_GetWindowSurface(window_.get())) {
        // The message is taken before closeWindow(), whose SDL calls could change the stored
        // error.
        error = std::string("cannot open a window: ") + SDL_GetError();
        logLine(LogLevel::Error, "DesktopBackend::open() @ " + error);
        closeWindow();
        return false;
    }
    // The stage's draw step only marks a frame as due. Several catch-up ticks in one turn
    // therefore cost one rendering, not one each.
    stage_->setRenderer([this](Stage&) { drawPending_ = true; });
    SDL_StartTextInput();
    drawPending_ = true;
    // Drawn at once so that the window has a picture, and frame_ is filled, before the first turn.
    draw();
    return true;
}

// Works from any state, including a half-finished open() and a second call. The order matters: the
// stage's callback captures this and must go first, and the window must be destroyed while SDL's
// video is still running.
void DesktopBackend::closeWindow() {
    if (window_) {
        stage_->setRenderer({});
        SDL_StopTextInput();
    }
    window_.reset();
    if (videoStarted_) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        videoStarted_ = false;
    }
}

// --- running

int DesktopBackend::run() {
    while (!loop_.exitRequested()) turn();
    return loop_.exitCode();
}

void DesktopBackend::turn(double maxWaitMs) {
    if (!started_) {
        started_ = true;
        // The clock starts at the first turn, so time spent between construction and running is
        // not paid back in ticks.
        lastTurn_ = loop_.now();
    }
    SDL_Event e;
    while (SDL_PollEvent(&e)) handle(e);

    loop_.deliver();
    // Exiting has been delivered to its handlers by now.
    if (closing_ && !loop_.exitRequested()) loop_.requestExit(0);

    const double now = loop_.now();
    const double interval = loop_.tickIntervalMs();
    // An application that has ended ticks no more.
    if (loop_.frameRate() > 0 && !loop_.exitRequested()) {
        accumulator_ += now - lastTurn_;
        int ticks = 0;
        // At 25 fps the interval is 40 ms. After a 250 ms stall and a limit of 4, four ticks run
        // and 90 ms remain; fmod then keeps 10 ms, so the phase survives while two whole ticks are
        // dropped.
        while (accumulator_ + kSlackMs >= interval && ticks < options_.maxCatchUpTicks) {
            loop_.tick();
            accumulator_ -= interval;
            ++ticks;
        }
        // Behind by more than the catch-up allows: drop the backlog instead of racing.
        if (accumulator_ + kSlackMs >= interval) accumulator_ = std::fmod(accumulator_, interval);
        // A tick let through by the slack can leave the accumulator slightly negative, for example
        // 39.9995 - 40.
        accumulator_ = std::max(0.0, accumulator_);
    } else {
        // No time is saved up while nothing ticks, so raising the frame rate later does not start
        // with a burst.
        accumulator_ = 0;
        drawPending_ = true;
    }
    lastTurn_ = now;
    if (drawPending_) draw();
    // Placed after the draw, so the last state is still shown, and before the wait, so exiting is
    // not delayed.
    if (loop_.exitRequested()) return;

    // The earliest of the fixed cap, the caller's limit, the next timer and the next tick. A timer
    // already overdue makes this negative, hence the clamp to 0 below.
    double wait = std::min({kMaxWaitMs, maxWaitMs, loop_.nextTimerDue() - now});
    if (loop_.frameRate() > 0) wait = std::min(wait, interval - accumulator_);
    wait = std::max(0.0, wait);
    if (loop_.ioBusy()) {
        loop_.waitIo(std::min(wait, kIoSliceMs));
    } else if (wait > 0 && SDL_WaitEventTimeout(&e, static_cast<int>(std::ceil(wait)))) {
        handle(e);
    }
}

// --- events

void DesktopBackend::requestClose() {
    // Closing the last window makes SDL send both a window close event and SDL_QUIT; the flag
    // keeps exiting from being posted twice.
    if (closing_) return;
    closing_ = true;
    lifecycle_.postExiting();
}

// Runs before this turn's deliver() when called from the poll loop, and after its draw when called
// from the wait. Text and editing keys are only queued here and reach the field through the loop.
void DesktopBackend::handle(const SDL_Event& e) {
    switch (e.type) {
        case SDL_QUIT:
            requestClose();
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_CLOSE:
                    requestClose();
                    break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    lifecycle_.postActivate();
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    lifecycle_.postDeactivate();
                    break;
                case SDL_WINDOWEVENT_LEAVE:
                    if (pointer_) pointer_->leave();
                    break;
                case SDL_WINDOWEVENT_EXPOSED:
                    drawPending_ = true;
                    break;
                default:
                    break;
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (pointer_ && e.button.button == SDL_BUTTON_LEFT) {
                const Point p = windowToStage(e.button.x, e.button.y);
                if (e.type == SDL_MOUSEBUTTONDOWN)
                    pointer_->press(p.x, p.y);
                else
                    pointer_->release(p.x, p.y);
            }
            break;
        case SDL_MOUSEMOTION:
            if (pointer_) {
                const Point p = windowToStage(e.motion.x, e.motion.y);
                pointer_->move(p.x, p.y);
            }
            break;
        case SDL_TEXTINPUT:
            if (inputFocus()) {
                std::string text(e.text.text);
                // The text is copied because the event is gone when the closure runs. Focus is
                // looked up again then, since work delivered earlier may have moved or cleared it.
                loop_.postInput([text] {
                    if (auto f = inputFocus()) f->insertText(text);
                });
            }
            break;
        case SDL_KEYDOWN: {
            const SDL_Keycode key = e.key.keysym.sym;
            if (key == SDLK_ESCAPE) {
                requestClose();
                break;
            }
            // P is an ordinary letter while an input field has focus, so there only F12 takes the
            // picture. The shot shows the last frame drawn, not changes still waiting for a draw.
            if (key == SDLK_F12 || (key == SDLK_p && !inputFocus())) {
                screenshot();
                break;
            }
            if (!inputFocus()) break;
            TextField::Key k;
            switch (key) {
                case SDLK_BACKSPACE:
                    k = TextField::Key::Backspace;
                    break;
                case SDLK_DELETE:
                    k = TextField::Key::Delete;
                    break;
                case SDLK_LEFT:
                    k = TextField::Key::Left;
                    break;
                case SDLK_RIGHT:
                    k = TextField::Key::Right;
                    break;
                case SDLK_HOME:
                    k = TextField::Key::Home;
                    break;
                case SDLK_END:
                    k = TextField::Key::End;
                    break;
                case SDLK_RETURN:
                case SDLK_KP_ENTER:
                    k = TextField::Key::Enter;
                    break;
                default:
                    // Leaves the function, not just the switch, so that k is never posted without
                    // a value.
                    return;
            }
            loop_.postInput([k] {
                if (auto f = inputFocus()) f->keyDown(k);
            });
            break;
        }
        default:
            break;
    }
}

// Uses the real window size rather than scale_, because the size was rounded to whole pixels. With
// a display 320 wide in a window of 640, pixel 1 maps to 1.5 * 0.5 = 0.75. Without a window the
// scale stands in.
Point DesktopBackend::windowToStage(int x, int y) const {
    int ww = 0, wh = 0;
    if (window_) SDL_GetWindowSize(window_.get(), &ww, &wh);
    const double dw = stage_->displayWidth(), dh = stage_->displayHeight();
    const double sx = ww > 0 ? dw / ww : 1 / scale_, sy = wh > 0 ? dh / wh : 1 / scale_;
    return stage_->displayToStage({(x + 0.5) * sx, (y + 0.5) * sy});
}

// --- frames and screenshots

void DesktopBackend::draw() {
    // Cleared before rendering, so a request raised while the stage is being rendered survives for
    // the next turn.
    drawPending_ = false;
    if (!window_) return;
    renderer_.render(*stage_, frame_);
    if (present() && SDL_UpdateWindowSurface(window_.get()) != 0)
        logSdl("SDL_UpdateWindowSurface()");
}

// Only fills the surface; the caller must follow with SDL_UpdateWindowSurface() to show it. The
// surface is fetched on each call because SDL invalidates it when the window is resized.
bool DesktopBackend::present() {
    SDL_Surface* target = SDL_GetWindowSurface(window_.get());
    if (!target) {
        logSdl("SDL_GetWindowSurface()");
        return false;
    }
    if (SDL_FillRect(target, nullptr, SDL_MapRGB(target->format, 0, 0, 0)) != 0) {
        logSdl("SDL_FillRect()");
        return false;
    }
    // With no frame yet the window is simply black, which counts as success.
    if (frame_.width <= 0 || frame_.height <= 0) return true;
    // A view of the frame's pixels, not a copy; alpha-blended over the black as a texture of
    // this format would be.
    std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> source(
        SDL_CreateRGBSurfaceWithFormatFrom(frame_.rgba.data(), frame_.width, frame_.height, 32,
                                           frame_.width * 4, SDL_PIXELFORMAT_RGBA32),
        &SDL_FreeSurface);
    if (!source) {
        logSdl("SDL_CreateRGBSurfaceWithFormatFrom()");
        return false;
    }
    int result = 0;
    if (target->w == frame_.width && target->h == frame_.height) {
        result = SDL_BlitSurface(source.get(), nullptr, target, nullptr);
    } else if (scale_ == std::floor(scale_)) {
        // Whole-number scales keep pixels sharp.
        result = SDL_BlitScaled(source.get(), nullptr, target, nullptr);
    } else {
        // A fractional one would look ragged without filtering, which needs both in one format.
        std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> converted(
            SDL_ConvertSurface(source.get(), target->format, 0), &SDL_FreeSurface);
        result = converted ? SDL_SoftStretchLinear(converted.get(), nullptr, target, nullptr) : -1;
    }
    if (result != 0) {
        logSdl("blit to the window");
        return false;
    }
    return true;
}

render::PixelBuffer DesktopBackend::readWindow() {
    // Draws frame_ again first, so the pixels read are those of the last frame rather than
    // leftovers in the surface.
    if (!window_ || !present()) return {};
    SDL_Surface* shown = SDL_GetWindowSurface(window_.get());
    if (SDL_LockSurface(shown) != 0) {
        logSdl("SDL_LockSurface()");
        return {};
    }
    render::PixelBuffer out(shown->w, shown->h);
    if (SDL_ConvertPixels(shown->w, shown->h, shown->format->format, shown->pixels, shown->pitch,
                          SDL_PIXELFORMAT_RGBA32, out.rgba.data(), shown->w * 4) != 0) {
        logSdl("SDL_ConvertPixels()");
        // An empty buffer signals failure, but the code goes on so that the surface is unlocked
        // and updated on this path too.
        out = {};
    }
    SDL_UnlockSurface(shown);
    if (SDL_UpdateWindowSurface(window_.get()) != 0) logSdl("SDL_UpdateWindowSurface()");
    return out;
}

std::filesystem::path DesktopBackend::screenshot() {
    std::error_code ec;
    std::filesystem::create_directories(options_.screenshotDir, ec);
    if (ec) {
        logLine(LogLevel::Error,
                "screenshot() @ " + options_.screenshotDir.string() + ": " + ec.message());
        return {};
    }
    // Numbers run from 1 to 9999, which keeps the name at four digits. Gaps are filled: with 0001
    // and 0003 present, the next shot is 0002.
    for (int n = 1; n < kMaxScreenshots; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "screenshot-%04d.png", n);
        const std::filesystem::path p = options_.screenshotDir / name;
        // The error_code form does not throw. If the check itself fails it answers false, and the
        // write is tried anyway.
        if (std::filesystem::exists(p, ec)) continue;
        // Writes frame_ at its own size, without the window's scaling; readWindow() gives the
        // scaled picture.
        if (!render::writePng(p, frame_)) return {};
        logLine(LogLevel::Info, "screenshot: " + p.string());
        lastShot_ = p;
        return p;
    }
    logLine(LogLevel::Error, "screenshot() @ " + options_.screenshotDir.string() + ": folder full");
    return {};
}

}  // namespace rt::sdl
