#pragma once
// The framework's log writer: "[" source "] " text, with "<WARNING> " or "<ERROR> " after the
// source for warnings and errors. Lines go to the runtime's log sink (debug output only).
// Also the log-record form (level, time, message, name), which nothing builds yet.

#include <optional>
#include <string>
#include <string_view>

namespace zemdo {

class Log {
public:
    static constexpr std::string_view LEVEL_DEBUG = "loglevel:debug";
    static constexpr std::string_view LEVEL_INFO = "loglevel:info";
    static constexpr std::string_view LEVEL_WARNING = "loglevel:warning";
    static constexpr std::string_view LEVEL_ERROR = "loglevel:error";

    // A record: time in milliseconds since the Unix epoch.
    Log(std::string level, double time, std::string message, std::optional<std::string> name = {})
        : level_(std::move(level)),
          time_(time),
          message_(std::move(message)),
          name_(std::move(name)) {}
    const std::string& level() const { return level_; }
    double time() const { return time_; }
    const std::string& message() const { return message_; }
    const std::optional<std::string>& name() const { return name_; }

    // The three line forms, as written.
    static std::string infoLine(std::string_view className, std::string_view text);
    static std::string warningLine(std::string_view className, std::string_view text);
    static std::string errorLine(std::string_view className, std::string_view text);

    static void logInfo(std::string_view className, std::string_view text);
    static void logWarning(std::string_view className, std::string_view text);
    static void logError(std::string_view className, std::string_view text);

private:
    std::string level_;
    double time_;
    std::string message_;
    std::optional<std::string> name_;
};

}  // namespace zemdo
