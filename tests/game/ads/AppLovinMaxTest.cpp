// The mediation client on a phone profile with the fake plug-in: settings replies, the SDK
// start, load back-off, the reward rules and the results of shown videos.

#include <gtest/gtest.h>

#include <string>

#include "FakeMax.h"
#include "RowName.h"
#include "game/ads/VideoAdResult.h"
#include "game/system/MainShori.h"

namespace zemdo::test {
namespace {

// ------------------------------------------------------------------------------ settings

struct SettingsCase {
    const char* name;
    const char* profile;
    // A std::string and not a literal pointer, because two rows build their body at run time: one
    // with 41 fields, one with an id of 5000 characters.
    std::string body;
    bool received;  // the SDK starts
    bool askedAgain;
    // The ids expected after the reply. The word "none" stands for an absent id, since the test
    // reads both optionals through value_or("none").
    const char* inter;
    const char* banner;
};

class SettingsReply : public ::testing::TestWithParam<SettingsCase> {};

// The body goes straight into onSettings, so each row tests only how a reply is read. Three
// outcomes are told apart: ids received and the SDK started, no ids and the asking ended, or an
// undecodable body that leaves a retry pending.
TEST_P(SettingsReply, DecidesTheAdUnitsForTheRun) {
    const SettingsCase& c = GetParam();
    FakeMaxRun f(c.profile);
    f.start();
    AppLovinMax& max = f.client();
    ASSERT_TRUE(max.settingsPending());
    // The SDK start needs both the ids and the advertising id. With the latter given first,
    // whether the SDK starts below depends on the body alone.
    f.ads().setIDFA("IDFA");
    max.onSettings(c.body);
    EXPECT_EQ(max.settingsReceived(), c.received);
    EXPECT_EQ(max.settingsRetryPending(), c.askedAgain);
    // Asked again only while no outcome is known; ended otherwise.
    EXPECT_EQ(max.settingsPending(), c.askedAgain);
    // An id that is present but empty counts as absent: "max_in_and=INTER&max_ban_and=" gives
    // INTER for the interstitial and "none" for the banner, and that single id is enough to start
    // the SDK.
    EXPECT_EQ(max.interstitialId().value_or("none"), c.inter);
    EXPECT_EQ(max.bannerId().value_or("none"), c.banner);
    f.run.ticks(2);
    EXPECT_EQ(max.sdkInitialized(), c.received);
    EXPECT_EQ(f.callsOf("BRVMaxInitializeSdk"), c.received ? 1 : 0);
}

// The rows separate a readable body without usable ids, which is final, from one that cannot be
// decoded, which is asked for again. "<html>Service Unavailable</html>" is therefore final, while
// "max_in_and=%zz" is not, as zz are no hex digits. Ids under the other platform's field names
// count as no ids.
INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsReply,
    ::testing::Values(
        SettingsCase{"Empty", "android", "", false, false, "none", "none"},
        SettingsCase{"NoAdsMark", "android", "&chd=0", false, false, "none", "none"},
        SettingsCase{"AllFour", "android", ALL_IDS, true, false, "INTER", "BANNER"},
        SettingsCase{"PartialIds", "android", "max_in_and=INTER&max_ban_and=", true, false, "INTER",
                     "none"},
        SettingsCase{"OnlyTheOtherPlatform", "android", "max_in_ios=I&max_ban_ios=B", false, false,
                     "none", "none"},
        SettingsCase{"IosReadsIosFields", "iphone-notch", "max_in_and=A&max_in_ios=I&max_ban_ios=B",
                     true, false, "I", "B"},
        SettingsCase{"ErrorPageWithoutIds", "android", "<html>Service Unavailable</html>", false,
                     false, "none", "none"},
        SettingsCase{"Unparsable", "android", "max_in_and=%zz", false, true, "none", "none"},
        // More than a settings reply holds: refused undecoded, asked again.
        SettingsCase{"TooManyFields", "android",
                     [] {
                         // The first field is a good id and 40 more follow, 41 in all. Expecting
                         // "none" for the interstitial shows that the reply is refused whole and
                         // not read up to the limit.
                         std::string body = "max_in_and=INTER";
                         for (int i = 0; i < 40; ++i) body += "&x" + std::to_string(i) + "=1";
                         return body;
                     }(),
                     false, true, "none", "none"},
        SettingsCase{"IdTooLong", "android", "max_in_and=" + std::string(5000, 'I'), false, true,
                     "none", "none"}),
    RowName());

TEST(Settings, AnUnparsableReplyIsAskedAgainAfterFiveSeconds) {
    FakeMaxRun f;
    f.start();
    f.client().onSettings("max_in_and=%G0");
    EXPECT_FALSE(f.run.logsWith("受信データが不正。リトライします。").empty());
    // Drops the request made at the start from the traces, so that the counts below see only the
    // retry.
    f.run.traces.clear();
    // 4999 ms and then 1 ms more pin the delay to exactly 5000 ms: no request on the last
    // millisecond before it, one request on it.
    f.run.away(4999);
    EXPECT_TRUE(f.run.tracesWith("http GET https://127.0.0.1:9/api_v1/get_max.php").empty());
    f.run.away(1);
    EXPECT_EQ(f.run.tracesWith("http GET https://127.0.0.1:9/api_v1/get_max.php").size(), 1u);
}

// Runs both orders of arrival. After the first half alone nothing may start; after the second the
// SDK is initialized once, even though the advertising id is then set again.
TEST(Settings, TheSdkStartsWhenTheSecondOfIdsAndAdvertisingIdArrives) {
    for (bool idFirst : {true, false}) {
        SCOPED_TRACE(idFirst ? "id first" : "settings first");
        FakeMaxRun f;
        f.start();
        if (idFirst)
            f.ads().setIDFA("");  // the id after an error still counts
        else
            f.client().onSettings(ALL_IDS);
        f.run.ticks(2);
        EXPECT_FALSE(f.client().sdkInitialized());
        if (idFirst)
            f.client().onSettings(ALL_IDS);
        else
            f.ads().setIDFA("");
        f.ads().setIDFA("");  // the same id again is not passed on
        f.run.ticks(2);
        EXPECT_TRUE(f.client().sdkInitialized());
        EXPECT_EQ(f.callsOf("BRVMaxInitializeSdk"), 1);
        // Set up as the start event asks: both videos loading, banner and rectangle hidden.
        EXPECT_EQ(f.callsOf("BRVMaxInitInterstitialAd"), 1);
        EXPECT_EQ(f.callsOf("BRVMaxLoadRewardedAd"), 1);
        EXPECT_EQ(f.callsOf("BRVMaxHideBanner"), 1);
        EXPECT_EQ(f.callsOf("BRVMaxHideMRec"), 1);
        EXPECT_TRUE(f.client().isReadyBanner());
        EXPECT_TRUE(f.client().isReadyMRec());
    }
}

// ------------------------------------------------------------------------------ loading

TEST(Loading, FailuresBackOffTwoFourEightSixteenSixteenAndASuccessResets) {
    FakeMaxRun f;
    f.start();
    // Set before startSdk because the SDK start already sends the first load, and that one has to
    // fail too.
    f.loadAnswer = "fail";
    f.startSdk();
    AppLovinMax& max = f.client();
    std::vector<double> delays;
    // Each round starts with the retry timer of the previous failure running and ends when its own
    // retry has failed, which sets the delay that the next round reads.
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(max.interstitialRetryRunning());
        delays.push_back(max.interstitialRetryDelay());
        const int loads = f.callsOf("BRVMaxLoadInterstitialAd");
        f.run.away(max.interstitialRetryDelay() - 1);
        EXPECT_EQ(f.callsOf("BRVMaxLoadInterstitialAd"), loads);  // not before its time
        f.run.away(1);
        EXPECT_EQ(f.callsOf("BRVMaxLoadInterstitialAd"), loads + 1);
        // Lets the failure of the retry arrive without moving the clock; only then is the next
        // delay set.
        f.run.away(0);
    }
    // The delay doubles from 2000 ms and stays at 16000 ms from the fourth failure on.
    EXPECT_EQ(delays, (std::vector<double>{2000, 4000, 8000, 16000, 16000}));
    EXPECT_EQ(max.interstitialAttempts(), 6);  // the first load and five retries failed
    f.loadAnswer = "ok";
    f.run.away(16000);
    EXPECT_EQ(max.interstitialAttempts(), 0);
    EXPECT_FALSE(max.interstitialRetryRunning());
    // Takes the loaded video away in the fake, so that the readiness query below finds none and
    // has to load.
    f.loaded["INTER"] = false;
    f.loadAnswer = "fail";
    EXPECT_FALSE(max.isReadyInterstitial());  // starts a load
    f.run.away(0);
    // Without the reset by the success this would be the seventh failure in a row, with a delay of
    // 16000 ms; 2000 ms shows that counting began anew.
    EXPECT_EQ(max.interstitialRetryDelay(), 2000);
}

