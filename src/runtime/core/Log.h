#pragma once
// Log and trace sinks of the runtime. Both are process-wide: one thread, one run.

#include <functional>
#include <string>
#include <string_view>

namespace rt {

enum class LogLevel { Debug, Info, Warning, Error };

using LogSink = std::function<void(LogLevel, std::string_view)>;

// Replaces the sink; an empty sink drops every line (the default).
void setLogSink(LogSink sink);
// Hands the sink one line: outside bytes inside it (reply text, URLs, decoder errors) cannot
// split or forge lines, since the text goes through escapeLine first.
void logLine(LogLevel level, std::string_view text);
// The text as one clean line of UTF-8: LF, CR and tab become \n, \r and \t, other control
// characters (C0, DEL) and bytes that are not well-formed UTF-8 become \xHH; the rest, and
// so every well-formed line, stays as it is.
std::string escapeLine(std::string_view text);
// A sink that writes each line to stderr.
LogSink stderrLogSink();

// The trace is the stable record of a run (scene changes, sounds, HTTP requests, store writes).
// The headless backend installs a sink that prefixes the tick number.
using TraceSink = std::function<void(std::string_view)>;
void setTraceSink(TraceSink sink);
bool traceEnabled();
// Escaped as log lines are.
void trace(std::string_view line);

}  // namespace rt
