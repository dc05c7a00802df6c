// The review check and the ad settings over HTTPS against the fake API server on 127.0.0.1:
// the requests and their fields, failing replies over ten minutes (what ends the asking, what
// asks again and how often), and review mode on the iPhone profile keeping every ad hidden while
// the scene controller refuses interstitials.

#include <gtest/gtest.h>

#include <atomic>

#include "FakeMax.h"
#include "RowName.h"
#include "game/common/Loading.h"
#include "game/system/MainShori.h"
#include "game/system/SceneController.h"
#include "support/FakeServer.h"
#include "support/LoopDriver.h"
#include "support/TestCertificates.h"

namespace zemdo::test {
namespace {

using namespace std::chrono_literals;

class ApiServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto& certs = TestCertificates::shared();
        server = std::make_unique<FakeServer>(certs.server().certPath, certs.server().keyPath);
        server->start();
    }
    void TearDown() override { server->stop(); }
    std::unique_ptr<FakeMaxRun> game(const char* profile) {
        std::string host = "127.0.0.1:" + std::to_string(server->port());
        auto f = std::make_unique<FakeMaxRun>(
            profile, std::vector<std::string>{"api_host=" + host, "push_host=" + host});
        f->run.http->setCaBundle(TestCertificates::shared().caPath());
        f->start();
        return f;
    }
    std::vector<RecordedRequest> requestsTo(const std::string& path) const {
        std::vector<RecordedRequest> out;
        for (auto& r : server->requests())
            if (r.path == path) out.push_back(r);
        return out;
    }
    static void expectFields(const RecordedRequest& r) {
        EXPECT_EQ(r.method, "GET");
        ASSERT_EQ(r.query.size(), 2u);
        EXPECT_EQ(r.query[0], (std::pair<std::string, std::string>{"app_id", "184"}));
        EXPECT_EQ(r.query[1].first, "rnd");
        const int rnd = std::stoi(r.query[1].second);
        EXPECT_GE(rnd, 0);
        EXPECT_LE(rnd, 999);
    }

    std::unique_ptr<FakeServer> server;
};

TEST_F(ApiServerTest, OnTheIphoneBothRequestsGoOutAndReviewModeHidesEveryAd) {
    server->reply("/api_v1/get_max.php",
                  {200, "max_in_ios=INTER&max_re_ios=REWARD&max_ban_ios=BANNER&max_rec_ios=MREC"});
    server->reply("/api_v1/get_shinsei.php", {200, "sinsei_v_no=1.0.0"});  // the app's version
    auto f = game("iphone-notch");
    ASSERT_TRUE(runUntil(
        f->run.loop, [&] { return f->client().settingsReceived() && !f->ads().sinsaPending(); }));
    ASSERT_EQ(requestsTo("/api_v1/get_max.php").size(), 1u);
    expectFields(requestsTo("/api_v1/get_max.php")[0]);
    ASSERT_EQ(requestsTo("/api_v1/get_shinsei.php").size(), 1u);
    expectFields(requestsTo("/api_v1/get_shinsei.php")[0]);
    EXPECT_EQ(MainShori::vNo, "1.0.0");
    EXPECT_TRUE(f->ads().isSinsaMode());
    EXPECT_FALSE(f->ads().sinsaCheck());

    f->ads().setIDFA("IDFA");
    f->run.ticks(3);
    ASSERT_TRUE(f->client().sdkInitialized());
    // Nothing is flagged, shown or ready; videos are still ready.
    f->ads().showFooter();
    f->ads().showRectan();
    EXPECT_FALSE(f->ads().isShownFooter());
    EXPECT_FALSE(f->ads().isReadyInterAdRectan());
    EXPECT_FALSE(f->ads()._start_interAdMC("Chudan"));
    EXPECT_EQ(f->callsOf("BRVMaxShowBanner"), 0);
    EXPECT_EQ(f->callsOf("BRVMaxShowMRec"), 0);
    EXPECT_TRUE(f->ads().isReadyInterstitial());
    // The scene controller refuses the box-opening interstitial: no cover, no video.
    auto& sc = *f->run.app().sceneController;
    f->run.ticks(40);
    sc.showInterNow("HakoOpen");
    f->run.ticks(60);
    EXPECT_EQ(f->callsOf("BRVMaxShowInterstitialAd"), 0);
    EXPECT_FALSE(f->ads()._is_disp_interAdMC());
    EXPECT_FALSE(sc.loading->isShown());
}

