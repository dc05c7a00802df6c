// The opt-in chain per profile, the conversion-value window, sharing around the app's own
// suspension, the system links and the switched-off notification services.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "GameRun.h"
#include "RowName.h"
#include "game/Main.h"
#include "game/ads/AdManager.h"
#include "game/system/MainShori.h"
#include "game/system/MyNotifications.h"
#include "game/system/MyOptIn.h"
#include "game/system/MyPushNotifications.h"
#include "game/system/MyShare.h"
#include "game/system/MySqlLite.h"
#include "game/system/MyTenjin.h"
#include "game/system/QvPushIOS.h"
#include "game/system/Utils/SysUtil.h"
#include "runtime/display/Bitmap.h"

namespace zemdo::test {
namespace {

// The instance is looked up on every call rather than kept in a reference, so a test works with
// whatever instance() returns at that moment.
MainShori& shori() {
    return *MainShori::instance();
}

// The application descriptor of the package, which names the push environment.
void withPushEnvironment(GameRun& run) {
    std::string error;
    run.descriptor = rt::ApplicationDescriptor::parse(
        R"({"versionNumber": "1.0.0", "namespace": "urn:zemdo:runtime/1.0",
            "pushEnvironment": "production"})",
        error);
    // The platform gets a bare pointer into run.descriptor. The parsed descriptor therefore has to
    // stay in the run, unreplaced, for as long as the platform may read it.
    run.platform.descriptor = &*run.descriptor;
}

// No tracking prompt exists on this path. A timer stands in for the answer, and the test follows
// the placeholder id from the opt-in step to the attribution and on to the ads.
TEST(OptIn, DesktopHandsDummyIdfaAfterOneSecondToAttributionThenTheAds) {
    GameRun run;
    run.start();
    run.ticks(2);
    // Lines logged during start-up are thrown away, so the searches and counts below see what
    // call() and its timer write.
    run.logs.clear();
    shori().optIn->call();
    // 999 ms and then 1 ms more bracket the delay of 1000 ms: nothing may be handed over before
    // the last millisecond has passed.
    run.away(999);
    EXPECT_FALSE(shori().tenjin->finishedIDFA());
    EXPECT_FALSE(run.app().adManager->IDFA());
    run.away(1);
    EXPECT_TRUE(shori().optIn->optInCompleted());
    EXPECT_EQ(shori().optIn->idfa(), "Dummy_IDFA");
    EXPECT_TRUE(shori().tenjin->finishedIDFA());
    EXPECT_EQ(run.app().adManager->IDFA(), "Dummy_IDFA");
    // Attribution first: its skip line comes before the push step that follows the ads.
    const auto tenjin = std::find_if(run.logs.begin(), run.logs.end(), [](const std::string& l) {
        return l.find("[MyTenjin] connect()") != std::string::npos;
    });
    const auto push = std::find_if(run.logs.begin(), run.logs.end(), [](const std::string& l) {
        return l.find("optInPushNotification()") != std::string::npos;
    });
    // Both searches give end() when their line is missing. A missing connect() line is therefore
    // never less than push, and the comparison fails for it as well as for a wrong order.
    EXPECT_LT(tenjin, push);
    EXPECT_EQ(run.logsWith("ALL_COMPLETE @ オプトイン処理完了").size(), 1u);
    shori().optIn->call();
    EXPECT_EQ(run.logsWith("call() @ オプトイン実行").size(), 1u) << "a completed chain stays";
}

// One row gives the tracking status before the chain starts and what has to follow from it. With
// idError set the fake fails the id request, and the chain is expected to go on with an empty id.
struct AuthCase {
    const char* name;
    const char* profile;
    rt::TrackingStatus status;
    bool prompts;
    bool idError;
    bool pushRegistration;
};

class OptInChain : public ::testing::TestWithParam<AuthCase> {};

