#pragma once
// The service base for a dialog that must itself be a clip: the same switches and log lines as
// BaseClass, logged under the clip's own instance name.

#include <string>
#include <string_view>

#include "game/tamblet/core/IFLogger.h"
#include "runtime/display/Clip.h"

namespace zemdo {

class BaseClassClip : public rt::Clip {
public:
    explicit BaseClassClip(const std::string& name, bool enableDebugLog = false,
                           IFLogger* logger = nullptr);

    virtual void exit();
    virtual void onActivate();
    virtual void onDeactivate();

    void setLogger(IFLogger* logger) { logger_ = logger; }
    void setDebugLogEnabled() { isEnabledDebugLog = true; }
    void setDebugLogDisabled() { isEnabledDebugLog = false; }
    bool active() const { return isActive; }

protected:
    void logDebug(std::string_view text) const;
    void logInfo(std::string_view text) const;
    void logWarning(std::string_view text) const;
    void logError(std::string_view text) const;

    bool isActive = true;
    bool isEnabledDebugLog = false;
    IFLogger* logger_ = nullptr;
};

}  // namespace zemdo