TEST(Loading, AFailureWhileSuspendedWaitsForTheResume) {
    FakeMaxRun f;
    f.start();
    // The load stays unanswered, so the test can raise its failure by hand once the app is
    // suspended.
    f.loadAnswer = "hold";
    f.startSdk();
    f.run.lifecycle.postDeactivate();
    f.run.tick();
    ASSERT_EQ(f.run.app().chudanFlg, 1);
    f.raise("didFailToLoad", "INTER");
    f.run.away(0);
    AppLovinMax& max = f.client();
    // A failure during the suspension is only remembered: no timer starts and the attempt is not
    // counted.
    EXPECT_TRUE(max.interstitialLoadSuspended());
    EXPECT_FALSE(max.interstitialRetryRunning());
    EXPECT_EQ(max.interstitialAttempts(), 0);
    const int loads = f.callsOf("BRVMaxLoadInterstitialAd");
    // A minute is well beyond the longest back-off of 16 s, so a timer left running would have
    // shown up as another load.
    f.run.away(60000);
    EXPECT_EQ(f.callsOf("BRVMaxLoadInterstitialAd"), loads);
    // Has to be set before the activation, because the resume sends the load at once.
    f.loadAnswer = "fail";
    f.run.lifecycle.postActivate();
    f.run.tick();
    EXPECT_EQ(f.callsOf("BRVMaxLoadInterstitialAd"), loads + 1);  // at once on the resume
    f.run.away(0);
    // Only the failure after the resume counts. Had the one during the suspension counted as well,
    // this would be 2 and the delay 4000 ms.
    EXPECT_EQ(max.interstitialAttempts(), 1);
    EXPECT_EQ(max.interstitialRetryDelay(), 2000);
}