// Plays the platform's side of the chain by hand: answer the authorization if one was asked for,
// answer or fail the id request, then check that the id reached the attribution and the ads.
TEST_P(OptInChain, PromptsOnlyWhileUndecidedThenHandsTheId) {
    const AuthCase& c = GetParam();
    GameRun run(*rt::DeviceProfile::named(c.profile));
    withPushEnvironment(run);
    run.start();
    auto& fakes = *run.nativeFakes;
    fakes.tracking->setStatus(c.status);
    auto& o = *shori().optIn;
    o.call();
    EXPECT_EQ(fakes.tracking->authorizationRequests(), c.prompts ? 1 : 0);
    if (c.prompts) {
        // The id must not be requested while the prompt is still open, so the count is checked
        // before the answer is given.
        EXPECT_EQ(fakes.tracking->advertisingIdRequests(), 0);
        // A refusal does not end the chain: after Denied the id is requested all the same, which
        // the next assertion needs.
        fakes.tracking->answerAuthorization(rt::TrackingStatus::Denied);
        run.tick();
    }
    // An assertion rather than an expectation, because the answer that follows needs an open id
    // request.
    ASSERT_EQ(fakes.tracking->advertisingIdRequests(), 1);
    if (c.idError)
        fakes.tracking->failAdvertisingId("no id");
    else
        fakes.tracking->answerAdvertisingId("ID-42");
    run.tick();
    EXPECT_TRUE(o.optInCompleted());
    const std::string id = c.idError ? "" : "ID-42";
    EXPECT_EQ(o.idfa(), id);
    EXPECT_TRUE(shori().tenjin->finishedIDFA());
    EXPECT_EQ(run.app().adManager->IDFA(), id);
    // Every row runs with the same push environment, so a difference in the number of
    // subscriptions comes from the profile and not from the descriptor.
    EXPECT_EQ(fakes.remoteNotifier->subscriptions().size(), c.pushRegistration ? 1u : 0u);
    EXPECT_EQ(run.logsWith("IDFAErrorHandler() @ IDFA 取得エラー").size(), c.idError ? 1u : 0u);
}

// IphoneUndecided and AndroidNoPrompt share the status NotDetermined, yet the prompt is expected
// on the iPhone alone: the profile counts as well as the status.
INSTANTIATE_TEST_SUITE_P(
    Cases, OptInChain,
    ::testing::Values(AuthCase{"IphoneUndecided", "iphone-notch", rt::TrackingStatus::NotDetermined,
                               true, false, true},
                      AuthCase{"IphoneAuthorized", "iphone-notch", rt::TrackingStatus::Authorized,
                               false, false, true},
                      AuthCase{"IphoneDenied", "iphone-notch", rt::TrackingStatus::Denied, false,
                               false, true},
                      AuthCase{"IphoneRestrictedIdError", "iphone-notch",
                               rt::TrackingStatus::Restricted, false, true, true},
                      AuthCase{"AndroidNoPrompt", "android", rt::TrackingStatus::NotDetermined,
                               false, false, false}),
    RowName());

