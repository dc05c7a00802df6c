// Against the fake API and push server over HTTPS on 127.0.0.1: the analytics, attribution
// switch and push registration requests with their fields on the phone profiles, replies that
// fail, and none of the requests from the desktop profile.

#include <gtest/gtest.h>

#include <atomic>

#include "GameRun.h"
#include "RowName.h"
#include "game/Main.h"
#include "game/ads/AdManager.h"
#include "game/system/MainShori.h"
#include "game/system/MyAnalytics.h"
#include "game/system/MyOptIn.h"
#include "game/system/MySqlLite.h"
#include "game/system/MyTenjin.h"
#include "game/system/Utils/SysUtil.h"
#include "support/FakeServer.h"
#include "support/LoopDriver.h"
#include "support/TestCertificates.h"

namespace zemdo::test {
namespace {

using Fields = std::vector<std::pair<std::string, std::string>>;

// Each test owns a server and at most one game talking to it. The server starts first, because its
// port goes into the game's options.
class ServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto& certs = TestCertificates::shared();
        server = std::make_unique<FakeServer>(certs.server().certPath, certs.server().keyPath);
        server->start();
    }
    // The game goes first, so no client is left with an open request when the server stops.
    void TearDown() override {
        run.reset();
        server->stop();
    }
    // Starts a game whose API and push hosts both point at the fake server. The returned reference
    // is valid until TearDown() or the next call, which replaces the run.
    GameRun& game(const char* profile, std::vector<std::string> extra = {}) {
        const std::string host = "127.0.0.1:" + std::to_string(server->port());
        std::vector<std::string> o = {"api_host=" + host, "push_host=" + host,
                                      "attribution_sdk_key=KEY0123456789ABCDEFGHIJKLMNOPQRS"};
        o.insert(o.end(), extra.begin(), extra.end());
        run = std::make_unique<GameRun>(*rt::DeviceProfile::named(profile), o);
        // The test certificates are signed by their own authority, so the bundle must be set
        // before start(), whose first requests already need it.
        run->http->setCaBundle(TestCertificates::shared().caPath());
        std::string error;
        run->descriptor = rt::ApplicationDescriptor::parse(
            R"({"versionNumber": "1.0.0", "namespace": "urn:zemdo:runtime/1.0",
                "pushEnvironment": "production"})",
            error);
        run->platform.descriptor = &*run->descriptor;
        run->start();
        return *run;
    }
    // Returns copies in the order of the server's list, matched by the exact path, so a result
    // does not grow with later requests and has to be fetched again.
    std::vector<RecordedRequest> to(const std::string& path) const {
        std::vector<RecordedRequest> out;
        for (auto& r : server->requests())
            if (r.path == path) out.push_back(r);
        return out;
    }
    // The value of rnd differs from request to request and cannot be compared; the other fields
    // keep their order.
    static Fields withoutRnd(Fields q) {
        std::erase_if(q, [](const auto& f) { return f.first == "rnd"; });
        return q;
    }
    bool until(const std::function<bool()>& done) { return runUntil(run->loop, done); }

    std::unique_ptr<FakeServer> server;
    // Declared after the server, so it is also destroyed before it should TearDown() not have
    // reset it.
    std::unique_ptr<GameRun> run;
};