TEST(Loading, OneLoadAtATimeAndNoneWhileTheRetryTimerRuns) {
    FakeMaxRun f;
    f.start();
    f.loadAnswer = "hold";
    f.startSdk();
    // The readiness query also asks for a load when no video is there. The load from the SDK start
    // is still open, so neither of these two calls may send another.
    EXPECT_FALSE(f.client().isReadyInterstitial());
    EXPECT_FALSE(f.client().isReadyInterstitial());
    EXPECT_EQ(f.callsOf("BRVMaxLoadInterstitialAd"), 1);
    f.raise("didFailToLoad", "INTER");
    f.run.away(0);
    // The failure has ended the open load, but now the retry timer runs, and the query must not
    // overtake it.
    EXPECT_FALSE(f.client().isReadyInterstitial());
    EXPECT_EQ(f.callsOf("BRVMaxLoadInterstitialAd"), 1);
}

// ------------------------------------------------------------------------------ videos

struct RewardCase {
    const char* name;
    double shownMs;        // from the show request to the end event
    const char* before;    // an event of the rewarded unit before the end, or ""
    const char* end;       // "didHide" or "didFailToDisplay"
    double rewardAfterMs;  // a reward event this long after the hide; negative: none
    const char* result;
};

class RewardRules : public ::testing::TestWithParam<RewardCase> {};

