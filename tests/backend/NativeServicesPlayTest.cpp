// The native services on the platform table, as the host builds them per device profile, and
// the play-script commands that answer the phone profiles' fakes.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "backend/headless/HeadlessDriver.h"
#include "backend/headless/PlayScript.h"
#include "backend/headless/ScriptRunner.h"
#include "backend/host/Host.h"
#include "runtime/core/Log.h"
#include "runtime/native/NativeServices.h"
#include "runtime/native/TrackingAuthorization.h"

namespace {

namespace fs = std::filesystem;
using rt::NativeExtensionRegistry;

// One headless run on a chosen device profile. A failed start is recorded but does not stop the
// test, and it leaves host and driver null, so each test must assert host before it calls native()
// or play(), which dereference them unchecked.
struct NativeRun {
    fs::path data;
    std::unique_ptr<rt::host::Host> host;
    std::unique_ptr<rt::headless::HeadlessDriver> driver;

    explicit NativeRun(const std::string& profile, std::vector<std::string> extra = {})
        : data(fs::temp_directory_path() /
               ("zemdo-native-" + profile + "-" + std::to_string(::getpid()))) {
        rt::Settings::Inputs in;
        in.overrides = {std::string("package_dir=") + ZEMDO_SOURCE_DIR + "/assets",
                        "data_dir=" + data.string(), "device_profile=" + profile};
        for (auto& o : extra) in.overrides.push_back(std::move(o));
        // Answers every lookup with no value, so variables set on the machine running the tests do
        // not reach the settings this way.
        in.environment = [](const std::string&) { return std::optional<std::string>(); };
        std::string error;
        auto settings = rt::Settings::load(in, error);
        if (settings) host = rt::host::Host::create(*settings, rt::host::HostOptions{}, error);
        // If the settings fail to load, create is skipped and host stays null, so this one check
        // covers both steps and prints the text of the one that failed.
        EXPECT_TRUE(host) << error;
        if (host) driver = std::make_unique<rt::headless::HeadlessDriver>(*host);
    }
    // The members would be destroyed only after this body, too late for remove_all, so they are
    // reset by hand: first the driver, which was built on the host, then the host, and the
    // directory last.
    ~NativeRun() {
        driver.reset();
        host.reset();
        fs::remove_all(data);
    }
    rt::NativeServices& native() { return *host->platform().native; }

