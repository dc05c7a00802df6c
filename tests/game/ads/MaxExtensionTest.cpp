// The plug-in interface: the level parser, the mode by maker text, the function table in native
// mode (through the runtime's plug-in registry and its scriptable fake), inert and desktop mode.

#include <gtest/gtest.h>

#include "GameRun.h"
#include "RowName.h"
#include "game/extension/MaxExtension.h"
#include "runtime/native/FakeNativeExtension.h"
#include "runtime/native/NativeExtensionRegistry.h"
#include "support/HeadlessPlay.h"

namespace zemdo::test {
namespace {

// ------------------------------------------------------------------------------ level parser

struct LevelCase {
    const char* name;
    // The raw status text: items separated by commas, each expected to read "Key:value". Rows also
    // feed broken or padded text, because the parser must cope with whatever the plug-in sends.
    const char* level;
    // From here on, the expected fields. An empty string means that no item of the level set the
    // field. The error code is compared as text, so "-5" keeps its sign and is never turned into a
    // number.
    const char* adUnitID;
    const char* adNetworkName;
    const char* errorCode;
    const char* errorMessage;
};

class LevelParser : public ::testing::TestWithParam<LevelCase> {};

// The parser is static and needs no stage, plug-in or listener, so rows run without a GameRun. One
// level text goes in with a fixed code, and the resulting event is checked field by field.
TEST_P(LevelParser, ItemsSetTheFieldWhoseKeyTheyStartWith) {
    const LevelCase& c = GetParam();
    auto e = MaxExtension::toMaxEvent("didLoad", c.level);
    // A dropped event comes back as null, so this has to stop the test before the event is
    // dereferenced below.
    ASSERT_TRUE(e);
    EXPECT_EQ(e->type(), "didLoad");
    EXPECT_EQ(e->adUnitID(), c.adUnitID);
    EXPECT_EQ(e->adNetworkName(), c.adNetworkName);
    EXPECT_EQ(e->errorCode(), c.errorCode);
    EXPECT_EQ(e->errorMessage(), c.errorMessage);
    // No row carries a placement item, so this checks that the other keys do not leak into that
    // field.
    EXPECT_EQ(e->placement(), "");
}

// The rows fix these rules: split at commas, trim each item, then match a case-sensitive key with
// its colon at the item's start. "AdUnitID:u1 ,  , AdNetworkName:net ,ErrorCode:-5," yields u1,
// net and -5, and its blank items are skipped. Splitting comes first, so a message is cut at its
// first comma: "bad, very bad" leaves "bad", and " very bad" is an item without a key.
INSTANTIATE_TEST_SUITE_P(
    Cases, LevelParser,
    ::testing::Values(
        LevelCase{"Plain", "AdUnitID:u1,AdNetworkName:net", "u1", "net", "", ""},
        LevelCase{"BlanksEmptyItemAndTrailingComma",
                  "AdUnitID:u1 ,  , AdNetworkName:net ,ErrorCode:-5,", "u1", "net", "-5", ""},
        LevelCase{"LeadingComma", ",AdUnitID:u1", "u1", "", "", ""},
        // An error text naming another unit does not move the event to that unit.
        LevelCase{"KeyInsideAnErrorText", "AdUnitID:u1,ErrorMessage:no fill AdUnitID:u2", "u1", "",
                  "", "no fill AdUnitID:u2"},
        LevelCase{"ErrorTextEndsAtAComma", "ErrorMessage:bad, very bad", "", "", "", "bad"},
        LevelCase{"LaterItemWins", "AdUnitID:u1,AdUnitID:u2", "u2", "", "", ""},
        LevelCase{"BlankInsideAValueStays", "AdNetworkName:Big Net", "", "Big Net", "", ""},
        LevelCase{"ItemWithoutKey", "hello,AdUnitID:u1", "u1", "", "", ""},
        LevelCase{"EmptyLevel", "", "", "", "", ""},
        LevelCase{"OnlyCommas", " , ,, ", "", "", "", ""},
        // White space around the whole level or an item never hides a key.
        LevelCase{"PaddedOnlyItem", " AdUnitID:u1", "u1", "", "", ""},
        LevelCase{"PaddedByTabsAndLineBreaks", "\tAdUnitID:u1\r\n", "u1", "", "", ""},
        LevelCase{"PaddedFirstOfTwo", "  AdUnitID:u1,AdNetworkName:net  ", "u1", "net", "", ""},
        LevelCase{"UnknownKeysAreSkipped", "Revenue:0.1, AdUnitID:u1 ,Foo:bar", "u1", "", "", ""},
        LevelCase{"KeyNotAtTheStart", "x AdUnitID:u1", "", "", "", ""},
        LevelCase{"KeyWithBlankBeforeColon", "AdUnitID :u1", "", "", "", ""},
        LevelCase{"LowerCaseKey", "adunitid:u1", "", "", "", ""}),
    RowName());

// The code becomes the event's type, so without one there is nothing to dispatch on, and the
// result is null even though the level is well formed. A plain TEST can share this suite name
// because the parameterised rows are registered under the prefix "Cases/".
TEST(LevelParser, AnEventWithoutCodeIsDropped) {
    EXPECT_FALSE(MaxExtension::toMaxEvent("", "AdUnitID:u1"));
}

// ------------------------------------------------------------------------------ mode

struct ModeCase {
    const char* name;
    const char* maker;
    // Matters only where the maker text alone does not decide: "Linux" gives Desktop when this is
    // true and Inert when it is false.
    bool desktopBuild;
    MaxExtension::Mode mode;
};

class ModeByMaker : public ::testing::TestWithParam<ModeCase> {};

// The mode is a function of these two arguments alone, so it can be checked without building an
// extension or a device profile.
TEST_P(ModeByMaker, IsFixedByTheMakerTextAndTheDesktopBuild) {
    EXPECT_EQ(MaxExtension::modeFor(GetParam().maker, GetParam().desktopBuild), GetParam().mode);
}

using Mode = MaxExtension::Mode;
// The phone names are searched for inside the text, so "Apple iOS 17" is native, but the search is
// case-sensitive and "ios" falls through to inert. "Windows" is desktop even without the desktop
// build. Unknown or empty text ends as inert, where calls are ignored, and not as an error.
INSTANTIATE_TEST_SUITE_P(Cases, ModeByMaker,
                         ::testing::Values(ModeCase{"Ios", "iOS", false, Mode::Native},
                                           ModeCase{"Android", "Android", false, Mode::Native},
                                           ModeCase{"IosInsideText", "Apple iOS 17", false,
                                                    Mode::Native},
                                           ModeCase{"Windows", "Windows", false, Mode::Desktop},
                                           ModeCase{"DesktopProfile", "Linux", true, Mode::Desktop},
                                           ModeCase{"Other", "Linux", false, Mode::Inert},
                                           ModeCase{"Empty", "", false, Mode::Inert},
                                           ModeCase{"CaseMatters", "ios", false, Mode::Inert}),
                         RowName());

// ------------------------------------------------------------------------------ native mode

class NativeMode : public ::testing::Test {
protected:
    // The android profile puts the extension in native mode. The factory has to be registered
    // before a test constructs MaxExtension, because the constructor asks the registry for the
    // plug-in and throws if there is none.
    NativeMode() : run(*rt::DeviceProfile::named("android")) {
        run.native.extensions->registerFactory(MaxExtension::EXTENSION_ID, [this] {
            fake = std::make_shared<rt::FakeNativeExtension>();
            return fake;
        });
    }