// A video counts as finished on a reward event, on a click, or once it has been up for 15 s.
// Otherwise a hide gives "canceled" and a display failure gives "failed". The callback must get
// one result, and the suspension must be lifted whatever that result is.
TEST_P(RewardRules, TheResultFollowsTheRewardRules) {
    const RewardCase& c = GetParam();
    FakeMaxRun f;
    f.start();
    f.startSdk();
    std::vector<std::string> results;
    ASSERT_TRUE(f.ads().isReadyRewardedAd());
    f.ads().playRewardedAd("Hint", [&](const std::string& r) { results.push_back(r); });
    EXPECT_EQ(f.run.app().chudanFlg, 1);  // the app's own suspension
    EXPECT_EQ(f.callsOf("BRVMaxShowRewardedAd"), 1);
    if (*c.before) f.raise(c.before, "REWARD");
    f.run.away(c.shownMs);
    f.raise(c.end, "REWARD");
    f.run.away(0);
    // A hide leaves the result open for a second, so that a reward event arriving just after it
    // still counts. A display failure has no such wait, and its result is expected straight away.
    if (std::string(c.end) == "didHide") {
        EXPECT_TRUE(results.empty());  // decided one second after the hide
        if (c.rewardAfterMs >= 0) {
            f.run.away(c.rewardAfterMs);
            f.raise("didRewardUser", "REWARD");
            f.run.away(0);
        }
        // With a reward 999 ms after the hide, 1 ms completes the second since the hide, and the
        // next 999 ms make it a full second since the reward as well. Without a reward event this
        // is 1000 ms and then 0.
        f.run.away(1000 - std::max(0.0, c.rewardAfterMs));
        f.run.away(std::max(0.0, c.rewardAfterMs));
    }
    EXPECT_EQ(results, std::vector<std::string>{c.result});
    EXPECT_EQ(f.run.app().chudanFlg, 0);
    // The analytics event is "RV-" and the placement name, and is queued only for "finished"; a
    // canceled or failed video leaves none.
    const auto events = f.run.analyticsEvents();
    EXPECT_EQ(events, std::string(c.result) == "finished" ? std::vector<std::string>{"RV-Hint"}
                                                          : std::vector<std::string>{});
    EXPECT_FALSE(f.client().isPlayingVideoAd());
    EXPECT_EQ(f.callsOf("BRVMaxLoadRewardedAd"), 2);  // the next one loads
}

// The rows at 14999 and 15000 ms pin the time rule: the limit itself already counts. The last row
// shows that the time rule also outweighs a display failure.
INSTANTIATE_TEST_SUITE_P(
    Cases, RewardRules,
    ::testing::Values(RewardCase{"ClosedEarly", 5000, "", "didHide", -1, "canceled"},
                      RewardCase{"Closed14999ms", 14999, "", "didHide", -1, "canceled"},
                      RewardCase{"Closed15000ms", 15000, "", "didHide", -1, "finished"},
                      RewardCase{"RewardEvent", 3000, "didRewardUser", "didHide", -1, "finished"},
                      RewardCase{"Clicked", 3000, "didClick", "didHide", -1, "finished"},
                      RewardCase{"Reward999msAfterHide", 3000, "", "didHide", 999, "finished"},
                      RewardCase{"FailedToDisplay", 100, "", "didFailToDisplay", -1, "failed"},
                      RewardCase{"FailedAfterFifteenSeconds", 15000, "", "didFailToDisplay", -1,
                                 "finished"}),
    RowName());

