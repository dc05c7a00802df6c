// The install and activity ping against an HTTPS fake of the API server.

#include <gtest/gtest.h>

#include <memory>
#include <regex>
#include <string>

#include "StoreFixture.h"
#include "game/system/MyDB.h"
#include "runtime/core/LocalDate.h"
#include "runtime/net/HttpClient.h"
#include "support/FakeServer.h"
#include "support/LoopDriver.h"
#include "support/TestCertificates.h"

namespace zemdo::test {
namespace {

using rt::Value;

// Sends the ping over TLS to a fake server and checks both the query it carries and what the store
// remembers afterwards. Each start() reopens the store and makes a new ping object, so state
// passes from one start to the next through the store. The loop's wall clock is moved by hand to
// change the day. Requests are counted over the whole test, so an unchanged count proves that a
// start sent nothing.
constexpr double kDayMs = 24.0 * 3600 * 1000;
constexpr const char* kPath = "/install/zemdo_install.php";

class MyDBTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto& certs = TestCertificates::shared();
        server = std::make_unique<FakeServer>(certs.server().certPath, certs.server().keyPath);
        server->reply(kPath, {200, "ok"});
        server->start();
        client = std::make_shared<rt::HttpClient>(*run.loop);
        // The client has to trust the test CA, or the handshake with the fake server would fail
        // and no ping could succeed.
        client->setCaBundle(certs.caPath());
        rt::HttpClient::setCurrent(client);
        // This base is a whole number of 24-hour days, so it is midnight UTC, and the next line
        // adds 43,200,000 ms to reach noon.
        run.loop->setWallBase(1767225600000.0);  // a day's noon in every zone near UTC
        run.loop->setWallBase(run.loop->wallMs() + kDayMs / 2);
    }
    void TearDown() override {
        rt::HttpClient::setCurrent(nullptr);
        server->stop();
    }

    // One start: a fresh ping object over the store of this start. When a ping is due, waits
    // until it has ended; else none may have started.
    std::shared_ptr<MySqlLite> start(bool due, bool restart = true) {
        auto so = restart ? run.restart() : run.open();
        ping = std::make_unique<MyDB>();
        ping->setServer("127.0.0.1:" + std::to_string(server->port()), "zemdo", 184);
        ping->_install(so);
        // Reads 1 right after the call even when no ping is due, so this flag cannot tell the two
        // cases apart. Tests for a start without a ping look at the request count instead.
        EXPECT_EQ(ping->install_chu, 1);
        if (due) {
            EXPECT_TRUE(runUntil(*run.loop, [&] { return ping->install_chu == 0; }));
        }
        return so;
    }
    std::string today() const { return MyDB::dateLabel(rt::localDate(run.loop->wallMs())); }
    // Moves only the wall clock, not the loop's own time, so no timer comes due. A negative count
    // goes back.
    void nextDay(double days = 1) { run.loop->setWallBase(run.loop->wallMs() + days * kDayMs); }

    StoreRun run;
    std::unique_ptr<FakeServer> server;
    std::shared_ptr<rt::HttpClient> client;
    std::unique_ptr<MyDB> ping;
};

