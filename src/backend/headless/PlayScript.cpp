/*
 * Turns play-script text into a list of commands and settings, or into one error with its line.
 * PlayScript::parse cuts the text into lines, words splits each line, and the first word sends it
 * to parseSetting or to parseLine, which hands names it does not know to parseNativeLine. The
 * helpers report bad input by throwing Fail, which parse catches and turns into a ScriptError.
 * Nothing here runs a command; opName gives an op back as text for messages.
 */
#include "backend/headless/PlayScript.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <sstream>

namespace rt::headless {
namespace {

constexpr int kDefaultWaitBound = 1000;
constexpr int kDefaultDragSteps = 6;

// Thrown by the parsing helpers without a line number, which they do not know; parse adds it.
struct Fail {
    std::string message;
};

// Splits a line into words; a double-quoted word may hold spaces and \" or \\ escapes.
std::vector<std::string> words(const std::string& line) {
    std::vector<std::string> out;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        // A '#' starts a comment just where a word would begin, so a#b stays one word.
        if (i >= line.size() || line[i] == '#') break;
        std::string w;
        // Quotes count just at the start of a word. A setting with a space is therefore quoted
        // whole, as "key=a b"; key="a b" would split in two. An empty pair of quotes gives an
        // empty word, which is why later checks test for empty arguments.
        if (line[i] == '"') {
            ++i;
            bool closed = false;
            while (i < line.size()) {
                char c = line[i++];
                // The character after a backslash is taken as it is, so \n gives the letter n. A
                // backslash at the very end of the line is kept, and the missing quote is then
                // reported.
                if (c == '\\' && i < line.size()) {
                    w += line[i++];
                } else if (c == '"') {
                    closed = true;
                    break;
                } else {
                    w += c;
                }
            }
            if (!closed) throw Fail{"unterminated quoted text"};
        } else {
            while (i < line.size() && line[i] != ' ' && line[i] != '\t') w += line[i++];
        }
        out.push_back(std::move(w));
    }
    return out;
}

// A finite number: "nan" and "inf" are no stage coordinates.
bool parseDouble(const std::string& s, double& out) {
    // from_chars stops at the first character it cannot use, so the end pointer must be checked
    // too: "12px" parses as 12 but is refused.
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size() && std::isfinite(out);
}

// Refuses signs, trailing text and numbers too large for an int: "-1", "+5", "3x" and "2147483648"
// all fail.
int parseCount(const std::string& s, const char* what) {
    int v = 0;
    auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    if (r.ec != std::errc() || r.ptr != s.data() + s.size() || v < 0)
        throw Fail{std::string("expected a non-negative whole number for ") + what + ", got \"" +
                   s + "\""};
    return v;
}

Target parseTarget(const std::string& s) {
    Target t;
    // A comma anywhere makes the word a point, so a path cannot contain one. The split is at the
    // first comma: "1,2,3" leaves "2,3" for y and is refused.
    auto comma = s.find(',');
    if (comma != std::string::npos) {
        if (!parseDouble(s.substr(0, comma), t.x) || !parseDouble(s.substr(comma + 1), t.y))
            throw Fail{"bad point \"" + s + "\" (expected x,y)"};
        t.isPoint = true;
        return t;
    }
    // The empty test must come first, since front and back need at least one character. The others
    // refuse paths with an empty name in them.
    if (s.empty() || s.front() == '/' || s.back() == '/' || s.find("//") != std::string::npos)
        throw Fail{"bad path \"" + s + "\""};
    t.path = s;
    return t;
}

// Checks the number of words after the command name. The list must not be empty, or the unsigned
// size minus one would wrap; parse skips lines without words. Callers run this before they index
// into the arguments.
void arity(const std::vector<std::string>& w, std::size_t min, std::size_t max) {
    if (w.size() - 1 < min || w.size() - 1 > max) {
        std::ostringstream m;
        m << w[0] << " takes ";
        if (min == max)
            m << min;
        else
            m << min << " to " << max;
        m << " argument" << (max == 1 ? "" : "s") << ", got " << (w.size() - 1);
        throw Fail{m.str()};
    }
}

// The native-service commands; false when the word names none of them.
bool parseNativeLine(const std::vector<std::string>& w, Command& c) {
    static const std::vector<std::pair<std::string_view, Op>> kOps = {
        {"plugin-status", Op::PluginStatus},       {"webview-complete", Op::WebViewComplete},
        {"webview-fail", Op::WebViewFail},         {"share-close", Op::ShareClose},
        {"tracking-answer", Op::TrackingAnswer},   {"tracking-id", Op::TrackingId},
        {"tracking-id-error", Op::TrackingIdError}};
    auto it =
        std::find_if(kOps.begin(), kOps.end(), [&](const auto& p) { return p.first == w[0]; });
    if (it == kOps.end()) return false;
    c.op = it->second;
    // Copied before the count is checked; if a check below throws, the half-filled command is
    // dropped with it.
    c.args.assign(w.begin() + 1, w.end());
    switch (c.op) {
        case Op::PluginStatus:
            arity(w, 2, 3);
            if (w[1].empty() || w[2].empty()) throw Fail{"plugin-status needs an id and a code"};
            break;
        case Op::WebViewComplete:
        case Op::WebViewFail:
            arity(w, 0, 1);
            break;
        case Op::ShareClose:
            arity(w, 0, 1);
            // The result may be left out, and args is then empty.
            if (w.size() > 1 && w[1] != "completed" && w[1] != "cancelled" && w[1] != "failed")
                throw Fail{"share-close takes completed, cancelled or failed, got \"" + w[1] +
                           "\""};
            break;
        case Op::TrackingAnswer:
            arity(w, 1, 1);
            if (w[1] != "authorized" && w[1] != "denied" && w[1] != "restricted" &&
                w[1] != "not_determined")
                throw Fail{
                    "tracking-answer takes authorized, denied, restricted or "
                    "not_determined, got \"" +
                    w[1] + "\""};
            break;
        case Op::TrackingId:
        case Op::TrackingIdError:
            arity(w, 1, 1);
            break;
        default:
            break;
    }
    return true;
}

Command parseLine(const std::vector<std::string>& w) {
    Command c;
    const std::string& op = w[0];
    if (op == "tap" || op == "click" || op == "press" || op == "move" || op == "release") {
        arity(w, 1, 1);
        // The enclosing test has admitted just these five words, so the last branch can only be
        // release.
        c.op = op == "tap"     ? Op::Tap
               : op == "click" ? Op::Click
               : op == "press" ? Op::Press
               : op == "move"  ? Op::Move
                               : Op::Release;
        c.target = parseTarget(w[1]);
    } else if (op == "drag") {
        arity(w, 2, 3);
        c.op = Op::Drag;
        c.target = parseTarget(w[1]);
        c.target2 = parseTarget(w[2]);
        // The list includes the command name, so a size above 3 means the optional step count was
        // given.
        c.count = w.size() > 3 ? parseCount(w[3], "drag steps") : kDefaultDragSteps;
        if (c.count == 0) throw Fail{"drag needs at least one step"};
    } else if (op == "leave" || op == "suspend" || op == "resume") {
        arity(w, 0, 0);
        c.op = op == "leave" ? Op::Leave : op == "suspend" ? Op::Suspend : Op::Resume;
    } else if (op == "wait") {
        arity(w, 1, 1);
        c.op = Op::Wait;
        c.count = parseCount(w[1], "wait");
    } else if (op == "wait-until") {
        // Tested ahead of arity for a message that shows both forms; arity then catches surplus
        // words.
        if (w.size() < 3) throw Fail{"wait-until needs \"visible <path>\" or \"trace <text>\""};
        arity(w, 2, 3);
        if (w[1] == "visible") {
            c.op = Op::WaitVisible;
            c.target = parseTarget(w[2]);
            // parseTarget accepts points as well, but this wait looks for a named object.
            if (c.target.isPoint) throw Fail{"wait-until visible needs a path"};
        } else if (w[1] == "trace") {
            c.op = Op::WaitTrace;
            c.text = w[2];
        } else {
            throw Fail{"unknown condition \"" + w[1] + "\" (visible or trace)"};
        }
        c.count = w.size() > 3 ? parseCount(w[3], "wait-until bound") : kDefaultWaitBound;
    } else if (op == "snapshot") {
        arity(w, 1, 1);
        c.op = Op::Snapshot;
        c.text = w[1];
        if (c.text.empty()) throw Fail{"snapshot needs a name"};
        // The allowed set leaves out dots and slashes, so a name cannot carry a folder or an
        // extension.
        for (char ch : c.text) {
            bool ok = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') ||
                      (ch >= '0' && ch <= '9') || ch == '-' || ch == '_';
            if (!ok) throw Fail{"snapshot names use letters, digits, - and _ only"};
        }
    } else if (op == "exit") {
        arity(w, 0, 1);
        c.op = Op::Exit;
        c.count = w.size() > 1 ? parseCount(w[1], "exit code") : 0;
        // The default is 0, so a count above 255 came from w[1] and the message can quote it.
        if (c.count > 255) throw Fail{"exit codes run from 0 to 255, got " + w[1]};
    } else if (parseNativeLine(w, c)) {
    } else {
        throw Fail{"unknown command \"" + op + "\""};
    }
    return c;
}

// A head line "set key=value"; a relative file of a seed_ key is taken from the script's folder.
std::string parseSetting(const std::vector<std::string>& w, bool afterCommands,
                         const std::string& file) {
    if (afterCommands) throw Fail{"set comes before the first command"};
    arity(w, 1, 1);
    const auto eq = w[1].find('=');
    // The first '=' splits the pair, so a value may hold more of them or be empty, but the key may
    // not be empty.
    if (eq == std::string::npos || eq == 0) throw Fail{"set needs key=value, got \"" + w[1] + "\""};
    const std::string key = w[1].substr(0, eq), value = w[1].substr(eq + 1);
    // For a script plays/a.txt, seed_store=stage12.seed becomes seed_store=plays/stage12.seed.
    // Absolute paths and empty values pass through unchanged.
    if (key.rfind("seed_", 0) == 0 && !value.empty() && std::filesystem::path(value).is_relative())
        return key + "=" + (std::filesystem::path(file).parent_path() / value).string();
    return w[1];
}

}  // namespace

