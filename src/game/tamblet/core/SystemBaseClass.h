#pragma once
// Base of the lifecycle handler, the API requester and the device and marketing services: the
// application object (taken when the service is built, dropped by exit) and store helpers.

#include <string>
#include <string_view>

#include "game/tamblet/core/BaseClass.h"
#include "runtime/core/Value.h"

namespace zemdo {

class Main;

class SystemBaseClass : public BaseClass {
public:
    explicit SystemBaseClass(std::string name, bool enableDebugLog = false,
                             IFLogger* logger = nullptr);

    void exit() override;
    void onActivate() override;
    void onDeactivate() override;

    Main* application() const { return main; }

protected:
    // The stored value, or the default when the key holds undefined or null (or there is no
    // application object or store).
    rt::Value getFromDB(std::string_view key, const rt::Value& defaultValue) const;
    void setForDB(std::string_view key, rt::Value value, bool flush = false);
    void flushDB();

    // Not owned: the application object lives for the whole run.
    Main* main = nullptr;
    bool isSupportedPlatform = true;
};

}  // namespace zemdo