TEST(OptIn, AMarkedInstallRegistersNoPushAndASecondRegistWithinAMinuteDoesNothing) {
    GameRun run(*rt::DeviceProfile::named("iphone-notch"));
    run.start();
    // The mark has to be stored before call(), since the chain is expected to find it and complete
    // without a subscription.
    run.app().so->data.set("pushFlg", rt::Value(1));
    shori().optIn->call();
    run.nativeFakes->tracking->answerAuthorization(rt::TrackingStatus::Authorized);
    run.tick();
    run.nativeFakes->tracking->answerAdvertisingId("ID");
    run.tick();
    EXPECT_TRUE(shori().optIn->optInCompleted());
    EXPECT_FALSE(shori().optIn->pushRegistration());
    EXPECT_TRUE(run.nativeFakes->remoteNotifier->subscriptions().empty());

    // Built directly, outside the chain. withPushEnvironment() was not called for this run, so
    // neither _regist() call, 59 s apart, is expected to leave a subscription.
    QvPushIOS push("bv-zemdo", "1", "127.0.0.1:9");
    push._regist();
    run.away(59'000);
    push._regist();
    EXPECT_TRUE(run.nativeFakes->remoteNotifier->subscriptions().empty())
        << "the descriptor of this run names no push environment";
}

// A row gives the age of the stored first time and the conversion value stored with it. The field
// sent is both the value expected in the native call and the one expected in storage afterwards.
struct WindowCase {
    const char* name;
    double firstAgoMs;  // < 0: no first time stored
    int storedValue;
    int sent;  // 0: none
};

class ConversionWindow : public ::testing::TestWithParam<WindowCase> {};

// Inside the window the stored value is raised by one, sent and stored again; outside it nothing
// is sent and the stored value stays as it was.
TEST_P(ConversionWindow, RaisesTheValueWithin24HoursOfTheFirstRun) {
    const WindowCase& c = GetParam();
    GameRun run(*rt::DeviceProfile::named("iphone-notch"));
    run.start();
    auto& so = *run.app().so;
    const double now = run.loop.wallMs();
    // A negative age seeds nothing, so that case is judged by what start() itself did on an empty
    // store.
    if (c.firstAgoMs >= 0) {
        so.data.set("tenjinFirstTime", rt::Value(now - c.firstAgoMs));
        so.data.set("conversionValue", rt::Value(c.storedValue));
    }
    auto fake = run.nativeFakes->extension("jp.brevanta.Tenjin");
    ASSERT_TRUE(fake);
    // The first run's window ran at start-up; the later starts run it here.
    const auto before = c.firstAgoMs < 0 ? 0 : fake->calls().size();
    if (c.firstAgoMs >= 0) shori().tenjin->registerAppForAdNetworkAttribution();
    std::vector<rt::FakeNativeExtension::Call> calls;
    // Calls with other names go to the same extension and would upset the exact comparison below,
    // so they are filtered out by name.
    for (auto it = fake->calls().begin() + static_cast<long>(before); it != fake->calls().end();
         ++it)
        if (it->function.find("Attribution") != std::string::npos ||
            it->function.find("Conversion") != std::string::npos)
            calls.push_back(*it);
    // The vectors are compared in order, so on a first run the registration has to come before the
    // first value.
    std::vector<rt::FakeNativeExtension::Call> expected;
    if (c.firstAgoMs < 0) expected.push_back({"BRVTenjinRegisterAppForAdNetworkAttribution", {}});
    if (c.sent) expected.push_back({"BRVTenjinUpdateConversionValue", {c.sent}});
    EXPECT_EQ(calls, expected);
    // Storage has to agree with what was sent; with nothing sent the seeded value must be
    // unchanged.
    EXPECT_EQ(so.data.get("conversionValue").toInt(), c.sent ? c.sent : c.storedValue);
}

// The limit belongs to the window: an age of exactly 86,400,000 ms still raises 4 to 5, while 25
// hours, 90,000,000 ms, leaves 2 alone. Sixty days make 5,184,000,000 ms, more than a 32-bit
// integer holds, and must count as closed too.
INSTANTIATE_TEST_SUITE_P(Cases, ConversionWindow,
                         ::testing::Values(WindowCase{"FirstRun", -1, 0, 1},
                                           WindowCase{"TwentyThreeHours", 23 * 3600e3, 1, 2},
                                           WindowCase{"ExactlyADay", 86'400'000, 4, 5},
                                           WindowCase{"TwentyFiveHours", 25 * 3600e3, 2, 0},
                                           WindowCase{"SixtyDays", 60 * 86'400e3, 2, 0}),
                         RowName());

struct StoredFirstCase {
    const char* name;
    rt::Value first;  // the stored tenjinFirstTime
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of the struct. A failing case is then printed by its name instead of its bytes.
void PrintTo(const StoredFirstCase& c, std::ostream* os) {
    *os << c.name;
}

class StoredFirstTime : public ::testing::TestWithParam<StoredFirstCase> {};

// A first time no 64-bit integer holds is no first time: the app registers again and the
// window runs from now, for 24 hours and no longer.
TEST_P(StoredFirstTime, ThatNoIntegerHoldsRegistersAgainFromNow) {
    GameRun run(*rt::DeviceProfile::named("iphone-notch"));
    run.start();
    auto& so = *run.app().so;
    // Written after start(), so the case's value replaces whatever the start-up stored and the
    // next call has to judge it.
    so.data.set("tenjinFirstTime", GetParam().first);
    so.data.set("conversionValue", rt::Value(3));
    auto fake = run.nativeFakes->extension("jp.brevanta.Tenjin");
    ASSERT_TRUE(fake);
    const auto before = fake->calls().size();
    shori().tenjin->registerAppForAdNetworkAttribution();
    const std::vector<rt::FakeNativeExtension::Call> calls(
        fake->calls().begin() + static_cast<long>(before), fake->calls().end());
    // Registration is repeated, but the conversion value goes on from the stored 3 to 4 and does
    // not begin again at 1.
    EXPECT_EQ(calls, (std::vector<rt::FakeNativeExtension::Call>{
                         {"BRVTenjinRegisterAppForAdNetworkAttribution", {}},
                         {"BRVTenjinUpdateConversionValue", {4}}}));
    // The first time is stored in whole milliseconds, hence the floor. The clock must not move
    // between the registration and this line.
    EXPECT_EQ(so.data.get("tenjinFirstTime"), rt::Value(std::floor(run.loop.wallMs())));
    // 25 hours after the repaired first time the window must be closed. If the bad value were
    // still in place, the call below could register once more.
    run.away(25 * 3600e3);
    const auto later = fake->calls().size();
    shori().tenjin->registerAppForAdNetworkAttribution();
    EXPECT_EQ(fake->calls().size(), later) << "the window closed a day after the new first time";
}

// A 64-bit integer ends near 9.22e18 on either side, so 1e20 and -1e19 both lie outside it. The
// two text rows expect the same treatment for values that were stored as strings.
INSTANTIATE_TEST_SUITE_P(
    Cases, StoredFirstTime,
    ::testing::Values(StoredFirstCase{"Infinity",
                                      rt::Value(std::numeric_limits<double>::infinity())},
                      StoredFirstCase{"BeyondInt64", rt::Value(1e20)},
                      StoredFirstCase{"BelowInt64", rt::Value(-1e19)},
                      StoredFirstCase{"NaN", rt::Value(std::nan(""))},
                      StoredFirstCase{"InfinityAsStoredText", rt::Value("Infinity")},
                      StoredFirstCase{"BeyondInt64AsStoredText", rt::Value("1e+20")}),
    RowName());

// The stored value is already 2,147,483,647. Adding one would overflow a signed 32-bit integer,
// which is undefined in C++, so the same number is expected in the call.
TEST(ConversionWindow, AValueAtTheTopOfIntIsSentAgainRatherThanOverflowing) {
    GameRun run(*rt::DeviceProfile::named("iphone-notch"));
    run.start();
    auto& so = *run.app().so;
    so.data.set("conversionValue", rt::Value(std::numeric_limits<std::int32_t>::max()));
    auto fake = run.nativeFakes->extension("jp.brevanta.Tenjin");
    ASSERT_TRUE(fake);
    shori().tenjin->registerAppForAdNetworkAttribution();
    // back() on an empty vector is undefined, so the test stops here if nothing was recorded.
    ASSERT_FALSE(fake->calls().empty());
    EXPECT_EQ(fake->calls().back(),
              (rt::FakeNativeExtension::Call{"BRVTenjinUpdateConversionValue",
                                             {std::numeric_limits<std::int32_t>::max()}}));
}

TEST(ConversionWindow, AndroidWritesNeitherKey) {
    GameRun run(*rt::DeviceProfile::named("android"));
    run.start();
    // Undefined, not 0: the keys must be absent after a start on this profile, where an iPhone's
    // first run stores them.
    EXPECT_TRUE(run.app().so->data.get("tenjinFirstTime").isUndefined());
    EXPECT_TRUE(run.app().so->data.get("conversionValue").isUndefined());
}

// The events are raised one after the other, then waitMs passes. The field resumed tells whether
// the game must be running again at the end.
struct ShareCase {
    const char* name;
    bool refuse;
    std::vector<rt::ShareEventType> events;
    double waitMs;
    bool resumed;
};

class Share : public ::testing::TestWithParam<ShareCase> {};

TEST_P(Share, TheGameStaysSuspendedUntilTheSheetCloses) {
    const ShareCase& c = GetParam();
    GameRun run(*rt::DeviceProfile::named("iphone-notch"));
    run.start();
    run.ticks(2);
    auto& sheet = *run.nativeFakes->share;
    // Set before openShare(), because the refusal has to meet the request itself.
    sheet.setRefuse(c.refuse);
    auto picture = std::make_shared<rt::Bitmap>("BMP_SHARE", 10, 10);
    SysUtil::openShare("line1\nline2", picture);
    ASSERT_EQ(sheet.requests().size(), 1u);
    EXPECT_EQ(sheet.requests()[0], (rt::ShareRequest{"line1\nline2", "BMP_SHARE", ""}));
    for (auto type : c.events) {
        // Checked before each event, so in the case Closed it also proves that Completed alone has
        // not resumed the game.
        EXPECT_EQ(run.app().chudanFlg, 1);
        sheet.raise({type, "", ""});
        run.tick();
    }
    if (c.waitMs > 0) run.away(c.waitMs);
    EXPECT_EQ(run.app().chudanFlg, c.resumed ? 0 : 1);
    // Two flags carry the suspension, one in the app and one static in MainShori. They have to
    // change together.
    EXPECT_EQ(MainShori::chudanSystemFlg, !c.resumed);
    EXPECT_EQ(run.logsWith("toShare でERROR発生").size(), c.refuse ? 1u : 0u);
}

// Completed, Cancelled and Failed leave the game suspended when they come alone; Closed ends the
// suspension. Without it a refusal ends it at once, and a silent sheet ends it after
// SHARE_LIMIT_MS.
INSTANTIATE_TEST_SUITE_P(
    Cases, Share,
    ::testing::Values(
        ShareCase{
            "Closed", false, {rt::ShareEventType::Completed, rt::ShareEventType::Closed}, 0, true},
        ShareCase{"CompletedOnly", false, {rt::ShareEventType::Completed}, 0, false},
        ShareCase{"CancelledOnly", false, {rt::ShareEventType::Cancelled}, 0, false},
        ShareCase{"FailedOnly", false, {rt::ShareEventType::Failed}, 0, false},
        ShareCase{"RefusedAtOnce", true, {}, 0, true},
        ShareCase{"NeverCloses", false, {}, MyShare::SHARE_LIMIT_MS, true}),
    RowName());

TEST(Share, TheDesktopHasNoSheetAndKeepsRunning) {
    GameRun run;
    run.start();
    SysUtil::openShare("text");
    // No sheet exists here that could raise Closed, so the game must not be suspended in the first
    // place.
    EXPECT_EQ(run.app().chudanFlg, 0);
    EXPECT_EQ(run.logsWith("[MyShare] この端末はサポートされていません。").size(), 2u);
}

TEST(SysUtilLinks, OpenTheirPagesInTheBrowser) {
    GameRun run(*rt::DeviceProfile::named("desktop"),
                {"api_host=api.test", "site_host=site.test", "social_url=https://social.test/x"});
    run.start();
    SysUtil::openReview();
    SysUtil::openLineFriend();
    SysUtil::openPrivacyPolicy();
    SysUtil::openOfficialTwitter();
    // The whole list is compared in order, so each of the four calls has to open exactly one page.
    EXPECT_EQ(run.browser.openedUrls(),
              (std::vector<std::string>{"https://api.test/api_v1/review.php?app_id=184",
                                        "https://api.test/bv-friend?184-banner",
                                        "https://site.test/app_p/privacy.html",
                                        "https://social.test/x"}));
    EXPECT_EQ(SysUtil::storeRedirectUrl(), "https://api.test/bv-zemdo");
    // The contact link throws instead of opening a page; the count of four below shows that
    // neither it nor storeRedirectUrl() reached the browser.
    EXPECT_THROW(SysUtil::openContact(), std::logic_error);
    EXPECT_EQ(run.browser.openedUrls().size(), 4u);
}

TEST(SysUtilLinks, UserIdIsMadeOnceAndStored) {
    GameRun run;
    run.start();
    const std::string id = SysUtil::getUserId();
    ASSERT_EQ(id.size(), 16u);
    // Plain range checks accept the 52 ASCII letters and reject digits, signs and the bytes of
    // multibyte characters.
    for (char ch : id) EXPECT_TRUE((ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z')) << id;
    EXPECT_EQ(SysUtil::getUserId(), id);
    // Read from the stored data rather than through getUserId(), so an id that was kept in memory
    // alone would fail here.
    EXPECT_EQ(GameRun::storedValue(run.working(), "bv_user_id"), id);
}

TEST(SwitchedOffNotifications, AnswerWithoutTouchingThePackage) {
    GameRun run(*rt::DeviceProfile::named("iphone-notch"));
    run.start();
    // The answer starts as true, so the false expected below can come from the callback alone.
    bool answered = false, answer = true;
    shori().pushNotification->register_([&](bool ok) {
        answered = true;
        answer = ok;
    });
    // No tick runs in between: the callback has to be called inside register_() itself.
    EXPECT_TRUE(answered);
    EXPECT_FALSE(answer);
    EXPECT_EQ(run.logsWith("封印中のためスキップ。").size(), 2u) << "initialize and register";
    EXPECT_FALSE(SysUtil::hasPushNotificationAuth());
    EXPECT_FALSE(SysUtil::hasLocalNotificationAuth());
    SysUtil::reserveLocalNotification("t", "m", 10);
    EXPECT_EQ(run.logsWith("通知機能が有効化されていません。").size(), 1u);
    // A suspension and a resumption have to pass without an exception while the services are
    // switched off.
    MainShori::instance()->deactivate(false);
    MainShori::instance()->activate(false);
    EXPECT_EQ(shori().pushNotification->env(), "production");
}

}  // namespace
}  // namespace zemdo::test
