#pragma once
// The play-script format of the headless backend: one command a line, '#' starts a comment.
//
//   tap <target>                 press, then release on the same spot the next turn
//   click <target>               press and release on the same spot within one turn, as a
//                                fast mouse click does (the runtime delivers the release the
//                                turn after the press)
//   press|move|release <target>  primary touch
//   drag <from> <to> [N]         press at from, N moves (default 6, one a tick), release at to
//   leave                        the pointer leaves the stage
//   wait <N>                     N ticks
//   wait-until visible <path> [N]   until the object exists and is visible (at most N ticks)
//   wait-until trace "<text>" [N]   until a trace line containing text has been written
//   suspend | resume             the platform's deactivate / activate
//   snapshot <name>              a PNG of the stage (when snapshots are on)
//   exit [code]                  the platform's exiting (as a window's close), then the run ends
//                                with the code once that turn's delivery has run
//
// Native services (phone profiles, whose services are scriptable fakes):
//   plugin-status <id> <code> [level]   the plug-in's newest open context raises a status event
//   webview-complete [title]             the newest web view with a load finishes its last page
//   webview-fail [message]               ... reports a failed load instead
//   share-close [completed|cancelled|failed]   the share sheet reports that result, then closes
//   tracking-answer <authorized|denied|restricted|not_determined>   answers the tracking prompt
//   tracking-id <id> | tracking-id-error <message>   answers the advertising id request
// Each raises its event for the next turn and runs that turn.
//
// Settings of the run come first, before any command (applied before start-up; --set on the
// command line still wins); a relative file named by a seed_ key is taken from the script's
// folder:
//
//   set <key>=<value>            e.g. set seed_store=stage12.seed, set test_mode=2,
//                                     set device_profile=iphone-notch
//
// A target is a point "x,y" in stage coordinates or a path of names from the stage, separated
// by '/' ("_titleMC/_startBtn"); a path taps the centre of the object's bounds.

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace rt::headless {

struct Target {
    bool isPoint = false;
    double x = 0, y = 0;
    std::string path;
};

enum class Op {
    Tap,
    Click,
    Press,
    Move,
    Release,
    Drag,
    Leave,
    Wait,
    WaitVisible,
    WaitTrace,
    Suspend,
    Resume,
    Snapshot,
    Exit,
    // native services
    PluginStatus,
    WebViewComplete,
    WebViewFail,
    ShareClose,
    TrackingAnswer,
    TrackingId,
    TrackingIdError
};

struct Command {
    Op op = Op::Wait;
    int line = 0;
    Target target;     // tap, click, press, move, release, drag (from), wait-until visible
    Target target2;    // drag (to)
    int count = 0;     // wait ticks, drag steps, wait-until bound, exit code
    std::string text;  // wait-until trace, snapshot name
    std::vector<std::string> args;  // native-service commands: their words after the name
};

struct ScriptError {
    std::string file;
    int line = 0;
    std::string message;
    std::string describe() const;
};

struct PlayScript {
    std::string file;
    std::vector<Command> commands;
    // "key=value" lines of the head, in script order, seed_ files resolved.
    std::vector<std::string> settings;

    // Parses the whole script; the first error names its line.
    static std::variant<PlayScript, ScriptError> parse(const std::string& text,
                                                       const std::string& file);
};

const char* opName(Op op);

}  // namespace rt::headless
