/*
 * Builds tagged log lines and passes them to the runtime's log. The line builders are separate
 * from the writers, so the text can be had without logging it.
 */
#include "game/tamblet/core/Log.h"

#include "runtime/core/Log.h"

namespace zemdo {

namespace {
std::string line(std::string_view className, std::string_view mark, std::string_view text) {
    std::string s;
    // The 3 covers "[" and "] ", making the size exact: "[Foo] <ERROR> bad" is 3 + 8 + 3 + 3 = 17.
    s.reserve(className.size() + mark.size() + text.size() + 3);
    s += '[';
    s += className;
    s += "] ";
    s += mark;
    s += text;
    return s;
}
}  // namespace

std::string Log::infoLine(std::string_view className, std::string_view text) {
    return line(className, "", text);
}
std::string Log::warningLine(std::string_view className, std::string_view text) {
    // The mark brings its own trailing space, as line() adds none between mark and text.
    return line(className, "<WARNING> ", text);
}
std::string Log::errorLine(std::string_view className, std::string_view text) {
    return line(className, "<ERROR> ", text);
}

void Log::logInfo(std::string_view className, std::string_view text) {
    rt::logLine(rt::LogLevel::Info, infoLine(className, text));
}
void Log::logWarning(std::string_view className, std::string_view text) {
    rt::logLine(rt::LogLevel::Warning, warningLine(className, text));
}
void Log::logError(std::string_view className, std::string_view text) {
    rt::logLine(rt::LogLevel::Error, errorLine(className, text));
}

}  // namespace zemdo