TEST_F(ApiServerTest, OutsideReviewTheBoxOpeningInterstitialPlays) {
    server->reply("/api_v1/get_max.php",
                  {200, "max_in_ios=INTER&max_re_ios=REWARD&max_ban_ios=BANNER&max_rec_ios=MREC"});
    server->reply("/api_v1/get_shinsei.php", {200, "sinsei_v_no=0.9.0"});
    auto f = game("iphone-notch");
    ASSERT_TRUE(runUntil(
        f->run.loop, [&] { return f->client().settingsReceived() && !f->ads().sinsaPending(); }));
    EXPECT_FALSE(f->ads().isSinsaMode());
    f->ads().setIDFA("IDFA");
    f->run.ticks(40);
    f->run.app().sceneController->showInterNow("HakoOpen");
    for (int i = 0; i < 80 && f->callsOf("BRVMaxShowInterstitialAd") == 0; ++i) f->run.tick();
    ASSERT_EQ(f->callsOf("BRVMaxShowInterstitialAd"), 1);
    f->raise("didHide", "INTER");
    f->run.ticks(40);
    EXPECT_EQ(f->run.analyticsEvents(), std::vector<std::string>{"IS-HakoOpen"});
    EXPECT_FALSE(f->run.app().sceneController->loading->isShown());
}

// ------------------------------------------------------------------------------ failing replies

constexpr auto TEN_MINUTES = 10 * 60 * 1000.0;

// Answered 3 s of real time later: long past the client's time-out on the virtual clock, which
// a test walks in steps of a few real milliseconds, and short enough not to tie the server's
// worker threads up.
FakeReply held() {
    return {200, "", "text/plain", std::chrono::seconds(3)};
}
FakeReply dropped() {
    FakeReply r;
    r.drop = true;
    return r;
}

struct FailingCase {
    const char* name;
    std::vector<FakeReply> replies;
    bool onEarly;  // review mode 5 s after the start (review table only)
    bool decided;  // review mode on at the end, or the ad unit ids received
    bool pending;  // still asking after ten minutes
    std::size_t minRequests;
    std::size_t maxRequests;
};

class FailingReplies : public ApiServerTest, public ::testing::WithParamInterface<FailingCase> {
protected:
    // Answers the requests of one path with the case's replies in turn, the last for good.
    void answerInTurn(const std::string& path) {
        path_ = path;
        auto replies = GetParam().replies;
        auto next = std::make_shared<std::atomic<std::size_t>>(0);
        server->respond(path, [replies, next, holding = holding_](const RecordedRequest&) {
            FakeReply r = replies[std::min(next->fetch_add(1), replies.size() - 1)];
            *holding = r.delay.count() > 0;
            return r;
        });
    }
    // Each request sent has been answered, or is held by the server.
    bool settled(FakeMaxRun& f) {
        if (!f.run.loop.ioBusy()) return true;
        std::size_t started = 0;
        for (const auto& t : f.run.traces)
            started +=
                t.find(": http GET ") != std::string::npos && t.find(path_) != std::string::npos;
        return *holding_ && requestsTo(path_).size() == started;
    }
    // Ten minutes of the app in front.
    void tenMinutes(FakeMaxRun& f) {
        walk(f.run.loop, TEN_MINUTES, 5000, [&] { return settled(f); });
    }

private:
    std::string path_;
    std::shared_ptr<std::atomic<bool>> holding_ = std::make_shared<std::atomic<bool>>(false);
};

class ReviewCheck : public FailingReplies {};