TEST_F(ServerTest, AnalyticsEventGoesOutWithItsFieldsAndOnlyA2xxReplyCountsAsSent) {
    // The reply is set before the game starts, so even the earliest event request meets the error.
    server->reply("/api_v1/send_event_ver2.php", {500, "<html>Internal Server Error</html>"});
    auto& g = game("iphone-notch");
    auto& a = *MainShori::instance()->analytics;
    ASSERT_TRUE(until([&] { return !to("/install/zemdo_install.php").empty(); }));
    SysUtil::sendEventUnique("Hint", 1);
    // Waits for the logged error and not just for the request, since the checks below need the
    // reply to have been handled.
    ASSERT_TRUE(until([&] { return g.logsWith("MyAnalytics_API] <ERROR>").size() == 1; }));
    ASSERT_EQ(to("/api_v1/send_event_ver2.php").size(), 1u);
    const auto r = to("/api_v1/send_event_ver2.php")[0];
    EXPECT_EQ(r.method, "GET");
    // The name "Hint" and the number 1 make the prefix Hint-001, with the number filled up to
    // three digits.
    EXPECT_EQ(withoutRnd(r.query), (Fields{{"app_id", "184"},
                                           {"os", "1"},
                                           {"v_no", "1.0.0"},
                                           {"event_user_kubun", "1"},
                                           {"prefix", "Hint-001"}}));
    EXPECT_EQ(r.query.back().first, "rnd");
    EXPECT_TRUE(a.sentUniqueEventList().empty()) << "an error page is no delivery";
    // A failed event remains the current one, so the repeat sends the same event and nothing
    // overtakes it.
    ASSERT_TRUE(a.currentSendingEvent());
    // Asked again 30 s later; this time it is taken.
    server->reply("/api_v1/send_event_ver2.php", {200, "ok"});
    g.away(30'000);
    ASSERT_TRUE(until([&] { return !a.currentSendingEvent(); }));
    EXPECT_EQ(to("/api_v1/send_event_ver2.php").size(), 2u);
    EXPECT_EQ(a.sentUniqueEventList(), std::vector<std::string>{"Hint-001"});
    EXPECT_EQ(GameRun::storedValue(g.working(), "System.SendWaitingEvents"), "");
    // The event is now in the sent list, so asking for it again must not lead to a third request,
    // even after five ticks.
    SysUtil::sendEventUnique("Hint", 1);
    g.ticks(5);
    EXPECT_EQ(to("/api_v1/send_event_ver2.php").size(), 2u) << "a unique event is sent once";
}

TEST_F(ServerTest, ASuspensionDuringARequestPutsTheEventBackAtTheHead) {
    // The delay of two seconds keeps the first request open until the suspension below breaks it
    // off.
    server->reply("/api_v1/send_event_ver2.php",
                  {200, "ok", "text/plain", std::chrono::seconds(2)});
    auto& g = game("android");
    auto& a = *MainShori::instance()->analytics;
    SysUtil::sendEvent("RV-Anser");
    SysUtil::sendEvent("IS-HakoOpen");
    g.tick();
    ASSERT_TRUE(a.currentSendingEvent());
    MainShori::instance()->deactivate(false);
    EXPECT_FALSE(a.currentSendingEvent());
    // The broken-off event stands before the one that was waiting, so the order of sending
    // survives the suspension.
    EXPECT_EQ(GameRun::storedValue(g.working(), "System.SendWaitingEvents"),
              "RV-Anser,IS-HakoOpen");
    server->reply("/api_v1/send_event_ver2.php", {200, "ok"});
    MainShori::instance()->activate(false);
    ASSERT_TRUE(until([&] { return a.waitingQueue().empty() && !a.currentSendingEvent(); }));
    const auto sent = to("/api_v1/send_event_ver2.php");
    ASSERT_GE(sent.size(), 2u);  // the aborted first one may never have reached the server
    // Counted from the end, because the broken-off request may or may not be in the list: two or
    // three requests are both right.
    EXPECT_EQ(sent[sent.size() - 2].queryField("prefix"), "RV-Anser");
    EXPECT_EQ(sent.back().queryField("prefix"), "IS-HakoOpen");
    // Android reports itself as 2, where the iPhone test above expects 1.
    EXPECT_EQ(sent.back().queryField("os"), "2");
}

// ------------------------------------------------------------------------------ failing replies

constexpr double TEN_MINUTES = 10 * 60 * 1000.0;

// Answered 3 s of real time later: long past the client's time-out on the virtual clock, which
// a test walks in steps of a few real milliseconds, and short enough not to tie the server's
// worker threads up.
FakeReply held() {
    return {200, "", "text/plain", std::chrono::seconds(3)};
}

// The first event gets the replies listed here, the event behind it is always accepted. The two
// bounds limit how often the first one may be asked for within ten minutes.
struct RefusalCase {
    const char* name;
    std::vector<FakeReply> replies;  // to the first event's requests in turn, the last for good
    bool firstDelivered;
    bool secondSent;     // the event queued behind it went out
    // An event sent as unique is stored with a star before its name, a plain one without.
    const char* stored;  // the stored queue after ten minutes
    std::size_t minFirst;
    std::size_t maxFirst;
};

class AnalyticsReplies : public ServerTest, public ::testing::WithParamInterface<RefusalCase> {};

// A 4xx refuses that one event: it is dropped and the one behind it goes out. A 5xx and the
// time-out ask again every 30 s with the queue waiting behind.
TEST_P(AnalyticsReplies, ARefusedEventIsDroppedAndAFailingOneAskedAgain) {
    const RefusalCase& c = GetParam();
    // The handler is copied into the server and runs on its threads while the test reads the flag,
    // hence shared ownership and atomics.
    auto next = std::make_shared<std::atomic<std::size_t>>(0);
    auto holding = std::make_shared<std::atomic<bool>>(false);
    auto replies = c.replies;
    server->respond("/api_v1/send_event_ver2.php",
                    [replies, next, holding](const RecordedRequest& r) {
                        if (r.queryField("prefix") != "Hint-001") return FakeReply{200, "ok"};
                        // The index stops at the last reply: with two replies the requests 0, 1
                        // and 2 get the replies 0, 1 and 1.
                        FakeReply reply = replies[std::min(next->fetch_add(1), replies.size() - 1)];
                        *holding = reply.delay.count() > 0;
                        return reply;
                    });
    auto& g = game("android");
    auto& a = *MainShori::instance()->analytics;
    SysUtil::sendEventUnique("Hint", 1);
    SysUtil::sendEvent("IS-HakoOpen");
    auto sent = [&](const char* prefix) {
        std::size_t n = 0;
        for (const auto& r : to("/api_v1/send_event_ver2.php"))
            n += r.queryField("prefix") == prefix;
        return n;
    };
    g.ticks(2);
    // Each request answered, or held by the server, before the clock moves on.
    auto started = [&] {
        std::size_t n = 0;
        for (const auto& t : g.traces)
            n += t.find(": http GET ") != std::string::npos &&
                 t.find("send_event_ver2.php") != std::string::npos;
        return n;
    };
    // The clock may move when nothing is open, or when the server holds a reply and has received
    // every request begun. Otherwise virtual time could run out for a request still on its way.
    auto settled = [&] {
        return !g.loop.ioBusy() ||
               (*holding && to("/api_v1/send_event_ver2.php").size() == started());
    };
    // 600,000 ms in steps of 5,000 ms make 120 steps, with the condition above between them.
    walk(g.loop, TEN_MINUTES, 5000, settled);
    g.ticks(2);
    ASSERT_TRUE(until(settled));
    EXPECT_EQ(a.sentUniqueEventList().size(), c.firstDelivered ? 1u : 0u);
    EXPECT_EQ(sent("IS-HakoOpen"), c.secondSent ? 1u : 0u);
    EXPECT_GE(sent("Hint-001"), c.minFirst);
    EXPECT_LE(sent("Hint-001"), c.maxFirst);
    EXPECT_EQ(GameRun::storedValue(g.working(), "System.SendWaitingEvents"), c.stored);
    // An event that was not delivered although its successor went out has been dropped, and that
    // must be logged once.
    const bool dropped = !c.firstDelivered && c.secondSent;
    EXPECT_EQ(g.logsWith("サーバーが受け付けないためイベントを捨てます。").size(),
              dropped ? 1u : 0u);
}

// A time-out costs 30 s and the pause another 30 s, so ten minutes hold the first request and at
// most 600 / 60 = 10 more, which gives the limit of 11. In DeliveredAfterFailures the replies 503,
// held and 200 are used once each, hence exactly 3.
INSTANTIATE_TEST_SUITE_P(
    Cases, AnalyticsReplies,
    ::testing::Values(
        RefusalCase{"BadRequest400", {{400, "bad prefix"}}, false, true, "", 1, 1},
        RefusalCase{"NotFound404", {{404, "not found"}}, false, true, "", 1, 1},
        // Every 30 s: 1 + 600 / 30 requests at most, nothing behind it sent.
        RefusalCase{
            "ServerError500", {{500, "oops"}}, false, false, "*Hint-001,IS-HakoOpen", 15, 21},
        // 30 s time-out, then 30 s delay.
        RefusalCase{"TimeOut", {held()}, false, false, "*Hint-001,IS-HakoOpen", 8, 11},
        RefusalCase{
            "DeliveredAfterFailures", {{503, "busy"}, held(), {200, "ok"}}, true, true, "", 3, 3},
        RefusalCase{"RefusedAfterAFailure", {{503, "busy"}, {400, "bad"}}, false, true, "", 2, 2}),
    RowName());

// The event whose request is open stays in the stored queue, at its head, until it is delivered.
TEST_F(ServerTest, TheOpenEventStaysInTheStoredQueueWhileItsRequestIsHeld) {
    // One minute is far longer than the test needs, so the request stays open through all the
    // checks.
    server->reply("/api_v1/send_event_ver2.php",
                  {200, "ok", "text/plain", std::chrono::minutes(1)});
    auto& g = game("android");
    auto& a = *MainShori::instance()->analytics;
    SysUtil::sendEvent("RV-Hint");
    ASSERT_TRUE(until([&] { return !to("/api_v1/send_event_ver2.php").empty(); }));
    ASSERT_TRUE(a.currentSendingEvent());
    SysUtil::sendEvent("IS-HakoOpen");
    // The stored text contains the open event and the waiting one, whereas waitingQueue() counts
    // the waiting one alone.
    EXPECT_EQ(GameRun::storedValue(g.working(), "System.SendWaitingEvents"), "RV-Hint,IS-HakoOpen");
    // Still there when the process ends now: both are read back at the next start.
    EXPECT_EQ(a.waitingQueue().size(), 1u);
}

// The field on is the state of the switch after the first reply, and asksAgain tells whether the
// question is still open then and ten minutes later.
struct SwitchCase {
    const char* name;
    FakeReply reply;
    bool on;
    bool asksAgain;
    std::size_t maxRequests;  // in ten minutes
};

class AttributionSwitch : public ServerTest, public ::testing::WithParamInterface<SwitchCase> {};

// Every completed load decides the switch by its body, whatever its status, and ends the asking;
// only a load that fails is asked again, every 10 s.
TEST_P(AttributionSwitch, ReplyDecidesTheConnect) {
    const SwitchCase& c = GetParam();
    server->reply("/tenjin/get_tenjin_stat.php", c.reply);
    auto& g = game("android");
    auto& t = *MainShori::instance()->tenjin;
    // Ends on either outcome, a decided switch or a logged error, so the dropped connection does
    // not keep the test waiting for a decision.
    ASSERT_TRUE(
        until([&] { return !t.switchPending() || !g.logsWith("Tenjin_API] <ERROR>").empty(); }));
    const auto r = to("/tenjin/get_tenjin_stat.php")[0];
    EXPECT_EQ(withoutRnd(r.query), (Fields{{"app_id", "184"}, {"os", "android"}}));
    EXPECT_EQ(t.enabled(), c.on);
    EXPECT_EQ(t.switchPending(), c.asksAgain);
    // The id is supplied after the switch has been looked at, so whether a connection follows
    // depends on the switch alone.
    t.setIDFA("IDFA");
    EXPECT_EQ(t.connected(), c.on);
    auto fake = g.nativeFakes->extension("jp.brevanta.Tenjin");
    ASSERT_TRUE(fake);
    int connects = 0;
    for (const auto& call : fake->calls()) connects += call.function == "BRVTenjinConnect";
    EXPECT_EQ(connects, c.on ? 1 : 0);
    // The extension is initialized before anything else is called on it, also in the cases where
    // the switch is off.
    EXPECT_EQ(fake->calls()[0].function, "BRVTenjinInitialize");
    EXPECT_TRUE(g.logsWith("KEY0123456789").empty()) << "the SDK key is never logged";
    // Each request is finished before the clock takes its next step, so the number of repeats
    // follows from virtual time.
    walk(g.loop, TEN_MINUTES, 5000, [&] { return !g.loop.ioBusy(); });
    EXPECT_LE(to("/tenjin/get_tenjin_stat.php").size(), c.maxRequests);
    EXPECT_EQ(t.switchPending(), c.asksAgain);
}

// Built field by field, since drop is the one value that differs from the defaults.
FakeReply droppedReply() {
    FakeReply r;
    r.drop = true;
    return r;
}

// The body decides: an empty one and "0" mean off, while "1" and even an error page mean on. The
// status changes nothing, as 500 with "1" is on and 500 with an empty body is off.
INSTANTIATE_TEST_SUITE_P(
    Cases, AttributionSwitch,
    ::testing::Values(SwitchCase{"On", {200, "1"}, true, false, 1},
                      SwitchCase{"Off", {200, "0"}, false, false, 1},
                      SwitchCase{"Empty", {200, ""}, false, false, 1},
                      SwitchCase{"ErrorPageWith200", {200, "<html>oops</html>"}, true, false, 1},
                      SwitchCase{"ServerError500", {500, "1"}, true, false, 1},
                      SwitchCase{"ErrorPage503", {503, "<html>busy</html>"}, true, false, 1},
                      SwitchCase{"EmptyServerError500", {500, ""}, false, false, 1},
                      SwitchCase{"OffWithA400", {400, "0"}, false, false, 1},
                      // Every 10 s: 1 + 600 / 10, twice that when the HTTP client tries a dropped
                      // connection once more by itself.
                      SwitchCase{"Dropped", droppedReply(), false, true, 122}),
    RowName());

TEST_F(ServerTest, IdBeforeTheSwitchConnectsOnceWhenTheReplyComes) {
    // The reply is held for 300 ms, so the id below arrives while the switch is still undecided.
    server->reply("/tenjin/get_tenjin_stat.php",
                  {200, "1", "text/plain", std::chrono::milliseconds(300)});
    auto& g = game("android");
    auto& t = *MainShori::instance()->tenjin;
    t.setIDFA("IDFA");
    EXPECT_FALSE(t.connected());
    ASSERT_TRUE(until([&] { return t.connected(); }));
    // The id and the reply each could start the connection; one log line shows that it happened
    // once.
    EXPECT_EQ(g.logsWith("connect() @ Tenjin 接続。").size(), 1u);
}

TEST_F(ServerTest, IphonePushTokenIsRegisteredWithItsFieldsAndMarkedOnlyAfterA2xx) {
    server->reply("/APN/regist.php", {503, "busy"});
    auto& g = game("iphone-notch");
    // With the status already Authorized there is no prompt to answer, and the id request can be
    // answered directly after call().
    g.nativeFakes->tracking->setStatus(rt::TrackingStatus::Authorized);
    auto& o = *MainShori::instance()->optIn;
    o.call();
    g.nativeFakes->tracking->answerAdvertisingId("IDFA-1");
    g.tick();
    ASSERT_TRUE(o.optInCompleted());
    ASSERT_EQ(g.nativeFakes->remoteNotifier->subscriptions().size(), 1u);
    // The token contains a space and a slash on purpose: it has to come out of the query
    // unchanged, which needs correct escaping on the way.
    g.nativeFakes->remoteNotifier->raiseToken("tok en/1");
    ASSERT_TRUE(until([&] { return !to("/APN/regist.php").empty(); }));
    g.ticks(2);
    const auto r = to("/APN/regist.php")[0];
    EXPECT_EQ(r.query, (Fields{{"registration_id", "tok en/1"},
                               {"app_id", "bv-zemdo"},
                               {"client_id", "1"},
                               {"apn_div", "production"}}));
    // The mark is what keeps later runs from registering, so it must stay 0 after the 503.
    EXPECT_EQ(g.app().so->data.get("pushFlg").toInt(), 0) << "a failed registration is no mark";
    server->reply("/APN/regist.php", {200, "ok"});
    // A new token on the same subscription starts the second registration; with the 200 in place
    // it sets the mark.
    g.nativeFakes->remoteNotifier->raiseToken("tok2");
    ASSERT_TRUE(until([&] { return g.app().so->data.get("pushFlg").toInt() == 1; }));
    EXPECT_EQ(to("/APN/regist.php").size(), 2u);
}

TEST_F(ServerTest, TheDesktopSendsNoneOfTheirRequests) {
    auto& g = game("desktop");
    SysUtil::sendEventUnique("Hint", 1);
    MainShori::instance()->optIn->call();
    // The desktop's placeholder id arrives after 1000 ms, so by now the opt-in chain has gone past
    // the steps that could send something.
    g.away(1000);
    g.ticks(10);
    // The install request does go out from the desktop. Its arrival proves that the server can be
    // reached, which gives the empty lists below their meaning.
    ASSERT_TRUE(until([&] { return !to("/install/zemdo_install.php").empty(); }));
    g.ticks(5);
    EXPECT_TRUE(to("/api_v1/send_event_ver2.php").empty());
    EXPECT_TRUE(to("/tenjin/get_tenjin_stat.php").empty());
    EXPECT_TRUE(to("/APN/regist.php").empty());
    // The unique event is entered as sent although no request was made, so it does not stay
    // waiting on this profile.
    EXPECT_EQ(MainShori::instance()->analytics->sentUniqueEventList(),
              std::vector<std::string>{"Hint-001"});
}

}  // namespace
}  // namespace zemdo::test
