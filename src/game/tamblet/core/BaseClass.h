#pragma once
// Root of the framework's services: a log source name, an active flag, a debug-log switch and
// an optional log sink. Debug lines look like info lines and appear only with the switch on.

#include <string>
#include <string_view>

#include "game/tamblet/core/IFLogger.h"

namespace zemdo {

class BaseClass {
public:
    explicit BaseClass(std::string name, bool enableDebugLog = false, IFLogger* logger = nullptr);
    virtual ~BaseClass() = default;
    BaseClass(const BaseClass&) = delete;
    BaseClass& operator=(const BaseClass&) = delete;

    virtual void exit();
    virtual void onActivate();
    virtual void onDeactivate();

    // The sink is not owned; it must outlive the service.
    void setLogger(IFLogger* logger) { logger_ = logger; }
    void setDebugLogEnabled() { isEnabledDebugLog = true; }
    void setDebugLogDisabled() { isEnabledDebugLog = false; }

    const std::string& logName() const { return name; }
    bool active() const { return isActive; }

protected:
    void logDebug(std::string_view text) const;
    void logInfo(std::string_view text) const;
    void logWarning(std::string_view text) const;
    void logError(std::string_view text) const;

    std::string name;
    bool isActive = true;
    bool isEnabledDebugLog = false;
    IFLogger* logger_ = nullptr;
};

}  // namespace zemdo