std::string ScriptError::describe() const {
    std::ostringstream m;
    m << file << ":" << line << ": " << message;
    return m.str();
}

// Stops at the first bad line and returns just the error, without the commands read so far. Blank
// and comment lines are skipped but still counted, so line numbers match the text.
std::variant<PlayScript, ScriptError> PlayScript::parse(const std::string& text,
                                                        const std::string& file) {
    PlayScript script;
    script.file = file;
    std::istringstream in(text);
    std::string line;
    int n = 0;
    while (std::getline(in, line)) {
        ++n;
        // getline leaves the carriage return of a CRLF line, which would otherwise stick to the
        // last word.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        try {
            auto w = words(line);
            if (w.empty()) continue;
            if (w[0] == "set") {
                script.settings.push_back(parseSetting(w, !script.commands.empty(), file));
                continue;
            }
            Command c = parseLine(w);
            c.line = n;
            script.commands.push_back(std::move(c));
        } catch (const Fail& f) {
            return ScriptError{file, n, f.message};
        }
    }
    return script;
}

// Gives the script's own spelling; the two waits include their condition word. The results are
// string literals, so callers need not free or copy them.
const char* opName(Op op) {
    switch (op) {
        case Op::Tap:
            return "tap";
        case Op::Click:
            return "click";
        case Op::Press:
            return "press";
        case Op::Move:
            return "move";
        case Op::Release:
            return "release";
        case Op::Drag:
            return "drag";
        case Op::Leave:
            return "leave";
        case Op::Wait:
            return "wait";
        case Op::WaitVisible:
            return "wait-until visible";
        case Op::WaitTrace:
            return "wait-until trace";
        case Op::Suspend:
            return "suspend";
        case Op::Resume:
            return "resume";
        case Op::Snapshot:
            return "snapshot";
        case Op::Exit:
            return "exit";
        case Op::PluginStatus:
            return "plugin-status";
        case Op::WebViewComplete:
            return "webview-complete";
        case Op::WebViewFail:
            return "webview-fail";
        case Op::ShareClose:
            return "share-close";
        case Op::TrackingAnswer:
            return "tracking-answer";
        case Op::TrackingId:
            return "tracking-id";
        case Op::TrackingIdError:
            return "tracking-id-error";
    }
    // Reached just for a value outside the enum. A new op needs its own case above, or it ends up
    // here.
    return "?";
}

}  // namespace rt::headless
