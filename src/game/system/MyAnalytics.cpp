/*
 * Send calls put named events into one queue, and a tick handler takes them out one at a time,
 * moving the head into the open slot and starting a request for it. A reply ends in complete(),
 * which lists unique and first-time stage events as delivered, or in onFailed(), which drops a
 * refused event. The open event and the waiting ones are written to the store together, so the
 * next construction resumes with the same order. Sending depends on the tick listener added at
 * construction; without a current event loop, events are only queued and stored.
 */
#include "game/system/MyAnalytics.h"

#include "game/system/ApiHelper.h"
#include "game/system/AppLinks.h"
#include "game/system/MainShori.h"
#include "game/system/StoredNumber.h"
#include "game/tamblet/utility/Device.h"
#include "game/tamblet/utility/Str.h"
#include "runtime/core/EventLoop.h"
#include "runtime/net/UrlCodec.h"

namespace zemdo {

namespace {

constexpr int SLOT_SENDER = 0;

// Empty pieces are kept: "a,,b" gives "a", "" and "b". An empty text would give one empty item, so
// both loaders test for it before calling.
std::vector<std::string> split(const std::string& text) {
    std::vector<std::string> out;
    std::size_t from = 0;
    // The end position is included so that a trailing comma yields its empty last piece: for "a,"
    // the second pass starts at 2, the length of the text.
    while (from <= text.size()) {
        const auto at = text.find(',', from);
        out.push_back(text.substr(from, at == std::string::npos ? std::string::npos : at - from));
        if (at == std::string::npos) break;
        from = at + 1;
    }
    return out;
}

// Reverses split() because stored names cannot hold a comma. The separator depends on text already
// written, so an empty first item would leave no trace.
std::string join(const std::vector<std::string>& items) {
    std::string out;
    for (const auto& i : items) out += (out.empty() ? "" : ",") + i;
    return out;
}

}  // namespace

// --- lifecycle

MyAnalytics::MyAnalytics(bool enableDebugLog) : SystemBaseClass("MyAnalytics", enableDebugLog) {
    production = Device::isIos() || Device::isAndroid();
    api = std::make_unique<ApiHelper>("MyAnalytics_API");
    api->successHandler = [this](const std::string&) { complete(); };
    api->setReplyLimit(ApiHelper::UNREAD);  // a completed send is all it needs
    api->errorHandler = [this](const std::string&, int httpStatus, int) { onFailed(httpStatus); };
    loadList(KEY_SENT_UNIQUE, sentUnique);
    loadList(KEY_SENT_STAGE, sentStage);
    const rt::Value storedValue = getFromDB(KEY_WAITING, rt::Value());
    const std::string stored = storedValue.isUndefined() ? "" : storedValue.toString();
    // An absent key leaves savedQueue unset, so the first saveQueue() writes even an empty queue.
    // A stored text is remembered as read; if damaged items are dropped below, the next save sees
    // a difference and rewrites it.
    if (!storedValue.isUndefined()) savedQueue = stored;
    if (!stored.empty()) {
        for (const auto& item : split(stored)) {
            auto e = MyAnalyticsEvent::createFrom(item);
            // A damaged store may hold anything: only names the rule allows are queued again.
            if (!MyAnalyticsEvent::isValidName(e.eventName) ||
                !MyAnalyticsEvent::isValidName(e.shortName)) {
                logWarning("MyAnalytics() @ 保存された待ちイベントが不正なため捨てます。 Item: " +
                           item);
                continue;
            }
            pushEvent(std::move(e));
        }
    }
    if (auto* loop = rt::EventLoop::current()) {
        loop->addTickListener(
            static_cast<const void*>(this), [this] { onTick(); }, SLOT_SENDER);
        tickAdded = true;
    }
}

// Covers an object released without exit(), whose listener would otherwise keep calling through a
// dangling pointer.
MyAnalytics::~MyAnalytics() {
    if (tickAdded)
        if (auto* loop = rt::EventLoop::current())
            loop->removeTickListener(static_cast<const void*>(this), SLOT_SENDER);
}

void MyAnalytics::onDeactivate() {
    SystemBaseClass::onDeactivate();
    if (api) api->abortRequest();
    // The interrupted event returns to the head, where saveQueue() had already placed it, so the
    // order is unchanged and it is the next one sent.
    if (current) {
        queue.push_front(*current);
        current.reset();
    }
    saveQueue();
}

void MyAnalytics::exit() {
    // The listener goes before the helper is disposed, so no later tick can start a request on it.
    // Clearing tickAdded keeps the destructor from removing it again.
    if (tickAdded)
        if (auto* loop = rt::EventLoop::current())
            loop->removeTickListener(static_cast<const void*>(this), SLOT_SENDER);
    tickAdded = false;
    if (api) api->dispose();
    SystemBaseClass::exit();
}

// --- queueing

void MyAnalytics::sendEvent(const std::string& eventName) {
    queueEvent("sendEvent()", eventName, false);
}

void MyAnalytics::sendEventUnique(const std::string& eventName) {
    queueEvent("sendEventUnique()", eventName, true);
}

void MyAnalytics::queueEvent(const std::string& caller, const std::string& eventName, bool unique) {
    // "level_up" is queued as "level-up", while "level up" is refused because of the space.
    std::string named = eventName;
    for (char& c : named)
        if (c == '_') c = '-';
    logInfo(caller + " @ Event: " + named);
    if (!MyAnalyticsEvent::isValidName(named)) {
        logWarning(
            caller +
            " @ 使用不可の文字が含まれているためイベントのため送信しません。 Event: " + named);
        return;
    }
    // Repeats of a unique event are not looked for here; onTick() discards them once the first has
    // been delivered.
    pushEvent(MyAnalyticsEvent(named, unique));
    saveQueue();
}

void MyAnalytics::sendStageEvent(int stageNo, bool isClearedEvent) {
    // Stage 7 with false gives "Stage-First-007-Begin", which is stored as "#F007B".
    pushEvent(MyAnalyticsEvent(
        "Stage-First-" + Str::zeroPadding(stageNo, 3) + (isClearedEvent ? "-Clear" : "-Begin"),
        false, true));
    saveQueue();
}

void MyAnalytics::pushEvent(MyAnalyticsEvent event) {
    queue.push_back(std::move(event));
    // The open event counts too: it is stored at the head.
    while (!queue.empty() && queue.size() + (current ? 1 : 0) > MAX_WAITING) {
        logWarning("pushEvent() @ 待ちイベントが上限を超えたため古いものから捨てます。 Event: " +
                   queue.front().toLogString());
        queue.pop_front();
    }
}

// --- sending

std::string MyAnalytics::requestUrl(const MyAnalyticsEvent& event) const {
    // Without a linked application the domain is empty and the id is 0, but a URL is still built.
    const AppLinks* app = AppLinks::of(*this);
    const std::string domain = app ? *app->domain : "";
    rt::Variables q;
    q.emplace_back("app_id", std::to_string(app ? *app->appID : 0));
    q.emplace_back("os", Device::isIos() ? "1" : "2");
    q.emplace_back("v_no", MainShori::vNo);
    q.emplace_back("event_user_kubun",
                   std::to_string(StoredNumber::toInt(
                       "event_user_kubun", getFromDB("event_user_kubun", rt::Value(0)))));
    if (StoredNumber::toInt("install", getFromDB("install", rt::Value(0))) == 1)
        q.emplace_back("install_date", getFromDB("install_date_label", rt::Value("")).toString());
    q.emplace_back("prefix", event.eventName);
    return rt::UrlCodec::withQuery("https://" + domain + "/api_v1/send_event_ver2.php", q);
}

void MyAnalytics::onTick() {
    if (!isActive || current || queue.empty()) return;
    // A copy, because pop_front() destroys the head while its name is still needed.
    MyAnalyticsEvent head = queue.front();
    if (head.isUnique && listed(sentUnique, head.eventName)) {
        queue.pop_front();
        saveQueue();
        return;
    }
    // Only names holding "First" are limited to one delivery; a "Stage-Total-" event is sent
    // whenever it is queued.
    if (head.isStageEvent && head.eventName.find("First") != std::string::npos &&
        listed(sentStage, head.shortName)) {
        queue.pop_front();
        saveQueue();
        return;
    }
    queue.pop_front();
    // No save is needed here: the open event is written ahead of the queue, so the stored text
    // stays the same.
    current = head;
    api->setUrl(requestUrl(head), true, TIMEOUT_SEC, RETRY_DELAY_SEC, true);
    // Other platforms complete the event without a request, so the delivered lists and the store
    // still change as they would after a real reply.
    if (!production) {
        logInfo("iOS または Android 環境ではないので実際には送信しません。");
        complete();
        return;
    }
    api->sendRequest();
}

void MyAnalytics::complete() {
    // A completion with no open event, for instance after onDeactivate() put it back, changes
    // nothing.
    if (!current) return;
    const MyAnalyticsEvent e = *current;
    logInfo("イベント送信完了 @ Event: " + e.toLogString());
    if (e.isUnique && !listed(sentUnique, e.eventName)) {
        sentUnique.push_back(e.eventName);
        setForDB(KEY_SENT_UNIQUE, rt::Value(join(sentUnique)));
    }
    if (e.isStageEvent && e.eventName.find("First") != std::string::npos &&
        !listed(sentStage, e.shortName)) {
        // The short name, such as F007B, is what onTick() looks up, so both places must use the
        // same form.
        sentStage.push_back(e.shortName);
        setForDB(KEY_SENT_STAGE, rt::Value(join(sentStage)));
    }
    current.reset();
    saveQueue();
}

void MyAnalytics::onFailed(int httpStatus) {
    if (!current || httpStatus < 400 || httpStatus > 499) return;  // asked again
    // The server refuses this event for good: sending it again would hold the queue forever.
    logWarning("onFailed() @ サーバーが受け付けないためイベントを捨てます。 HTTP " +
               std::to_string(httpStatus) + " Event: " + current->toLogString());
    // Ends the repeated asking for this event before the slot is freed for the next one.
    api->abortRequest();
    current.reset();
    saveQueue();
}

// --- store

void MyAnalytics::saveQueue() {
    std::vector<std::string> items;
    // The open event comes first, so a restart before its reply sends it again ahead of the
    // others.
    if (current) items.push_back(current->toString());
    for (const auto& e : queue) items.push_back(e.toString());
    std::string text = join(items);
    if (savedQueue && *savedQueue == text) return;
    savedQueue = text;
    setForDB(KEY_WAITING, rt::Value(std::move(text)), true);
}

void MyAnalytics::loadList(std::string_view key, std::vector<std::string>& list) {
    const std::string stored = getFromDB(key, rt::Value("")).toString();
    if (stored.empty()) return;
    for (const auto& item : split(stored)) {
        // A bad name is skipped in memory only; the stored list loses it when the next delivery
        // rewrites that key.
        if (!MyAnalyticsEvent::isValidName(item)) {
            logWarning("MyAnalytics() @ 保存された送信済みイベント名が不正なため捨てます。 Name: " +
                       item);
            continue;
        }
        list.push_back(item);
    }
}

bool MyAnalytics::listed(const std::vector<std::string>& list, const std::string& name) {
    for (const auto& n : list)
        if (n == name) return true;
    return false;
}

}  // namespace zemdo