    GameRun run;
    // Null until a MaxExtension is constructed and the factory runs. The fixture shares ownership
    // with the extension, so a test can still question the fake after dispose().
    std::shared_ptr<rt::FakeNativeExtension> fake;
};

TEST_F(NativeMode, EachOperationIsOneNamedFunctionWithItsArguments) {
    MaxExtension max(run.stage.get());
    ASSERT_EQ(max.mode(), Mode::Native);
    ASSERT_TRUE(fake);
    // Only the rewarded query gets an answer. The interstitial query is left unanswered to show
    // that a missing reply is read as false.
    fake->answer("BRVMaxIsReadyRewardedAd", true);
    max.initialize();
    max.createBanner("B", MaxAdViewPosition::BOTTOM_CENTER);
    max.updateMRecPosition("M", 0.5, 320, 560);
    max.loadInterstitialAd();
    EXPECT_TRUE(max.isReadyRewardedAd());
    EXPECT_FALSE(max.isReadyInterstitialAd());  // no answer is false
    using V = std::vector<rt::NativeValue>;
    // The whole list is compared, so it fixes the order too and shows that constructing the
    // extension calls no function. initialize() without arguments still sends false, and the
    // banner position travels as the text "bottom_center", not as an enum number.
    EXPECT_EQ(fake->calls(),
              (std::vector<rt::FakeNativeExtension::Call>{
                  {"BRVMaxInitializeSdk", V{false}},
                  {"BRVMaxCreateBanner", V{std::string("B"), std::string("bottom_center")}},
                  {"BRVMaxUpdateMRecPosition", V{std::string("M"), 0.5, 320, 560}},
                  {"BRVMaxLoadInterstitialAd", V{}},
                  {"BRVMaxIsReadyRewardedAd", V{}},
                  {"BRVMaxIsReadyInterstitialAd", V{}}}));
}

// Native events are queued when raised and dispatched by the next tick, in the order raised. Of
// the four raised here two arrive: one has no listener for its type and one has no code.
TEST_F(NativeMode, StatusEventsReachTheListenersOfTheirTypeBetweenTicks) {
    MaxExtension max(run.stage.get());
    std::vector<std::string> got;
    max.addEventListener("didLoad",
                         [&](const MaxEvent& e) { got.push_back("load " + e.adUnitID()); });
    max.addEventListener("didHide",
                         [&](const MaxEvent& e) { got.push_back("hide " + e.adUnitID()); });
    fake->raiseStatus("didLoad", "AdUnitID:I1");
    fake->raiseStatus("didSomethingNew", "AdUnitID:I1");  // reaches no listener
    fake->raiseStatus("", "AdUnitID:I1");                 // no code: dropped
    fake->raiseStatus("didHide", "AdUnitID:R1,ErrorCode:3");
    EXPECT_TRUE(got.empty());  // not inside the call
    // A single tick delivers the whole queue, not one event per tick.
    run.tick();
    EXPECT_EQ(got, (std::vector<std::string>{"load I1", "hide R1"}));
    // Disposing the extension must pass on to the plug-in, which the fake records.
    max.dispose();
    EXPECT_TRUE(fake->disposed());
}

// On a phone a missing plug-in is an error: the constructor throws and does not fall back to the
// inert mode or the desktop stub.
TEST_F(NativeMode, WithoutAnImplementationConstructionFails) {
    run.native.extensions->unregisterFactory(MaxExtension::EXTENSION_ID);
    EXPECT_THROW(MaxExtension max(run.stage.get()), std::runtime_error);
}

// The version is looked up through the running game's package, so a GameRun must exist although no
// extension is built. The expected value is taken from the descriptor in the source tree, which
// keeps this test valid when the version changes.
TEST(ExtensionVersion, ComesFromThePluginsDescriptorOrIsError) {
    GameRun run(*rt::DeviceProfile::named("android"));
    const std::string shipped =
        readText(std::filesystem::path(ZEMDO_SOURCE_DIR) /
                 "assets/package/extensions/jp.brevanta.Max/extension.json");
    const std::string version = MaxExtension::extensionVersion();
    EXPECT_NE(version, "ERROR");
    // The quotes make the search match a whole JSON string: "1.2" in quotes is not found inside
    // "1.2.3".
    EXPECT_NE(shipped.find("\"" + version + "\""), std::string::npos);
    EXPECT_TRUE(run.logsWith("<ERROR>").empty());
    // With the descriptor gone from the run's package the next call must fail. This also shows
    // that the version is read anew and not kept from the successful call above.
    std::filesystem::remove_all(run.packageDir / "package" / "extensions");
    EXPECT_EQ(MaxExtension::extensionVersion(), "ERROR");
    EXPECT_EQ(run.logsWith("[MaxExtension] <ERROR> getExtensionVersion() @ ").size(), 1u);
}

// ------------------------------------------------------------------------------ inert, desktop

TEST(InertMode, EveryCallIsIgnoredAndNoEventArrives) {
    // A copy of the desktop profile with its flag cleared, so that the maker text alone decides
    // and matches none of the known names.
    rt::DeviceProfile other = *rt::DeviceProfile::named("desktop");
    other.desktop = false;  // a device that is neither a phone nor the desktop build
    GameRun run(other);
    EXPECT_FALSE(MaxExtension::isSupported());
    MaxExtension max(run.stage.get());
    EXPECT_EQ(max.mode(), Mode::Inert);
    int events = 0;
    // Listening for each type in the table means that an event of any listed kind would be
    // counted, whatever raised it.
    for (auto type : MaxEvent::TYPES)
        max.addEventListener(type, [&](const MaxEvent&) { ++events; });
    max.initialize();
    EXPECT_FALSE(max.isInitializedSdk());
    EXPECT_FALSE(max.isReadyInterstitialAd());
    EXPECT_FALSE(max.showRewardedAd());
    EXPECT_FALSE(max.setHasUserConsent(true));
    // Native events arrive on a tick, so the count is read only after ticks in which a queued
    // event would have shown up.
    run.ticks(2);
    EXPECT_EQ(events, 0);
}

// GameRun without a profile is the desktop. Unlike in native mode, the stub's events reach the
// listeners before the call that caused them returns, so no tick is needed here.
TEST(DesktopMode, TheStubAnswersItsCallsAndTheOthersGiveFalse) {
    GameRun run;
    MaxExtension max(run.stage.get());
    ASSERT_EQ(max.mode(), Mode::Desktop);
    ASSERT_TRUE(max.stub());
    std::vector<std::string> got;
    max.addEventListener("didInitializeSdk",
                         [&](const MaxEvent& e) { got.push_back("init " + e.adUnitID()); });
    max.initialize();
    // The stub sends the level "AdUnitID:null" for events without a unit. The parser takes that
    // literally, so listeners see the text "null" and not an empty string.
    EXPECT_EQ(got, std::vector<std::string>{"init null"});  // inside the call
    EXPECT_TRUE(max.isInitializedSdk());
    // These settings have no counterpart in the stub. They answer false even though the SDK has
    // been initialized, so false here does not mean that the start failed.
    EXPECT_FALSE(max.setHasUserConsent(true));
    EXPECT_FALSE(max.setIsAgeRestrictedUser(true));
    EXPECT_FALSE(max.setDoNotSell(true));
    EXPECT_FALSE(max.isMuted());
    // The stub's failed show (no video was set up here) is reported as failed.
    std::vector<std::string> failed;
    max.addEventListener("didFailToDisplay",
                         [&](const MaxEvent& e) { failed.push_back(e.adUnitID()); });
    EXPECT_FALSE(max.showInterstitialAd());
    EXPECT_FALSE(max.showRewardedAd());
    // One event for each refused show. The unit is "null" because neither kind was given an id.
    EXPECT_EQ(failed, (std::vector<std::string>{"null", "null"}));
}

}  // namespace
}  // namespace zemdo::test
