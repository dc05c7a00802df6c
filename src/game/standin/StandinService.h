#pragma once
// Stand-in for the six device and marketing services of the lifecycle handler (opt-in,
// attribution, analytics, share, push, local notifications) until they land: each answers the
// calls the lifecycle makes and does nothing else. The opt-in chain completes when called and
// hands its advertising id to the id callback 1 s later: "Dummy_IDFA" on the desktop build,
// the empty text (the answer after an id error) elsewhere. Analytics events are only kept.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/tamblet/core/SystemBaseClass.h"
#include "runtime/core/Timer.h"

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
    void call();
    void sendEvent(const std::string& eventName) { events.push_back(eventName); }

    bool optInCompleted = false;
    int calls = 0;
    std::string idfa;
    std::vector<std::string> events;

private:
    IdCallback idCallback;
    std::unique_ptr<rt::Timer> idTimer;
};

}  // namespace zemdo
