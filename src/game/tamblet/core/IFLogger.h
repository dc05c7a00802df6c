#pragma once
// A log sink the services can hand their lines to, beside the debug output.

#include <string>

namespace zemdo {

class IFLogger {
public:
    virtual ~IFLogger() = default;
    virtual void log(const std::string& level, const std::string& text,
                     const std::string& name = {}) = 0;
    virtual void debug(const std::string& text, const std::string& name = {}) = 0;
    virtual void info(const std::string& text, const std::string& name = {}) = 0;
    virtual void warning(const std::string& text, const std::string& name = {}) = 0;
    virtual void error(const std::string& text, const std::string& name = {}) = 0;
};

}  // namespace zemdo
