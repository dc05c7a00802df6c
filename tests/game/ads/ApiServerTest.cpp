// The review check and the ad settings over HTTPS against the fake API server on 127.0.0.1:
// the requests and their fields, error replies asked again, and review mode on the iPhone
// profile keeping every ad hidden while the scene controller refuses interstitials.

#include <gtest/gtest.h>

#include "FakeMax.h"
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

TEST_F(ApiServerTest, ErrorRepliesAreAskedAgainAndNeverTurnReviewOnOrAdsOff) {
    server->reply("/api_v1/get_max.php", {500, "&chd=0"});
    server->reply("/api_v1/get_shinsei.php", {503, "<html>Service Unavailable</html>"});
    auto f = game("iphone-notch");
    ASSERT_TRUE(runUntil(f->run.loop, [&] {
        return f->client().settingsRetryPending() &&
               requestsTo("/api_v1/get_shinsei.php").size() == 1 &&
               f->run.logsWith("SinsaCheckApi] <ERROR>").size() == 1;
    }));
    EXPECT_FALSE(f->ads().isSinsaMode());
    EXPECT_TRUE(f->ads().sinsaPending());
    EXPECT_TRUE(f->client().settingsPending());
    server->reply("/api_v1/get_max.php", {200, "max_in_ios=INTER"});
    server->reply("/api_v1/get_shinsei.php", {200, "sinsei_v_no=0.9.0"});
    // The settings are asked again after 5 s, the review version after 30 s.
    f->run.away(5000);
    ASSERT_TRUE(runUntil(f->run.loop, [&] { return f->client().settingsReceived(); }));
    EXPECT_EQ(requestsTo("/api_v1/get_max.php").size(), 2u);
    EXPECT_EQ(requestsTo("/api_v1/get_shinsei.php").size(), 1u);
    f->run.away(25000);
    ASSERT_TRUE(runUntil(f->run.loop, [&] { return !f->ads().sinsaPending(); }));
    EXPECT_EQ(requestsTo("/api_v1/get_shinsei.php").size(), 2u);
    EXPECT_FALSE(f->ads().isSinsaMode());
}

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
