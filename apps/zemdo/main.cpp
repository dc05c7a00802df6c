// zemdo: the game in a window where a display exists, headless otherwise.
//
// Sections: options · headless run · main

#include <charconv>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "AppRun.h"

namespace {

// The 240 repeats kDefaultHeadlessTicks in AppRun.cpp, so the two have to be changed together.
const char* kUsage =
    "usage: zemdo [options]\n"
    "  --headless            run without a window (the default when no display exists)\n"
    "  --window              insist on a window\n"
    "  --ticks N             stop after N ticks (headless default: 240 without a script;\n"
    "                        a window runs until closed without it)\n"
    "  --script FILE         play a script (headless; implies --headless)\n"
    "  --trace FILE|-        write the run's trace to FILE or stdout (window too)\n"
    "  --log                 the game's log lines on stderr\n"
    "  --data-dir DIR        the private storage folder\n"
    "  --settings FILE       a settings file (key = value lines)\n"
    "  --set KEY=VALUE       one setting (overrides the file and the environment)\n"
    "  --profile NAME        device profile (desktop, iphone-notch, iphone-dynamic-island,\n"
    "                        ipad, android)\n"
    "  --snapshot-dir DIR    where snapshots go (PNG)\n"
    "  --snapshot-at T,T...  write a snapshot after these ticks (headless; implies --headless)\n"
    "seeded starts: --set seed_store=FILE (key = value lines set in the store),\n"
    "  --set seed_db=FILE (a database copied over the store's), --set test_mode=N\n";

// Accepts only a string that is a whole non-negative number: "12a" leaves characters over, "-5"
// parses but fails the range test, and "", "+5" and values too large for long long are errors of
// from_chars. `out` may have been changed even when the result is false.
bool parseCount(const std::string& s, long long& out) {
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size() && out >= 0;
}

// Parses the command line; returns an error text, or empty.
std::string parseOptions(int argc, char** argv, zemdo::app::Options& o) {
    std::vector<std::string> args(argv + 1, argv + argc);
    // Takes the next argument and moves the caller's index onto it, so the loop does not read the
    // value as an option. It fails only at the end of the list; a following argument is taken even
    // if it looks like an option, so --script --log names a script "--log".
    auto value = [&](std::size_t& i, const std::string& flag, std::string& out) -> bool {
        if (i + 1 >= args.size()) return false;
        out = args[++i];
        (void)flag;
        return true;
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        std::string v;
        if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--headless") {
            o.headless = true;
        } else if (a == "--window") {
            o.window = true;
        } else if (a == "--log") {
            o.log = true;
        } else if (a == "--ticks" || a == "--script" || a == "--trace" || a == "--data-dir" ||
                   a == "--settings" || a == "--set" || a == "--profile" || a == "--snapshot-dir" ||
                   a == "--snapshot-at") {
            // Each option in this branch takes a value, so one test serves all of them, and the
            // last else below can only be --snapshot-at.
            if (!value(i, a, v)) return a + " needs a value";
            if (a == "--ticks") {
                long long n = 0;
                if (!parseCount(v, n)) return "--ticks needs a whole number, got \"" + v + "\"";
                o.ticks = n;
            } else if (a == "--script") {
                o.script = v;
            } else if (a == "--trace") {
                o.trace = v;
            } else if (a == "--data-dir") {
                // --data-dir, --profile and --set append to the same list, which keeps their order
                // on the command line.
                o.overrides.push_back("data_dir=" + v);
            } else if (a == "--settings") {
                o.settingsFile = v;
            } else if (a == "--set") {
                // Passed on as typed; this parser does not check that it has the form KEY=VALUE.
                o.overrides.push_back(v);
            } else if (a == "--profile") {
                o.overrides.push_back("device_profile=" + v);
            } else if (a == "--snapshot-dir") {
                o.snapshotDir = v;
            } else {
                // Split at commas into a set, so "5,10,5" gives the ticks 5 and 10. "5,,10" is
                // refused for its empty part, while "5," passes, because getline yields no part
                // after the last comma.
                std::stringstream ss(v);
                std::string part;
                while (std::getline(ss, part, ',')) {
                    long long n = 0;
                    if (!parseCount(part, n))
                        return "--snapshot-at needs tick numbers, got \"" + part + "\"";
                    o.snapshotAt.insert(static_cast<std::uint64_t>(n));
                }
            }
        } else {
            return "unknown option \"" + a + "\"";
        }
    }
    // The conflicts are checked after the loop, so the order of the options does not matter.
    if (o.headless && o.window) return "--headless and --window exclude each other";
    if (o.window && o.script)
        return "--script plays headless only (its waits count headless turns); drop --window";
    if (o.window && !o.snapshotAt.empty())
        return "--snapshot-at is headless only; in a window F12 writes a screenshot";
    return {};
}

}  // namespace

int main(int argc, char** argv) {
    zemdo::app::Options o;
    // Parse errors are handled before --help, so a faulty command line prints the usage on stderr
    // and returns 2 even when it also asks for help. Help alone goes to stdout and returns 0.
    if (std::string err = parseOptions(argc, argv, o); !err.empty()) {
        std::fprintf(stderr, "zemdo: %s\n%s", err.c_str(), kUsage);
        return 2;
    }
    if (o.help) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    return zemdo::app::run(o);
}
