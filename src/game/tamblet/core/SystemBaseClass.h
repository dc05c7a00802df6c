#pragma once
// Base of the lifecycle handler, the API requester and the device and marketing services: the
// link to the store (taken when the service is built, dropped by exit) and store helpers.

#include <functional>
#include <string>
#include <string_view>

#include "game/tamblet/core/BaseClass.h"
#include "runtime/core/Value.h"

namespace zemdo {

class SystemBaseClass : public BaseClass {
public:
    // The store as the services reach it: its live values (null while there is none) and the
    // write of what changed. The application links it at start-up and empties it when it goes.
    struct StoreLink {
        std::function<rt::Map*()> data;
        std::function<void()> flush;
    };
    static void linkStore(StoreLink link);

    explicit SystemBaseClass(std::string name, bool enableDebugLog = false,
                             IFLogger* logger = nullptr);

    void exit() override;
    void onActivate() override;
    void onDeactivate() override;

    // Whether the service holds a store link: it was built while an application was linked, and
    // it has not exited.
    bool linked() const { return static_cast<bool>(store_.data); }

protected:
    // The stored value, or the default when the key holds undefined or null (or there is no
    // application or store).
    rt::Value getFromDB(std::string_view key, const rt::Value& defaultValue) const;
    void setForDB(std::string_view key, rt::Value value, bool flush = false);
    void flushDB();
    // Takes the store link again: a service built before the application links itself.
    void relink();

    bool isSupportedPlatform = true;

private:
    StoreLink store_;
};

}  // namespace zemdo