TEST(Videos, ARewardAfterTheResultChangesNothing) {
    FakeMaxRun f;
    f.start();
    f.startSdk();
    std::vector<std::string> results;
    f.ads().playRewardedAd("Anser", [&](const std::string& r) { results.push_back(r); });
    f.raise("didHide", "REWARD");
    // The hide has to arrive before the clock moves, so that the next 1000 ms are the full wait
    // after it and the result is settled before the reward is raised.
    f.run.away(0);
    f.run.away(1000);
    f.raise("didRewardUser", "REWARD");
    f.run.away(2000);
    EXPECT_EQ(results, std::vector<std::string>{"canceled"});
    EXPECT_TRUE(f.run.analyticsEvents().empty());
}

TEST(Videos, AnInterstitialEndsAtItsHideAndAClickDoesNotChangeIt) {
    FakeMaxRun f;
    f.start();
    f.startSdk();
    std::vector<std::string> results;
    ASSERT_TRUE(f.ads().isReadyInterstitial());
    f.ads().playInterstitial(
        "HakoOpen", [&](const std::string& r) { results.push_back(r); }, "SceneChange");
    EXPECT_EQ(f.run.app().chudanFlg, 1);
    f.raise("didClick", "INTER");
    f.raise("didHide", "INTER");
    // Unlike a rewarded video, an interstitial has no wait after its hide, so the result is
    // expected without any time passing.
    f.run.away(0);
    EXPECT_EQ(results, std::vector<std::string>{"finished"});
    EXPECT_EQ(f.run.app().chudanFlg, 0);
    EXPECT_EQ(f.run.analyticsEvents(), std::vector<std::string>{"IS-HakoOpen"});
    EXPECT_EQ(f.run.logsWith("VIDEO AD TAP").size(), 1u);
}

struct NoEndCase {
    const char* name;
    // Selects the play call and also the unit, REWARD or INTER, on which the events are raised.
    bool rewarded;
    const char* before;  // an event of the video's unit while it is up, or ""
    const char* result;
    const char* event;  // the analytics event queued, or ""
};

class NoEnd : public ::testing::TestWithParam<NoEndCase> {};

// A video whose end never comes is ended after the limit, keeping a reward already earned.
TEST_P(NoEnd, AVideoThatNeverEndsIsEndedAndTheGameResumes) {
    const NoEndCase& c = GetParam();
    FakeMaxRun f;
    f.start();
    f.startSdk();
    std::vector<std::string> results;
    auto keep = [&](const std::string& r) { results.push_back(r); };
    if (c.rewarded)
        f.ads().playRewardedAd("Hint", keep);
    else
        f.ads().playInterstitial("HakoOpen", keep, "SceneChange");
    const char* unit = c.rewarded ? "REWARD" : "INTER";
    f.run.away(1000);
    if (*c.before) f.raise(c.before, unit);
    // 1000 ms have passed already, so this stops at VIDEO_LIMIT_MS - 1, the last moment at which
    // the video may still be up. The next millisecond reaches the limit, which counts from the
    // start and is not moved by the event raised in between.
    f.run.away(AppLovinMax::VIDEO_LIMIT_MS - 1001);
    EXPECT_TRUE(results.empty());
    EXPECT_EQ(f.run.app().chudanFlg, 1);
    f.run.away(1);
    EXPECT_EQ(results, std::vector<std::string>{c.result});
    EXPECT_EQ(f.run.app().chudanFlg, 0);
    // A late end of that video gives no second result.
    f.raise("didRewardUser", unit);
    f.raise("didHide", unit);
    f.run.away(0);
    // Longer than the one-second wait after a hide, so a second result caused by the late events
    // would have come by now.
    f.run.away(2000);
    EXPECT_EQ(results, std::vector<std::string>{c.result});
    EXPECT_EQ(f.run.analyticsEvents(),
              *c.event ? std::vector<std::string>{c.event} : std::vector<std::string>{});
}

