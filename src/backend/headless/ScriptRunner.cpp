/*
 * Turns script commands into pointer, lifecycle and native-service calls on the driver's host, and
 * steps the driver so that the application can react. The run loop takes the commands in order:
 * pointer commands get their coordinates from point, which finds named objects through resolve,
 * and service commands go through native. A step that returns false ends the run without an error,
 * while a command that cannot act ends it with a filled ScriptError. The place reached in the
 * trace is kept from one command to the next, so the order of trace waits in a script matters.
 */
#include "backend/headless/ScriptRunner.h"

#include <cstdio>
#include <string>
#include <string_view>

#include "runtime/core/Log.h"
#include "runtime/display/Stage.h"
#include "runtime/input/PointerDispatcher.h"
#include "runtime/native/NativeFakes.h"

namespace rt::headless {
namespace {

// A stream's default form of a number (six significant digits), without building a stream
// for each: every tap and press of a play traces its point.
std::string fmt(double v) {
    char buf[32];
    const int n = std::snprintf(buf, sizeof buf, "%.6g", v);
    // A negative n is a formatting error and gives an empty string. 412.5 becomes "412.5" and
    // 1234567 becomes "1.23457e+06"; six digits with sign and exponent stay well within the 32
    // bytes, so n is also the length written.
    return std::string(buf, n > 0 ? static_cast<std::size_t>(n) : 0);
}

}  // namespace

// The driver is kept by reference and must outlive the runner.
ScriptRunner::ScriptRunner(HeadlessDriver& driver, SnapshotFn snapshot)
    : driver_(driver), snapshot_(std::move(snapshot)) {}

std::shared_ptr<DisplayObject> ScriptRunner::resolve(const std::string& path,
                                                     std::string& why) const {
    // Called for every wait and tap of a play, most of them once a tick: the walk takes the
    // names in place and builds no strings unless it fails.
    const auto& stage = driver_.host().stage();
    const std::string_view p(path);
    std::size_t slash = p.find('/');
    // Without a slash, find gives npos and substr takes the whole path as the first name.
    const std::string_view first = p.substr(0, slash);
    // Paths start at the stage, or below the application's root (the stage's first child).
    std::shared_ptr<DisplayObject> at = stage->getChildByName(first);
    // A direct child of the stage wins over a child of the root with the same name. The count is
    // tested first because front() on an empty list is undefined.
    if (!at && stage->numChildren() > 0) {
        const auto& root = stage->children().front();
        if (root->isContainer()) at = static_cast<const Container&>(*root).getChildByName(first);
    }
    // Offset of the name that was looked up last; 0 means the first one. For "a/b/c" it goes 0, 2,
    // 4 while slash goes 1, 3, npos.
    std::size_t start = 0;
    for (;;) {
        // The miss is reported here for every level. With "menu/play" and no play, start is 5, so
        // the message names "play" and, from the text before the slash, its parent "menu".
        if (!at) {
            const std::string_view part =
                p.substr(start, slash == std::string_view::npos ? slash : slash - start);
            why = "no child \"" + std::string(part) + "\" in " +
                  (start == 0 ? std::string("the stage")
                              : "\"" + std::string(p.substr(0, start - 1)) + "\"");
            return nullptr;
        }
        if (slash == std::string_view::npos) return at;
        start = slash + 1;
        slash = p.find('/', start);
        const std::string_view part =
            p.substr(start, slash == std::string_view::npos ? slash : slash - start);
        // An object that is no container counts as lacking the child, so the next turn reports it
        // as a miss. The cast is valid only after isContainer().
        at = at->isContainer() ? static_cast<const Container&>(*at).getChildByName(part) : nullptr;
    }
}

// Climbs the parents and stops at the first hidden one. Only the visible flags count: an object
// that is transparent or outside the view still passes.
bool ScriptRunner::shownOnStage(const DisplayObject& obj) {
    for (const DisplayObject* o = &obj;; o = o->parent()) {
        if (!o->visible()) return false;
        // The topmost ancestor decides whether the tree is attached: a detached tree has visible
        // objects but no stage.
        if (!o->parent()) return o->stage() != nullptr;
    }
}

// Gives the coordinates a pointer command acts on: a literal point as it stands, or the centre of
// the named object's bounds. The object is looked up at the moment of the call, with no waiting,
// and may be hidden; a script that needs it shown waits for that first.
bool ScriptRunner::point(const Command& c, const Target& t, double& x, double& y,
                         ScriptError& err) const {
    if (t.isPoint) {
        x = t.x;
        y = t.y;
        return true;
    }
    std::string why;
    auto obj = resolve(t.path, why);
    if (!obj) {
        err.line = c.line;
        err.message = std::string(opName(c.op)) + ": \"" + t.path + "\": " + why;
        return false;
    }
    Rect b = obj->getBounds(nullptr);
    // Bounds from x 100 with a width of 50 give 125.
    x = b.x + b.width / 2;
    y = b.y + b.height / 2;
    return true;
}

bool ScriptRunner::step() {
    return driver_.step();
}

// Acts on the host's fakes but does not step; run does that after a success. The caller has
// already put the file and line into err, so only the message is set here.
bool ScriptRunner::native(const Command& c, ScriptError& err) {
    auto fail = [&](const std::string& why) {
        err.message = std::string(opName(c.op)) + ": " + why;
        return false;
    };
    NativeFakes* fakes = driver_.host().nativeFakes();
    if (!fakes) return fail("the desktop profile has no scriptable native services");
    // A missing argument reads as an empty string.
    auto arg = [&](std::size_t i) { return i < c.args.size() ? c.args[i] : std::string(); };
    std::string line = std::string("script ") + opName(c.op);
    for (const auto& a : c.args) line += " " + a;

    switch (c.op) {
        case Op::PluginStatus: {
            std::string why;
            if (!fakes->raiseStatus(arg(0), arg(1), arg(2), why)) return fail(why);
            break;
        }
        case Op::WebViewComplete:
        case Op::WebViewFail: {
            auto view = fakes->loadingView();
            if (!view) return fail("no web view has been asked to load a page");
            // Both commands act on the view that is loading now; a failure without an argument
            // gets a stock message.
            if (c.op == Op::WebViewComplete)
                view->finishLoad(arg(0));
            else
                view->failLoad(c.args.empty() ? std::string("load failed") : arg(0));
            break;
        }
        case Op::ShareClose: {
            if (!fakes->share->sheetUp()) return fail("no share sheet is up");
            // An outcome is raised before the closing event, so listeners hear how the sheet ended
            // and then that it is gone. Without an argument only Closed is raised. A word other
            // than "completed" or "cancelled" counts as a failure.
            if (!c.args.empty()) {
                ShareEvent e;
                e.type = arg(0) == "completed"   ? ShareEventType::Completed
                         : arg(0) == "cancelled" ? ShareEventType::Cancelled
                                                 : ShareEventType::Failed;
                if (e.type == ShareEventType::Failed) e.error = "failed by the script";
                fakes->share->raise(std::move(e));
            }
            fakes->share->raise(ShareEvent{ShareEventType::Closed, {}, {}});
            break;
        }
        case Op::TrackingAnswer: {
            if (fakes->tracking->pendingAuthorizations() <= 0)
                return fail("no tracking prompt is waiting for an answer");
            const std::string& a = c.args[0];
            // A word that matches none of the three names is answered as NotDetermined.
            fakes->tracking->answerAuthorization(a == "authorized" ? TrackingStatus::Authorized
                                                 : a == "denied"   ? TrackingStatus::Denied
                                                 : a == "restricted"
                                                     ? TrackingStatus::Restricted
                                                     : TrackingStatus::NotDetermined);
            break;
        }
        case Op::TrackingId:
        case Op::TrackingIdError:
            if (fakes->tracking->pendingAdvertisingIds() <= 0)
                return fail("no advertising id request is waiting for an answer");
            if (c.op == Op::TrackingId)
                fakes->tracking->answerAdvertisingId(arg(0));
            else
                fakes->tracking->failAdvertisingId(arg(0));
            break;
        default:
            return fail("not a native-service command");
    }
    // Written only after the service took the command, so a refused one leaves no script line in
    // the trace.
    trace(line);
    return true;
}

std::optional<ScriptError> ScriptRunner::run(const PlayScript& script) {
    auto& pointer = driver_.host().pointer();
    auto& lifecycle = driver_.host().lifecycle();
    for (const Command& c : script.commands) {
        // File and line are filled in up front; the branches that fail add the message.
        ScriptError err{script.file, c.line, {}};
        double x = 0, y = 0;
        switch (c.op) {
            case Op::Tap:
            case Op::Click:
            case Op::Press:
            case Op::Move:
            case Op::Release:
                if (!point(c, c.target, x, y, err)) return err;
                trace(std::string("script ") + opName(c.op) + " " + fmt(x) + "," + fmt(y));
                if (c.op == Op::Tap || c.op == Op::Click || c.op == Op::Press) pointer.press(x, y);
                if (c.op == Op::Move) pointer.move(x, y);
                // A tap holds the press for one step before the release, two steps in all. A click
                // presses and releases within the same step. Both release at the point found
                // before the press, even if the object has moved since.
                if (c.op == Op::Tap) {
                    if (!step()) return std::nullopt;
                }
                if (c.op == Op::Tap || c.op == Op::Click || c.op == Op::Release)
                    pointer.release(x, y);
                if (!step()) return std::nullopt;
                break;
            case Op::Drag: {
                double x2 = 0, y2 = 0;
                // Both ends are found before the press, so a bad second path leaves no pointer
                // held down.
                if (!point(c, c.target, x, y, err) || !point(c, c.target2, x2, y2, err)) return err;
                trace("script drag " + fmt(x) + "," + fmt(y) + " to " + fmt(x2) + "," + fmt(y2));
                pointer.press(x, y);
                if (!step()) return std::nullopt;
                for (int i = 1; i <= c.count; ++i) {
                    // With a count of 4, a drag from x 0 to 100 moves to 25, 50, 75 and 100. Press
                    // and release add a step each, six in all. A count of 0 skips the loop, and
                    // with it the division.
                    double f = static_cast<double>(i) / c.count;
                    pointer.move(x + (x2 - x) * f, y + (y2 - y) * f);
                    if (!step()) return std::nullopt;
                }
                pointer.release(x2, y2);
                if (!step()) return std::nullopt;
                break;
            }
            case Op::Leave:
                trace("script leave");
                pointer.leave();
                if (!step()) return std::nullopt;
                break;
            case Op::Wait:
                for (int i = 0; i < c.count; ++i)
                    if (!step()) return std::nullopt;
                break;
            case Op::WaitVisible: {
                // The condition is tested before each step and once more after the last: a count
                // of 3 means up to four tests and three steps, and a count of 0 tests once without
                // stepping.
                for (int i = 0;; ++i) {
                    std::string why;
                    auto obj = resolve(c.target.path, why);
                    if (obj && shownOnStage(*obj)) break;
                    if (i >= c.count) {
                        // The reason from resolve is added only when the path named nothing; an
                        // object that was found but hidden has none.
                        err.message = "wait-until visible \"" + c.target.path +
                                      "\": not shown after " + std::to_string(c.count) + " ticks" +
                                      (obj ? "" : " (" + why + ")");
                        return err;
                    }
                    if (!step()) return std::nullopt;
                }
                break;
            }
            case Op::WaitTrace: {
                for (int i = 0;; ++i) {
                    const auto& lines = driver_.traceLines();
                    bool found = false;
                    // The cursor moves past each line it reads, the matching one included, and is
                    // never set back. Two waits for the same text therefore need two lines, and a
                    // line that an earlier wait skipped cannot satisfy a later one.
                    for (; traceCursor_ < lines.size(); ++traceCursor_) {
                        if (lines[traceCursor_].find(c.text) != std::string::npos) {
                            found = true;
                            ++traceCursor_;
                            break;
                        }
                    }
                    if (found) break;
                    if (i >= c.count) {
                        err.message = "wait-until trace \"" + c.text + "\": not seen after " +
                                      std::to_string(c.count) + " ticks";
                        return err;
                    }
                    if (!step()) return std::nullopt;
                }
                break;
            }
            case Op::Suspend:
                // The event is only posted here; the step that follows gives the loop its turn to
                // deliver it.
                lifecycle.postDeactivate();
                if (!step()) return std::nullopt;
                break;
            case Op::Resume:
                lifecycle.postActivate();
                if (!step()) return std::nullopt;
                break;
            case Op::Snapshot:
                trace("script snapshot " + c.text);
                // No step is taken, so the picture shows the state the last command left. The
                // trace line is written even when snapshots are off.
                if (snapshot_) snapshot_(c.text);
                break;
            case Op::Exit:
                trace("script exit " + std::to_string(c.count));
                // The application hears that it ends, as on a window's close, before the loop
                // stops with the script's code.
                lifecycle.postExiting();
                (void)step();
                driver_.host().loop().requestExit(c.count);
                // Later commands are dropped. The exit code travels through the loop, so the
                // runner itself reports no error.
                return std::nullopt;
            case Op::PluginStatus:
            case Op::WebViewComplete:
            case Op::WebViewFail:
            case Op::ShareClose:
            case Op::TrackingAnswer:
            case Op::TrackingId:
            case Op::TrackingIdError:
                if (!native(c, err)) return err;
                if (!step()) return std::nullopt;
                break;
        }
    }
    return std::nullopt;
}

}  // namespace rt::headless
