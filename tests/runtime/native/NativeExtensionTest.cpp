/*
 * Exercises the extension registry and the contexts it creates against a scripted backend. The
 * fixture's factory keeps each fake it makes in a list, so a test plays the native side through
 * the fake and watches the game side through the extension. Status events wait in the event loop
 * and reach listeners on deliver(), not on tick(). Failures to create a context or read a version
 * come back as empty results plus one log line, which the tests compare word for word. The log
 * sink is global, so whoever installs one also clears it.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "runtime/core/EventLoop.h"
#include "runtime/core/Log.h"
#include "runtime/native/FakeNativeExtension.h"
#include "runtime/native/NativeExtension.h"
#include "runtime/native/NativeExtensionRegistry.h"

namespace {
namespace fsys = std::filesystem;
using rt::NativeValue;
using Registry = rt::NativeExtensionRegistry;

// The registry is built with the loop, and members are initialised in the order they are declared,
// so loop has to stay above it.
struct ExtensionFixture : ::testing::Test {
    rt::EventLoop loop;
    Registry registry{loop, fsys::path(ZEMDO_SOURCE_DIR) / "assets"};
    std::vector<std::shared_ptr<rt::FakeNativeExtension>> fakes;  // one per context made
    std::vector<std::string> logs;
    std::vector<std::string> seen;  // "<code>|<level>"

    void SetUp() override {
        rt::setLogSink([this](rt::LogLevel, std::string_view t) { logs.emplace_back(t); });
        registry.registerFactory(Registry::kMediationId, [this] {
            // The list shares ownership of the fake, so a test can still ask it disposed() after
            // the extension is gone. Indexes follow the order of creation: fakes[0] belongs to the
            // first context.
            fakes.push_back(std::make_shared<rt::FakeNativeExtension>());
            return fakes.back();
        });
    }
    // The sink captures this fixture, so it must be removed before the fixture is destroyed.
    void TearDown() override { rt::setLogSink({}); }
    // Events of contexts made here land in seen. A test that wants a silent or separately watched
    // context calls registry.create() itself. A null result is passed on for the caller to assert.
    std::shared_ptr<rt::NativeExtension> open() {
        auto ext = registry.create(Registry::kMediationId);
        if (ext)
            ext->status.connect(
                [this](const rt::NativeStatusEvent& e) { seen.push_back(e.code + "|" + e.level); });
        return ext;
    }
};

TEST_F(ExtensionFixture, CallsReachTheBackendWithTheirArgumentsAndAnswers) {
    auto ext = open();
    ASSERT_TRUE(ext);
    auto& fake = *fakes.at(0);
    // Answers are scripted by function name and must be in place before the call that reads them.
    fake.answer("BRVMaxIsReadyRewardedAd", true);
    fake.answer("BRVMaxIsMuted", 0);

    // The literal must arrive as text, although a plain character pointer would also convert to
    // bool in C++. 0.5 stays a real and 320 an integer, as the comparison below checks.
    ext->call("BRVMaxUpdateMRecPosition", "mrec-unit", 0.5, 320, 560);
    ext->call("BRVMaxInitializeSdk", false);
    ext->call("BRVMaxCreateBanner", std::string("banner-unit"), std::string_view("bottom_center"));
    EXPECT_TRUE(ext->callBool("BRVMaxIsReadyRewardedAd"));
    // The scripted answer is the integer 0, which callBool reads as false.
    EXPECT_FALSE(ext->callBool("BRVMaxIsMuted"));
    EXPECT_FALSE(ext->callBool("BRVMaxIsInitializedSdk"));  // no answer reads as false
    EXPECT_EQ(ext->call("BRVMaxShowBanner", "banner-unit"), std::nullopt);

    using Call = rt::FakeNativeExtension::Call;
    // The record keeps calls in order whether or not an answer was scripted. The callBool queries
    // appear in it too, with empty argument lists.
    EXPECT_EQ(
        fake.calls(),
        (std::vector<Call>{
            {"BRVMaxUpdateMRecPosition",
             {NativeValue(std::string("mrec-unit")), NativeValue(0.5), NativeValue(320),
              NativeValue(560)}},
            {"BRVMaxInitializeSdk", {NativeValue(false)}},
            {"BRVMaxCreateBanner",
             {NativeValue(std::string("banner-unit")), NativeValue(std::string("bottom_center"))}},
            {"BRVMaxIsReadyRewardedAd", {}},
            {"BRVMaxIsMuted", {}},
            {"BRVMaxIsInitializedSdk", {}},
            {"BRVMaxShowBanner", {NativeValue(std::string("banner-unit"))}},
        }));
}

TEST_F(ExtensionFixture, StatusEventsRaisedInsideACallArriveBetweenTicksInOrder) {
    auto ext = open();
    ASSERT_TRUE(ext);
    // The script raises both events while call() is still running, the case in which a direct
    // delivery would re-enter the caller. Returning an empty optional means the call has no
    // answer.
    fakes[0]->respond("BRVMaxLoadRewardedAd", [this](std::span<const NativeValue>) {
        fakes[0]->raiseStatus("didLoad", "AdUnitID:rw");
        fakes[0]->raiseStatus("didDisplay", "AdUnitID:rw,AdNetworkName:Net");
        return std::optional<NativeValue>();
    });
    ext->call("BRVMaxLoadRewardedAd");
    EXPECT_TRUE(seen.empty());
    loop.tick();  // a tick delivers nothing
    EXPECT_TRUE(seen.empty());
    loop.deliver();
    EXPECT_EQ(seen, (std::vector<std::string>{"didLoad|AdUnitID:rw",
                                              "didDisplay|AdUnitID:rw,AdNetworkName:Net"}));
}

TEST_F(ExtensionFixture, EachContextHasItsOwnBackendAndListeners) {
    auto a = open();
    auto b = registry.create(Registry::kMediationId);
    ASSERT_TRUE(a && b);
    ASSERT_EQ(fakes.size(), 2u);
    std::vector<std::string> seenByB;
    b->status.connect([&](const rt::NativeStatusEvent& e) { seenByB.push_back(e.code); });
    // fakes[1] backs b, the second context made, so a's listener must stay silent.
    fakes[1]->raiseStatus("didHide", "");
    loop.deliver();
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(seenByB, (std::vector<std::string>{"didHide"}));
    EXPECT_EQ(a->id(), "jp.brevanta.Max");
}

TEST_F(ExtensionFixture, DisposeDropsQueuedEventsAndEndsTheBackend) {
    auto ext = open();
    ASSERT_TRUE(ext);
    // One event is queued before dispose() and one raised after it. The single deliver() below
    // must drop both.
    auto fake = fakes[0];
    fake->raiseStatus("didLoad", "AdUnitID:a");
    ext->dispose();
    fake->raiseStatus("didLoad", "AdUnitID:b");  // a late event from the native side
    loop.deliver();
    EXPECT_TRUE(seen.empty());
    EXPECT_TRUE(fake->disposed());
    EXPECT_TRUE(ext->disposed());
    EXPECT_THROW(ext->call("BRVMaxShowBanner", "b"), std::logic_error);

    // Releasing the last reference disposes too.
    auto other = open();
    // fakes still holds the backend, so its disposal comes from the extension's own end and not
    // from the backend's last reference going. The index is 1 because ext took fakes[0].
    other.reset();
    EXPECT_TRUE(fakes[1]->disposed());
}

TEST_F(ExtensionFixture, CreationFailuresAnswerNullAndSayWhy) {
    registry.registerFactory("jp.example.Broken", [] { return nullptr; });
    // Clearing here keeps the comparison below to the messages of the four create() calls.
    logs.clear();
    EXPECT_EQ(registry.create("jp.example.Unknown"), nullptr);
    EXPECT_EQ(registry.create(Registry::kAttributionId), nullptr);  // known, nothing registered
    EXPECT_EQ(registry.create("jp.example.Broken"), nullptr);
    // This id had a working factory until now, so the last create() shows that unregistering takes
    // effect.
    registry.unregisterFactory(Registry::kMediationId);
    EXPECT_EQ(registry.create(Registry::kMediationId), nullptr);
    EXPECT_EQ(
        logs,
        (std::vector<std::string>{
            "[NativeExtension] <ERROR> create() @ unknown extension id \"jp.example.Unknown\"",
            "[NativeExtension] <ERROR> create() @ no implementation of jp.brevanta.Tenjin on "
            "this platform",
            "[NativeExtension] <ERROR> create() @ the implementation of jp.example.Broken "
            "could not be started",
            "[NativeExtension] <ERROR> create() @ no implementation of jp.brevanta.Max on "
            "this platform"}));
    // Unregistering removes the factory but leaves the id known, which is why the last message
    // says "no implementation" and not "unknown extension id".
    EXPECT_TRUE(registry.isKnown(Registry::kMediationId));
    EXPECT_FALSE(registry.hasFactory(Registry::kMediationId));
    // An id that holds path parts is refused with an exception at registration, unlike the
    // failures above, which are logged.
    EXPECT_THROW(registry.registerFactory("../x", [] { return nullptr; }), std::invalid_argument);
}

TEST(ExtensionRegistry, KnowsTheGamesPluginIdsFromTheStart) {
    rt::EventLoop loop;
    // The asset folder does not exist, so the known ids cannot come from scanning it.
    Registry registry(loop, "/nonexistent");
    EXPECT_EQ(registry.knownIds(),
              (std::vector<std::string>{"jp.brevanta.Max", "jp.brevanta.Tenjin"}));
    EXPECT_FALSE(registry.hasFactory(Registry::kAttributionId));
}

TEST_F(ExtensionFixture, ShippedDescriptorsGiveTheVersion) {
    auto dir = registry.extensionDirectory(Registry::kMediationId);
    ASSERT_TRUE(dir);
    EXPECT_EQ(*dir, fsys::path(ZEMDO_SOURCE_DIR) / "assets/package/extensions/jp.brevanta.Max");
    // These values come from the descriptors in the source tree, so a new version there needs the
    // same change here.
    EXPECT_EQ(registry.extensionVersion(Registry::kMediationId), "1.0.0");
    EXPECT_EQ(registry.extensionVersion(Registry::kAttributionId), "1.0.0");
    // A successful lookup writes no log line.
    EXPECT_TRUE(logs.empty());
}

struct VersionCase {
    const char* name;
    std::string id;
    std::string descriptor;  // "-" writes no folder
    std::string log;
};

class ExtensionVersions : public ::testing::TestWithParam<VersionCase> {};

TEST_P(ExtensionVersions, UnreadableVersionIsLogged) {
    const auto& c = GetParam();
    auto top = fsys::temp_directory_path() /
               ("rt-native-pkg-" + std::to_string(::getpid()) + "-" + c.name);
    fsys::remove_all(top);
    auto dir = top / "package/extensions" / c.id;
    if (c.descriptor != "-") {
        fsys::create_directories(dir);
        if (!c.descriptor.empty()) std::ofstream(dir / "extension.json") << c.descriptor;
    }
    std::vector<std::string> logs;
    rt::setLogSink([&](rt::LogLevel, std::string_view t) { logs.emplace_back(t); });
    rt::EventLoop loop;
    Registry registry(loop, top);
    EXPECT_EQ(registry.extensionVersion(c.id), std::nullopt);
    // The sink refers to the local logs vector, so it has to go before this function returns.
    rt::setLogSink({});
    std::string log = c.log;
    if (auto p = log.find("<file>"); p != std::string::npos)
        log.replace(p, 6, (dir / "extension.json").string());
    EXPECT_EQ(logs,
              (std::vector<std::string>{"[NativeExtension] <ERROR> extensionVersion() @ " + log}));
    fsys::remove_all(top);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ExtensionVersions,
    ::testing::Values(
        VersionCase{"NoFolder", "jp.example.A", "-", "no folder for extension \"jp.example.A\""},
        VersionCase{"NoDescriptor", "jp.example.B", "", "cannot read <file>"},
        VersionCase{"BrokenJson", "jp.example.C",
                    "{\"versionNumber\":", "<file>: not a JSON object"},
        VersionCase{"NoVersion", "jp.example.D", "{\"id\":\"jp.example.D\"}",
                    "<file>: no \"versionNumber\" text"},
        VersionCase{"VersionNotText", "jp.example.E", "{\"versionNumber\":1}",
                    "<file>: no \"versionNumber\" text"},
        VersionCase{"IdLeavingTheFolder", "..", "-", "no folder for extension \"..\""}),
    [](const auto& p) { return std::string(p.param.name); });

struct TruthCase {
    const char* name;
    std::optional<NativeValue> answer;
    bool truth;
};

class Truth : public ::testing::TestWithParam<TruthCase> {};

// nativeTruth is the rule applied to an answer's type and value, and a missing answer counts as
// false.
TEST_P(Truth, AnswerReadAsBoolean) {
    EXPECT_EQ(rt::nativeTruth(GetParam().answer), GetParam().truth);
}

// Two rows differ from what a quick guess gives. Text is judged by being empty or not, so the word
// "false" is true. NaN is false, although a plain C++ conversion of it to bool gives true.
INSTANTIATE_TEST_SUITE_P(
    Table, Truth,
    ::testing::Values(
        TruthCase{"Missing", std::nullopt, false}, TruthCase{"True", NativeValue(true), true},
        TruthCase{"False", NativeValue(false), false}, TruthCase{"NonZero", NativeValue(-3), true},
        TruthCase{"Zero", NativeValue(0), false}, TruthCase{"Real", NativeValue(0.25), true},
        TruthCase{"NaN", NativeValue(std::nan("")), false},
        TruthCase{"Text", NativeValue(std::string("false")), true},
        TruthCase{"EmptyText", NativeValue(std::string()), false}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
