#pragma once
// Stand-in for the six device and marketing services of the lifecycle handler (opt-in,
// attribution, analytics, share, push, local notifications) until they land: each answers the
// calls the lifecycle makes and does nothing else. The opt-in chain completes when called.

#include <functional>
#include <string>

#include "game/tamblet/core/SystemBaseClass.h"

namespace zemdo {

class StandinService : public SystemBaseClass {
public:
    using IdCallback = std::function<void(const std::string& idfa)>;

    explicit StandinService(std::string serviceName, IdCallback idfaCompletionCallback = {})
        : SystemBaseClass(std::move(serviceName)), idCallback(std::move(idfaCompletionCallback)) {}

    void registerAppForAdNetworkAttribution() {}
    void setIDFA(const std::string& id) { idfa = id; }
    void initialize() {}
    void checkAuthStatusUpdate() {}
    void cancelReservedNotifications() {}
    void dispose() { exit(); }
    void call() {
        ++calls;
        optInCompleted = true;
    }

    bool optInCompleted = false;
    int calls = 0;
    std::string idfa;

private:
    IdCallback idCallback;
};

}  // namespace zemdo
