#include "runtime/core/Log.h"

#include <cstdio>
#include <string>

namespace rt {
namespace {
LogSink& logSink() {
    static LogSink sink;
    return sink;
}
TraceSink& traceSink() {
    static TraceSink sink;
    return sink;
}
}  // namespace

void setLogSink(LogSink sink) {
    logSink() = std::move(sink);
}

void logLine(LogLevel level, std::string_view text) {
    if (logSink()) logSink()(level, text);
}

LogSink stderrLogSink() {
    return [](LogLevel, std::string_view text) {
        std::string line(text);
        line += '\n';
        std::fwrite(line.data(), 1, line.size(), stderr);
    };
}

void setTraceSink(TraceSink sink) {
    traceSink() = std::move(sink);
}
bool traceEnabled() {
    return static_cast<bool>(traceSink());
}
void trace(std::string_view line) {
    if (traceSink()) traceSink()(line);
}

}  // namespace rt