    // Plays the script; the error's text, or "" when it ran through.
    std::string play(const std::string& text) {
        // The name given here is what error texts start with, as in "native.play:2: ...". Parse
        // errors and run errors both come back as plain text, so a test needs one comparison for
        // either.
        auto parsed = rt::headless::PlayScript::parse(text, "native.play");
        if (auto* e = std::get_if<rt::headless::ScriptError>(&parsed)) return e->describe();
        // The runner is new for each call but the driver is not, so a second play() goes on with
        // the same host and its services.
        rt::headless::ScriptRunner runner(*driver);
        auto err = runner.run(std::get<rt::headless::PlayScript>(parsed));
        return err ? err->describe() : "";
    }
    std::vector<std::string> tracesFrom(const std::string& prefix) const {
        std::vector<std::string> out;
        for (const auto& l : driver->traceLines())
            if (l.find(prefix) != std::string::npos) out.push_back(l);
        return out;
    }
};

// ---------------------------------------------------------------- the platform table

struct ProfileCase {
    // Becomes the last part of the test's name, where googletest does not take a hyphen:
    // "IphoneNotch" stands beside the profile "iphone-notch".
    const char* name;
    const char* profile;
    // The expected outcome: each check that differs between profiles is derived from this flag.
    bool desktop;
};

class NativeOnPlatform : public ::testing::TestWithParam<ProfileCase> {};

// The desktop row expects no fakes, no tracking or share support, no remote notification styles
// and no plug-ins; the phone rows expect the reverse. Web views must be supported on all of them.
TEST_P(NativeOnPlatform, HostPublishesTheProfilesServices) {
    const ProfileCase& c = GetParam();
    NativeRun run(c.profile);
    ASSERT_TRUE(run.host);
    ASSERT_TRUE(run.host->platform().native);
    rt::NativeServices& n = run.native();
    // Fatal, because the checks below dereference several of these pointers.
    ASSERT_TRUE(n.tracking && n.share && n.webViews && n.pushNotifications &&
                n.localNotifications && n.remoteNotifier && n.extensions);
    // Comparing two booleans tests both directions: for a phone row c.desktop is false, so a null
    // pointer gives true against false and fails.
    EXPECT_EQ(run.host->nativeFakes() == nullptr, c.desktop);
    EXPECT_EQ(n.tracking->isSupported(), !c.desktop);
    EXPECT_EQ(n.share->isSupported(), !c.desktop);
    EXPECT_TRUE(n.webViews->isSupported());
    EXPECT_EQ(n.remoteNotifier->supportedStyles().empty(), c.desktop);
    // The desktop has neither plug-in (its ad calls go to the game's own stub).
    for (auto id : {NativeExtensionRegistry::kMediationId, NativeExtensionRegistry::kAttributionId})
        EXPECT_EQ(n.extensions->create(id) == nullptr, c.desktop) << id;
}

// Without the naming function the rows would be numbered in test reports instead of carrying their
// names.
INSTANTIATE_TEST_SUITE_P(Rows, NativeOnPlatform,
                         ::testing::Values(ProfileCase{"Desktop", "desktop", true},
                                           ProfileCase{"IphoneNotch", "iphone-notch", false},
                                           ProfileCase{"Android", "android", false}),
                         [](const auto& row) { return std::string(row.param.name); });

// ---------------------------------------------------------------- answering the fakes

// What an app asks of the services, and the script's answers, in one trace.
TEST(NativeScript, CommandsAnswerWhatTheAppAsked) {
    NativeRun run("iphone-notch");
    ASSERT_TRUE(run.host);
    rt::NativeServices& n = run.native();
    auto ext = n.extensions->create(NativeExtensionRegistry::kMediationId);
    ASSERT_TRUE(ext);
    // The handlers write "app" lines into the same trace as the script's commands, so the order
    // and the turn of each event can be checked in one list.
    ext->status.connect([](const rt::NativeStatusEvent& e) {
        rt::trace("app status " + e.code + " [" + e.level + "]");
    });
    ext->call("BRVMaxInitializeSdk", false);
    auto view = n.webViews->create({0, -2000, 600, 500});
    // The handler hangs on the view's own signal, so a raw pointer is enough and the lambda takes
    // no ownership of the view.
    view->complete.connect([v = view.get()] { rt::trace("app page \"" + v->title() + "\""); });
    view->error.connect([](const std::string& m) { rt::trace("app page error " + m); });
    // The query is part of the test: the expected trace line ends at ".php", without it.
    view->loadUrl("https://api.test/app_cm/300x250_disp_ver2.php?app_id=184");
    n.share->events.connect([](const rt::ShareEvent& e) {
        // The type is traced as its enum number, so the expected "app share 0" and "app share 3"
        // depend on the enumerators' values.
        rt::trace("app share " + std::to_string(static_cast<int>(e.type)));
    });
    ASSERT_TRUE(n.share->share({"text", "BMP_SHARE", ""}));
    n.tracking->authorizationChanged.connect([](rt::TrackingStatus s) {
        rt::trace("app tracking " + std::string(rt::TrackingAuthorization::statusName(s)));
    });
    n.tracking->advertisingId.connect([](const std::string& id) { rt::trace("app id " + id); });
    // Both requests must be made before the script plays: an answer with nothing waiting for it is
    // refused, as the NoPrompt and NoIdRequest rows below show.
    n.tracking->requestAuthorization();
    n.tracking->requestAdvertisingId();

    EXPECT_EQ(run.play("plugin-status jp.brevanta.Max didInitializeSdk AdUnitID:null\n"
                       "webview-complete \"Own ad\"\n"
                       "webview-fail \"no network\"\n"
                       "share-close completed\n"
                       "tracking-answer authorized\n"
                       "tracking-id ID-1\n"),
              "");
    // Each line starts with its turn. A command is traced in one turn and its handler runs in the
    // next, ahead of the following command: plugin-status at 0, then "app status" and
    // webview-complete at 1. Closing the share sheet gives two events in the same turn, 4. Six
    // commands fill turns 0 to 5, so the last answer arrives at 6.
    const std::vector<std::string> want = {
        "0 plugin jp.brevanta.Max BRVMaxInitializeSdk(false)",
        "0 native webview load https://api.test/app_cm/300x250_disp_ver2.php",
        "0 native share sheet up",
        "0 native tracking prompt",
        "0 native advertising id request",
        "0 script plugin-status jp.brevanta.Max didInitializeSdk AdUnitID:null",
        "1 app status didInitializeSdk [AdUnitID:null]",
        "1 script webview-complete Own ad",
        "2 app page \"Own ad\"",
        "2 script webview-fail no network",
        "3 app page error no network",
        "3 script share-close completed",
        "4 app share 0",
        "4 app share 3",
        "4 script tracking-answer authorized",
        "5 app tracking authorized",
        "5 script tracking-id ID-1",
        "6 app id ID-1",
    };
    // Compares the whole list, so an additional, missing or reordered line fails too.
    EXPECT_EQ(run.driver->traceLines(), want);
    EXPECT_EQ(n.tracking->status(), rt::TrackingStatus::Authorized);

    // A disposed context takes no more events.
    ext->dispose();
    // ext still holds the context, so the refusal comes from dispose() and not from its
    // destruction. The line is 1 because each play() parses its own text.
    EXPECT_EQ(run.play("plugin-status jp.brevanta.Max didLoad\n"),
              "native.play:1: plugin-status: no open context of the plug-in jp.brevanta.Max");
}

// Answers set on the fakes reach contexts opened before and after.
TEST(NativeScript, FakeAnswersReachEveryContextOfThePlugin) {
    // A phone profile is needed here, since the desktop has no fakes to set answers on.
    NativeRun run("android");
    ASSERT_TRUE(run.host);
    auto* fakes = run.host->nativeFakes();
    ASSERT_TRUE(fakes);
    const std::string id(NativeExtensionRegistry::kMediationId);
    // Set before any context exists; the one created next must still see it.
    fakes->answer(id, "BRVMaxIsReadyInterstitialAd", true);
    auto ext = run.native().extensions->create(id);
    ASSERT_TRUE(ext);
    EXPECT_TRUE(ext->callBool("BRVMaxIsReadyInterstitialAd"));
    // No answer was set for this function, and the call then gives false.
    EXPECT_FALSE(ext->callBool("BRVMaxIsReadyRewardedAd"));
    // Replaces the earlier answer while the context is open, and the next call on that same
    // context must see the change.
    fakes->answer(id, "BRVMaxIsReadyInterstitialAd", false);
    EXPECT_FALSE(ext->callBool("BRVMaxIsReadyInterstitialAd"));
    auto other = run.native().extensions->create(NativeExtensionRegistry::kAttributionId);
    ASSERT_TRUE(other);
    EXPECT_FALSE(other->call("BRVMaxIsReadyInterstitialAd")) << "answers belong to one plug-in";
    // Calls are listed in order, with repeats and with the one that had no answer set. The call
    // made through the other plug-in's context is absent.
    EXPECT_EQ(fakes->extension(id)->functionsCalled(),
              (std::vector<std::string>{"BRVMaxIsReadyInterstitialAd", "BRVMaxIsReadyRewardedAd",
                                        "BRVMaxIsReadyInterstitialAd"}));
}

// A secret setting handed to a plug-in (the attribution key) never reaches the trace; other
// texts are traced as they are.
TEST(NativeScript, SecretSettingsHandedToAPlugInAreMaskedInTheTrace) {
    NativeRun run("iphone-notch", {"attribution_sdk_key=K3Y-SECRET-42"});
    ASSERT_TRUE(run.host);
    auto ext = run.native().extensions->create(NativeExtensionRegistry::kAttributionId);
    ASSERT_TRUE(ext);
    // The same function is called with two texts, which shows that masking goes by the value: only
    // the text equal to the setting becomes <secret>, without quotes, while the other is traced in
    // quotes.
    ext->call("BRVTenjinInitialize", std::string("K3Y-SECRET-42"));
    ext->call("BRVTenjinInitialize", std::string("not-a-secret"));
    const std::string id(NativeExtensionRegistry::kAttributionId);
    EXPECT_EQ(
        run.driver->traceLines(),
        (std::vector<std::string>{"0 plugin " + id + " BRVTenjinInitialize(<secret>)",
                                  "0 plugin " + id + " BRVTenjinInitialize(\"not-a-secret\")"}));
}

struct BadCase {
    const char* name;
    const char* profile;
    const char* script;
    // The full text play() must return, position included, so rewording a message means changing
    // its row.
    const char* error;
};

class NativeScriptBad : public ::testing::TestWithParam<BadCase> {};

TEST_P(NativeScriptBad, IsRefusedWithItsLine) {
    const BadCase& c = GetParam();
    NativeRun run(c.profile);
    ASSERT_TRUE(run.host);
    EXPECT_EQ(run.play(std::string("wait 1\n") + c.script + "\n"), c.error);
}

// Some rows fail on the run's state, such as a plug-in not opened or no prompt waiting, others on
// the arguments. BadShareResult and BadTrackingAnswer have no sheet or prompt up either, yet
// expect the argument message, so they also fix that a wrong argument is reported ahead of the
// missing request.
INSTANTIATE_TEST_SUITE_P(
    Rows, NativeScriptBad,
    ::testing::Values(
        BadCase{"DesktopHasNoFakes", "desktop", "plugin-status jp.brevanta.Max didLoad",
                "native.play:2: plugin-status: the desktop profile has no scriptable native "
                "services"},
        BadCase{"UnknownPlugin", "android", "plugin-status jp.brevanta.Nope didLoad x",
                "native.play:2: plugin-status: unknown plug-in \"jp.brevanta.Nope\" (known: "
                "jp.brevanta.Max jp.brevanta.Tenjin)"},
        BadCase{"PluginNotOpened", "android", "plugin-status jp.brevanta.Tenjin didLoad",
                "native.play:2: plugin-status: no open context of the plug-in "
                "jp.brevanta.Tenjin"},
        BadCase{"NoWebView", "ipad", "webview-complete",
                "native.play:2: webview-complete: no web view has been asked to load a page"},
        BadCase{"NoShareSheet", "ipad", "share-close",
                "native.play:2: share-close: no share sheet is up"},
        BadCase{"NoPrompt", "iphone-notch", "tracking-answer denied",
                "native.play:2: tracking-answer: no tracking prompt is waiting for an answer"},
        BadCase{"NoIdRequest", "iphone-notch", "tracking-id-error gone",
                "native.play:2: tracking-id-error: no advertising id request is waiting for an "
                "answer"},
        BadCase{"BadShareResult", "ipad", "share-close maybe",
                "native.play:2: share-close takes completed, cancelled or failed, got \"maybe\""},
        BadCase{"BadTrackingAnswer", "ipad", "tracking-answer yes",
                "native.play:2: tracking-answer takes authorized, denied, restricted or "
                "not_determined, got \"yes\""},
        BadCase{"StatusWithoutCode", "ipad", "plugin-status jp.brevanta.Max",
                "native.play:2: plugin-status takes 2 to 3 arguments, got 1"}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