// At the limit a video without a reward is "failed", not "canceled", and having been displayed
// earns nothing. A click counts as a reward for a rewarded video only, while a reward event counts
// for an interstitial too.
INSTANTIATE_TEST_SUITE_P(
    Cases, NoEnd,
    ::testing::Values(NoEndCase{"RewardedWithoutReward", true, "", "failed", ""},
                      NoEndCase{"RewardedAfterRewardEvent", true, "didRewardUser", "finished",
                                "RV-Hint"},
                      NoEndCase{"RewardedAfterClick", true, "didClick", "finished", "RV-Hint"},
                      NoEndCase{"RewardedShownOnlyAfterDisplay", true, "didDisplay", "failed", ""},
                      NoEndCase{"InterstitialAlone", false, "", "failed", ""},
                      NoEndCase{"InterstitialClicked", false, "didClick", "failed", ""},
                      NoEndCase{"InterstitialAfterRewardEvent", false, "didRewardUser", "finished",
                                "IS-HakoOpen"}),
    RowName());

struct PaddedLevelCase {
    const char* name;
    const char* level;
    bool ends;  // the interstitial's hide is taken as that unit's
};

class PaddedLevel : public ::testing::TestWithParam<PaddedLevelCase> {};

// The level is a comma-separated list of key:value items. White space around an item is dropped,
// inside it is kept: "Revenue:0.01 , AdUnitID:INTER ,X:y" yields the unit INTER, while "Note
// AdUnitID:INTER" has another key and "IN TER" is another id.
TEST_P(PaddedLevel, AHideReachesItsUnitWhateverTheWhiteSpace) {
    const PaddedLevelCase& c = GetParam();
    FakeMaxRun f;
    f.start();
    f.startSdk();
    std::vector<std::string> results;
    f.ads().playInterstitial("HakoOpen", [&](const std::string& r) { results.push_back(r); });
    // raiseStatus takes the whole level text, where raise takes only the unit, so the padding can
    // be written out here.
    f.fake->raiseStatus("didHide", c.level);
    f.run.away(0);
    EXPECT_EQ(results, c.ends ? std::vector<std::string>{"finished"} : std::vector<std::string>{});
    // A hide that matches no unit must leave the video up and not end whichever one happens to be
    // playing.
    EXPECT_EQ(f.client().isPlayingVideoAd(), !c.ends);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PaddedLevel,
    ::testing::Values(PaddedLevelCase{"Plain", "AdUnitID:INTER", true},
                      PaddedLevelCase{"BlankBefore", " AdUnitID:INTER", true},
                      PaddedLevelCase{"BlankAfter", "AdUnitID:INTER ", true},
                      PaddedLevelCase{"LineBreakAfter", "AdUnitID:INTER\n", true},
                      PaddedLevelCase{"AmongUnknownKeys", "Revenue:0.01 , AdUnitID:INTER ,X:y",
                                      true},
                      PaddedLevelCase{"UnknownKeyOnly", "AdUnit:INTER", false},
                      PaddedLevelCase{"KeyInsideAnotherItem", "Note AdUnitID:INTER", false},
                      PaddedLevelCase{"BlankInsideTheId", "AdUnitID:IN TER", false}),
    RowName());

TEST(Videos, EventsOfAnUnknownUnitOrWithoutALevelChangeNothing) {
    FakeMaxRun f;
    f.start();
    f.startSdk();
    std::vector<std::string> results;
    f.ads().playInterstitial("HakoOpen", [&](const std::string& r) { results.push_back(r); });
    f.raise("didHide", "SOMEONE_ELSE");
    f.fake->raiseStatus("didFailToDisplay", "");
    // The key ends at the first colon, so this item is an ErrorMessage whose text merely contains
    // the unit; a plain search for the unit would wrongly end the video.
    f.fake->raiseStatus("didHide", "ErrorMessage:AdUnitID:INTER");
    // The right unit with an event name that the client does not know is ignored as well.
    f.fake->raiseStatus("didSomethingNew", "AdUnitID:INTER");
    f.run.away(0);
    f.run.away(5000);
    EXPECT_TRUE(results.empty());
    EXPECT_TRUE(f.client().isPlayingVideoAd());
    // The proper hide still ends the video, so the stray events have not disturbed its state.
    f.raise("didHide", "INTER");
    f.run.away(0);
    EXPECT_EQ(results, std::vector<std::string>{"finished"});
}

