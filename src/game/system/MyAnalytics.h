#pragma once
// The analytics event queue: named events wait in a queue that is kept in the store, and a
// per-tick sender delivers them to the API server one request at a time. Unique events are
// delivered at most once per install (the store lists those delivered).
//
// The stored queue is written whenever it changes (an event queued, delivered or dropped) and
// at suspension, so a process that ends without a suspension loses nothing and sends nothing
// twice. Only a 2xx reply counts as delivered. A 4xx reply refuses that one event: it is
// dropped (logged) and the queue goes on; a 5xx reply, a failed load and the time-out are asked
// again after RETRY_DELAY_SEC. The stored queue holds at most MAX_WAITING events: past that the
// oldest waiting one is dropped (logged).
//
// Sections: lifecycle · queueing · sending · store

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/system/MyAnalyticsEvent.h"
#include "game/tamblet/core/SystemBaseClass.h"

namespace zemdo {

class ApiHelper;

class MyAnalytics : public SystemBaseClass {
public:
    static constexpr std::string_view KEY_WAITING = "System.SendWaitingEvents";
    static constexpr std::string_view KEY_SENT_UNIQUE = "System.SentUniqueEvents";
    static constexpr std::string_view KEY_SENT_STAGE = "System.SentUniqueStageEvents";
    static constexpr int TIMEOUT_SEC = 30;
    static constexpr double RETRY_DELAY_SEC = 30;
    // Room for every unique event of the stages and a long spell offline of video events,
    // about 12 KB of stored text.
    static constexpr std::size_t MAX_WAITING = 500;

    // --- lifecycle
    explicit MyAnalytics(bool enableDebugLog = false);
    ~MyAnalytics() override;
    void onDeactivate() override;
    void exit() override;

    // --- queueing; "_" becomes "-", then the name must be letters, digits and hyphens
    void sendEvent(const std::string& eventName);
    void sendEventUnique(const std::string& eventName);
    void sendStageEvent(int stageNo, bool isClearedEvent);

    // --- state
    const std::deque<MyAnalyticsEvent>& waitingQueue() const { return queue; }
    const std::optional<MyAnalyticsEvent>& currentSendingEvent() const { return current; }
    const std::vector<std::string>& sentUniqueEventList() const { return sentUnique; }
    const std::vector<std::string>& sentUniqueStageEventList() const { return sentStage; }
    bool isProduction() const { return production; }
    // The request URL of an event, without the cache key.
    std::string requestUrl(const MyAnalyticsEvent& event) const;

private:
    void queueEvent(const std::string& caller, const std::string& eventName, bool unique);
    void onTick();
    void complete();
    void onFailed(int httpStatus);
    void pushEvent(MyAnalyticsEvent event);
    void saveQueue();
    void loadList(std::string_view key, std::vector<std::string>& list);
    static bool listed(const std::vector<std::string>& list, const std::string& name);

    std::unique_ptr<ApiHelper> api;
    std::optional<MyAnalyticsEvent> current;
    bool production = false;
    std::deque<MyAnalyticsEvent> queue;
    std::vector<std::string> sentUnique;
    std::vector<std::string> sentStage;
    bool tickAdded = false;
    std::optional<std::string> savedQueue;  // the text last read or written
};

}  // namespace zemdo