// Until a reply holds the version, review mode is on for every reply that came (the ads stay
// hidden) and the check asks again every 30 s; a time-out is no reply and changes nothing.
TEST_P(ReviewCheck, ErrorRepliesKeepReviewOnUntilAReplyDecides) {
    const FailingCase& c = GetParam();
    server->reply("/api_v1/get_max.php", {200, "max_in_ios=INTER&max_ban_ios=BANNER"});
    answerInTurn("/api_v1/get_shinsei.php");
    auto f = game("iphone-notch");
    f->ads().setIDFA("IDFA");
    // The settings are in before the clock moves, so only the review check is ever held.
    ASSERT_TRUE(runUntil(f->run.loop, [&] { return f->client().settingsReceived(); }));
    walk(f->run.loop, 5000, 5000,
         [&] { return !requestsTo("/api_v1/get_shinsei.php").empty() && settled(*f); });
    EXPECT_EQ(f->ads().isSinsaMode(), c.onEarly);
    f->ads().showFooter();
    EXPECT_EQ(f->ads().isShownFooter(), !c.onEarly);
    f->ads().closeFooter();
    tenMinutes(*f);
    EXPECT_EQ(f->ads().isSinsaMode(), c.decided);
    EXPECT_EQ(f->ads().sinsaPending(), c.pending);
    const auto asked = requestsTo("/api_v1/get_shinsei.php").size();
    EXPECT_GE(asked, c.minRequests);
    EXPECT_LE(asked, c.maxRequests);
    EXPECT_EQ(requestsTo("/api_v1/get_max.php").size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReviewCheck,
    ::testing::Values(
        // Every 30 s: 1 + 600 / 30 requests at most.
        FailingCase{"Unavailable503",
                    {{503, "<html>Service Unavailable</html>"}},
                    true,
                    true,
                    true,
                    15,
                    21},
        FailingCase{"BadRequest400", {{400, "Bad Request"}}, true, true, true, 15, 21},
        FailingCase{"ServerError500", {{500, ""}}, true, true, true, 15, 21},
        // 30 s time-out, then 30 s delay.
        FailingCase{"TimeOut", {held()}, false, false, true, 8, 11},
        // The HTTP client may try a dropped connection once more by itself.
        FailingCase{"Dropped", {dropped()}, false, false, true, 15, 42},
        FailingCase{"ErrorPageWith200", {{200, "<html>oops</html>"}}, true, true, false, 1, 1},
        FailingCase{"DecidesOffAfterFailures",
                    {{503, "busy"}, {500, ""}, {200, "sinsei_v_no=0.9.0"}},
                    true,
                    false,
                    false,
                    3,
                    3},
        FailingCase{"DecidesOnAfterFailures",
                    {{503, "busy"}, held(), {200, "sinsei_v_no=1.0.0"}},
                    true,
                    true,
                    false,
                    3,
                    3},
        FailingCase{"DecidesOffAfterATimeOut",
                    {held(), {200, "sinsei_v_no=0.9.0"}},
                    false,
                    false,
                    false,
                    2,
                    2}),
    RowName());

class AdSettings : public FailingReplies {};

// A completed reply decides by its body whatever its status: an error page without ids ends the
// asking for the run; an unreadable body, a dropped connection and the time-out ask again 5 s on.
TEST_P(AdSettings, ErrorPagesEndTheAskingAndFailedLoadsAskAgain) {
    const FailingCase& c = GetParam();
    answerInTurn("/api_v1/get_max.php");
    auto f = game("android");
    f->ads().setIDFA("IDFA");
    tenMinutes(*f);
    EXPECT_EQ(f->client().settingsReceived(), c.decided);
    EXPECT_EQ(f->client().sdkInitialized(), c.decided);
    EXPECT_EQ(f->client().settingsPending(), c.pending);
    const auto asked = requestsTo("/api_v1/get_max.php").size();
    EXPECT_GE(asked, c.minRequests);
    EXPECT_LE(asked, c.maxRequests);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AdSettings,
    ::testing::Values(
        FailingCase{
            "ErrorPage503", {{503, "<html>Service Unavailable</html>"}}, false, false, false, 1, 1},
        FailingCase{"BadRequest400", {{400, "Bad Request"}}, false, false, false, 1, 1},
        FailingCase{"EmptyServerError500", {{500, ""}}, false, false, false, 1, 1},
        FailingCase{"NoAdsMarkWith500", {{500, "&chd=0"}}, false, false, false, 1, 1},
        // Every 5 s: 1 + 600 / 5 requests at most.
        FailingCase{
            "UnreadableServerError500", {{500, "max_in_and=%zz"}}, false, false, true, 100, 121},
        FailingCase{"Dropped", {dropped()}, false, false, true, 100, 242},
        // 10 s time-out, then 5 s delay.
        FailingCase{"TimeOut", {held()}, false, false, true, 35, 41},
        FailingCase{"IdsAfterFailures",
                    {held(), {502, "max_in_and=%zz"}, {200, ALL_IDS}},
                    false,
                    true,
                    false,
                    3,
                    3},
        FailingCase{"IdsInAServerErrorReply", {{500, ALL_IDS}}, false, true, false, 1, 1}),
    RowName());

TEST_F(ApiServerTest, OffTheIphoneNoReviewCheckIsSent) {
    server->reply("/api_v1/get_max.php", {200, ALL_IDS});
    auto f = game("android");
    ASSERT_TRUE(runUntil(f->run.loop, [&] { return f->client().settingsReceived(); }));
    f->run.ticks(5);
    EXPECT_TRUE(requestsTo("/api_v1/get_shinsei.php").empty());
    EXPECT_FALSE(f->ads().isSinsaMode());
    EXPECT_EQ(f->client().bannerId().value_or(""), "BANNER");
}

}  // namespace
}  // namespace zemdo::test