TEST(Videos, ASecondRequestWhileAVideoIsUpIsRefusedAndTheFirstGoesOn) {
    FakeMaxRun f;
    f.start();
    f.startSdk();
    std::vector<std::string> first, second;
    f.ads().playRewardedAd("Hint", [&](const std::string& r) { first.push_back(r); });
    f.ads().playRewardedAd("Anser", [&](const std::string& r) { second.push_back(r); });
    // The refusal comes within the call itself, before the loop has run again.
    EXPECT_EQ(second, std::vector<std::string>{"failed"});
    f.raise("didRewardUser", "REWARD");
    f.raise("didHide", "REWARD");
    f.run.away(0);
    f.run.away(1000);
    EXPECT_EQ(first, std::vector<std::string>{"finished"});
    // The event carries the placement of the first request; had the refused one overwritten it,
    // this would be "RV-Anser".
    EXPECT_EQ(f.run.analyticsEvents(), std::vector<std::string>{"RV-Hint"});
}

TEST(Videos, SuspendAndResumeDuringAVideoKeepTheAppsSuspension) {
    FakeMaxRun f;
    f.start();
    f.startSdk();
    std::vector<std::string> results;
    f.ads().playRewardedAd("Hint", [&](const std::string& r) { results.push_back(r); });
    // The runtime's own suspend and resume fall inside the video. If the resume cleared the flag,
    // the suspension would end while the video is still up.
    f.run.lifecycle.postDeactivate();
    f.run.away(0);
    f.run.away(1'200'000);  // away long enough for a reboot
    f.run.lifecycle.postActivate();
    f.run.away(0);
    EXPECT_EQ(f.run.app().chudanFlg, 1);  // the runtime's resume is ignored
    f.raise("didHide", "REWARD");
    f.run.away(0);
    f.run.away(1000);
    EXPECT_EQ(results, std::vector<std::string>{"finished"});  // shown far beyond 15 s
    EXPECT_EQ(f.run.app().chudanFlg, 0);
    EXPECT_TRUE(f.run.logsWith("rebootCallback").empty());
}

// ------------------------------------------------------------------------------ rectangle

TEST(Rectangle, ItsLoadSendsTheLastPlacementAgain) {
    FakeMaxRun f;
    f.start();
    f.startSdk();
    using V = std::vector<rt::NativeValue>;
    // Gathers the arguments of every placement call in the order sent, so that calls can be both
    // counted and compared.
    auto placements = [&] {
        std::vector<V> out;
        for (const auto& c : f.fake->calls())
            if (c.function == "BRVMaxUpdateMRecPosition") out.push_back(c.args);
        return out;
    };
    // Before any show: the whole width at (0,0).
    ASSERT_EQ(placements(), (std::vector<V>{V{std::string("MREC"), 1.0, 0, 0}}));
    // Showing the rectangle places it anew, which makes the second call; its arguments are the
    // ones that the load has to repeat.
    f.client().showMRec(320, 320, 560);
    ASSERT_EQ(placements().size(), 2u);
    f.raise("didLoad", "MREC");
    f.run.away(0);
    ASSERT_EQ(placements().size(), 3u);
    // If the load sent the starting placement again, a rectangle already on show would jump back
    // to (0,0) at full width.
    EXPECT_EQ(placements()[2], placements()[1]);
    // The load repeats the placement only; it does not show the rectangle a second time.
    EXPECT_EQ(f.callsOf("BRVMaxShowMRec"), 1);
}

}  // namespace
}  // namespace zemdo::test