TEST_F(MyDBTest, InstallUntilTheFirstSuccessThenOneActivityADay) {
    // The connection is dropped without a reply, so nothing is recorded and the next start must
    // try the install again.
    server->reply(kPath, {.drop = true});
    auto so = start(true, false);
    ASSERT_EQ(server->requestCount(), 1u);
    EXPECT_FALSE(so->data.contains("install"));

    server->reply(kPath, {500, "busy"});
    so = start(true);
    EXPECT_FALSE(so->data.contains("install")) << "a 5xx reply is no success";

    // The body is empty and this still counts as a success, so the status decides and not the
    // text.
    server->reply(kPath, {200, ""});
    so = start(true);
    auto reqs = server->requests();
    ASSERT_EQ(reqs.size(), 3u);
    for (const auto& r : reqs) {
        EXPECT_EQ(r.method, "GET");
        EXPECT_EQ(r.queryField("mode"), "ini");
        EXPECT_EQ(r.queryField("os"), "2");
        EXPECT_EQ(r.queryField("app_id"), "184");
        EXPECT_FALSE(r.queryField("install_date"));
        // A missing parameter becomes 0 and fails the lower bound below, instead of making stoi
        // throw.
        int ram = std::stoi(r.queryField("ram").value_or("0"));
        EXPECT_GE(ram, 1);
        EXPECT_LE(ram, 99999);
    }
    // The whole target must match, which fixes the order of the parameters and leaves no room for
    // an extra one.
    EXPECT_TRUE(std::regex_match(
        reqs[2].target,
        std::regex("/install/zemdo_install\\.php\\?ram=[0-9]+&os=2&mode=ini&app_id=184")))
        << reqs[2].target;
    so = start(false);  // stored values read back as text after a restart
    EXPECT_EQ(so->data.get("install").toInt(), 1);
    // Kept as a value, because today() follows the clock and will give another label after
    // nextDay().
    const std::string day1 = today();
    EXPECT_EQ(so->data.get("install_date_label").toString(), day1);
    EXPECT_EQ(so->data.get("active_label").toString(), day1);
    EXPECT_EQ(server->requestCount(), 3u) << "nothing more on the same day";

    nextDay();
    so = start(true);
    ASSERT_EQ(server->requestCount(), 4u);
    auto act = server->requests().back();
    EXPECT_EQ(act.queryField("mode"), "act");
    EXPECT_EQ(act.queryField("install_date"), day1);
    EXPECT_EQ(so->data.get("active_label").toString(), today());
    EXPECT_EQ(so->data.get("install_date_label").toString(), day1);

    ping->_install(so);  // a second call in the same run
    EXPECT_EQ(server->requestCount(), 4u);

    // Leaves the clock four days before the install day. The stored label only has to differ from
    // today's, not be older, for a ping to go out.
    nextDay(-5);  // a clock set back is another day too
    so = start(true);
    EXPECT_EQ(server->requestCount(), 5u);
    EXPECT_EQ(server->requests().back().queryField("mode"), "act");
}

TEST_F(MyDBTest, NoActivityPingWithoutAnInstallDate) {
    auto so = run.open();
    // Only the install flag is stored, without a date label. It is flushed because start() reopens
    // the store and would otherwise not see it.
    so->data.set("install", Value(1));
    so->flush();
    nextDay();
    start(false);
    EXPECT_EQ(server->requestCount(), 0u);
}

TEST_F(MyDBTest, PhonesSayIos) {
    // Set before the store opens and the ping is built. The other tests keep the default profile,
    // which reports os 2.
    run.setProfile("iphone-notch");
    start(true, false);
    ASSERT_EQ(server->requestCount(), 1u);
    EXPECT_EQ(server->requests()[0].queryField("os"), "1");
}

TEST_F(MyDBTest, TimeOutAfterThirtySecondsRecordsNothing) {
    // The server holds its reply for 20 seconds, while the test jumps the loop's clock past the
    // limit without waiting, so the time-out comes first.
    server->reply(kPath, {200, "late", "text/plain", std::chrono::seconds(20)});
    auto so = run.open();
    ping = std::make_unique<MyDB>();
    ping->setServer("127.0.0.1:" + std::to_string(server->port()), "zemdo", 184);
    ping->_install(so);
    // Makes sure the request has arrived before the clock jumps, so the time-out ends a request in
    // flight.
    ASSERT_TRUE(runUntil(*run.loop, [&] { return server->requestCount() == 1; }));
    // One millisecond short of the limit the ping must still be running, and the next millisecond
    // ends it.
    run.loop->advanceTo(run.loop->now() + MyDB::TIMEOUT_MS - 1);
    EXPECT_EQ(ping->install_chu, 1);
    run.loop->advanceTo(run.loop->now() + 1);
    EXPECT_EQ(ping->install_chu, 0);
    server->stop();  // releases the held reply; its late completion must not count
    run.loop->deliver();
    EXPECT_FALSE(so->data.contains("install"));
}

}  // namespace
}  // namespace zemdo::test
