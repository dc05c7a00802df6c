/*
 * Checks how settings are merged from command line, environment, file and defaults, in that order
 * of strength, and that each value tested reports its source. The fixture supplies a private
 * folder, a map in place of the real environment and a log capture; a test fills these and calls
 * load() with inputs(). Unknown keys and file lines without an equals sign only cause warnings,
 * whereas a bad value, an override without an equals sign or a missing required file makes load()
 * fail with a logged error. Secrets must stay out of both describe() and the log.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "runtime/core/Log.h"
#include "runtime/device/Settings.h"

namespace {
namespace fsys = std::filesystem;
using Source = rt::Settings::Source;

struct SettingsFixture : ::testing::Test {
    // A folder per process: ctest runs the cases of this fixture side by side.
    fsys::path dir = fsys::temp_directory_path() / ("rt-settings-" + std::to_string(::getpid()));
    // The warnings cite this name without its folder, so the expected texts contain it literally,
    // for example "rt-settings-test.conf:3".
    fsys::path file = dir / "rt-settings-test.conf";
    std::map<std::string, std::string> env;
    std::vector<std::string> logs;

    void SetUp() override {
        fsys::create_directories(dir);
        rt::setLogSink([this](rt::LogLevel, std::string_view t) { logs.emplace_back(t); });
    }
    void TearDown() override {
        // The sink holds a pointer to this fixture and must be gone before the fixture is
        // destroyed.
        rt::setLogSink({});
        fsys::remove_all(dir);
    }
    void write(const std::string& text) { std::ofstream(file) << text; }
    // The default, required = true, makes a missing file an error; passing false lets load() go on
    // without one.
    rt::Settings::Inputs inputs(std::vector<std::string> overrides = {}, bool required = true) {
        rt::Settings::Inputs in;
        in.file = file;
        in.fileRequired = required;
        in.overrides = std::move(overrides);
        // Looks names up in env at the time of the call, so variables of the machine running the
        // tests cannot leak in. It captures this, so the returned Inputs must not outlive the
        // fixture.
        in.environment = [this](const std::string& name) -> std::optional<std::string> {
            auto it = env.find(name);
            if (it == env.end()) return std::nullopt;
            return it->second;
        };
        return in;
    }
};

TEST_F(SettingsFixture, CommandLineBeatsEnvironmentBeatsFileBeatsDefault) {
    // The site_host key is set in file, environment and command line, push_host in the first two
    // and api_host in the file alone, so each step of the order is decided by one key. The
    // social_url value contains = and #, and both must survive: the line splits at its first = and
    // a # inside a value starts no comment.
    write(
        "# hosts of the test servers\n"
        "api_host = file.api.test\n"
        "push_host = file.push.test\n"
        "site_host = file.site.test\n"
        "social_url = https://social.test/?a=b#top\n");
    env["ZEMDO_PUSH_HOST"] = "env.push.test";
    env["ZEMDO_SITE_HOST"] = "env.site.test";
    env["ZEMDO_CA_BUNDLE"] = "/tmp/ca.pem";
    std::string error;
    auto s = rt::Settings::load(inputs({"site_host=cli.site.test", " log = on "}), error);
    // The blanks in " log = on " check that key and value of an override are trimmed.
    ASSERT_TRUE(s) << error;

    struct Want {
        const char* key;
        std::string value;
        Source source;
    };
    for (const auto& w :
         std::vector<Want>{{"api_host", "file.api.test", Source::File},
                           {"push_host", "env.push.test", Source::Environment},
                           {"site_host", "cli.site.test", Source::CommandLine},
                           {"social_url", "https://social.test/?a=b#top", Source::File},
                           {"ca_bundle", "/tmp/ca.pem", Source::Environment},
                           {"log", "on", Source::CommandLine},
                           {"device_profile", "desktop", Source::Default},
                           {"id_service_host", "", Source::Default}}) {
        EXPECT_EQ(s->get(w.key), w.value) << w.key;
        EXPECT_EQ(s->source(w.key), w.source) << w.key;
    }
    EXPECT_TRUE(s->flag("log"));
    // A number without a value is reported as absent, not as 0.
    EXPECT_EQ(s->number("random_seed"), std::nullopt);
    EXPECT_TRUE(logs.empty());
}

TEST_F(SettingsFixture, SecretsAreMaskedAndNeverLogged) {
    const std::string secret = "K3P2VYW6WFAB6AIM01ERSF7175424971";
    // The secret is placed under a known key, under an unknown key, on a line without an equals
    // sign and, further down, in an unknown override.
    write("attribution_sdk_key = " + secret +
          "\n"
          "api_host = api.test\n"
          "bogus_key = " +
          secret +
          "\n"
          "no equals sign " +
          secret + "\n");
    std::string error;
    auto s = rt::Settings::load(inputs({"unknown=" + secret}), error);
    ASSERT_TRUE(s) << error;
    // Masking concerns output only; get() returns the real value.
    EXPECT_EQ(s->get("attribution_sdk_key"), secret);
    EXPECT_TRUE(s->isSecret("attribution_sdk_key"));
    EXPECT_TRUE(s->isSecret("mediation_sdk_key"));
    EXPECT_FALSE(s->isSecret("api_host"));

    std::string text = s->describe();
    EXPECT_EQ(text.find(secret), std::string::npos);
    // The mask is a fixed eight asterisks, shorter than the value, so it does not show the length.
    // An empty secret is printed empty, which lets a reader see that it is not set.
    EXPECT_NE(text.find("attribution_sdk_key = ******** (file)\n"), std::string::npos);
    EXPECT_NE(text.find("mediation_sdk_key =  (default)\n"), std::string::npos);
    EXPECT_NE(text.find("api_host = api.test (file)\n"), std::string::npos);
    // One line per known key, so the unknown ones do not turn up in the description.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'),
              static_cast<long>(rt::Settings::keys().size()));

    // Unknown keys and the malformed line are warned about, without their values.
    ASSERT_EQ(logs.size(), 3u);
    // Warnings come in the order of the file's lines, then the overrides. File entries carry a
    // line number counted from 1, overrides the label --set.
    EXPECT_EQ(logs[0],
              "[Settings] <WARNING> load() @ unknown key \"bogus_key\" (rt-settings-test.conf:3)");
    EXPECT_EQ(
        logs[1],
        "[Settings] <WARNING> load() @ ignored line without \"=\" at rt-settings-test.conf:4");
    EXPECT_EQ(logs[2], "[Settings] <WARNING> load() @ unknown key \"unknown\" (--set)");
    for (const auto& l : logs) EXPECT_EQ(l.find(secret), std::string::npos);
}

// An unknown key is warned about with its own characters only, never what a malformed line
// puts after them.
struct UnknownKeyCase {
    const char* name;
    std::string line;
    // The text expected between the quotes; an ellipsis at its end means that part of the key was
    // left out.
    std::string shown;
};

class UnknownKeys : public SettingsFixture, public ::testing::WithParamInterface<UnknownKeyCase> {};

TEST_P(UnknownKeys, WarningNamesTheKeyButNoValue) {
    const auto& c = GetParam();
    write(c.line + "\n");
    std::string error;
    ASSERT_TRUE(rt::Settings::load(inputs(), error)) << error;
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_EQ(logs[0], "[Settings] <WARNING> load() @ unknown key \"" + c.shown +
                           "\" (rt-settings-test.conf:1)");
    // Each row has this marker in the part that must not reach the log.
    EXPECT_EQ(logs[0].find("QUJD"), std::string::npos);
}

// In the first row the only = is the last character, so everything before it is taken as the key,
// value included; the warning therefore stops at the colon. The long run has nothing to stop at,
// since all 64 characters could belong to a key, and is cut after 32. A key shown whole, like
// bogus_key, gets no ellipsis.
INSTANTIATE_TEST_SUITE_P(
    Cases, UnknownKeys,
    ::testing::Values(UnknownKeyCase{"ColonBeforeAPaddedValue",
                                     "attribution_sdk_key: QUJDREVGR0g=", "attribution_sdk_key…"},
                      UnknownKeyCase{"PaddedKeyAndColon",
                                     "   mediation_sdk_key :QUJDREVG== ", "mediation_sdk_key…"},
                      UnknownKeyCase{"SpaceInsideTheKey", "bogus key QUJD = x", "bogus…"},
                      UnknownKeyCase{"LongRunCut", std::string(60, 'K') + "QUJD = x",
                                     std::string(32, 'K') + "…"},
                      UnknownKeyCase{"PlainUnknownKey", "bogus_key = QUJD", "bogus_key"}),
    [](const auto& row) { return std::string(row.param.name); });

struct LoadFailCase {
    const char* name;
    std::string fileText;  // "" writes no file
    std::vector<std::string> overrides;
    std::string error;
};

class SettingsErrors : public SettingsFixture,
                       public ::testing::WithParamInterface<LoadFailCase> {};

TEST_P(SettingsErrors, ClearLoggedError) {
    const auto& c = GetParam();
    if (!c.fileText.empty()) write(c.fileText);
    std::string error;
    EXPECT_FALSE(rt::Settings::load(inputs(c.overrides), error));
    std::string want = c.error;
    // The path contains the process id and is known only at run time, so the table holds a marker
    // that is replaced here.
    if (want == "<missing>") want = "settings file not found: " + file.string();
    EXPECT_EQ(error, want);
    ASSERT_FALSE(logs.empty());
    // Compares the last line, which leaves room for warnings logged before the load failed.
    EXPECT_EQ(logs.back(), "[Settings] <ERROR> load() @ " + want);
}

// Where the fault lies in an override, the harmless log line is there so that the required file
// exists. "12a" is refused instead of being read as 12, and a lone minus sign or an empty text is
// no number either.
INSTANTIATE_TEST_SUITE_P(
    Table, SettingsErrors,
    ::testing::Values(
        LoadFailCase{"MissingNamedFile", "", {}, "<missing>"},
        LoadFailCase{
            "OverrideWithoutEquals", "log = false\n", {"api_host"}, "--set needs key=value"},
        LoadFailCase{"UnknownProfile",
                     "device_profile = iphone\n",
                     {},
                     "device_profile: unknown profile \"iphone\"; known: desktop iphone-notch "
                     "iphone-dynamic-island ipad android"},
        LoadFailCase{"LogNotBoolean", "log = maybe\n", {}, "log: \"maybe\" is not true or false"},
        LoadFailCase{"SeedNotNumber",
                     "log = 0\n",
                     {"random_seed=12a"},
                     "random_seed: \"12a\" is not a whole number"},
        LoadFailCase{"TestModeNotWhole",
                     "log = 0\n",
                     {"test_mode=-"},
                     "test_mode: \"-\" is not a whole number"},
        LoadFailCase{
            "TestModeEmpty", "test_mode =\n", {}, "test_mode: \"\" is not a whole number"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(SettingsFixture, AnUnnamedMissingFileLeavesDefaults) {
    std::string error;
    env["ZEMDO_RANDOM_SEED"] = "42";
    env["ZEMDO_DEVICE_PROFILE"] = "ipad";
    // With fileRequired false a missing file is no error, and the environment still applies on top
    // of the defaults.
    auto s = rt::Settings::load(inputs({}, false), error);
    ASSERT_TRUE(s) << error;
    EXPECT_EQ(s->number("random_seed"), 42u);
    EXPECT_EQ(s->get("device_profile"), "ipad");
    EXPECT_EQ(s->get("data_dir"), "data");
    EXPECT_EQ(s->get("package_dir"), "assets");
    EXPECT_FALSE(s->flag("log"));
    // Reading a key that does not exist throws, here because of a hyphen in place of the
    // underscore, while an unknown key in the input only causes a warning.
    EXPECT_THROW((void)s->get("api-host"), std::out_of_range);
}

TEST(SettingsCommandLine, SplitsSettingsFlagsFromOtherArguments) {
    const char* argv[] = {"zemdo",      "--settings",     "a.conf",   "--set", "api_host=x.test",
                          "--headless", "--set=log=true", "--frames", "10"};
    // The count of 9 includes the program name, which appears in none of the results.
    auto cl = rt::Settings::parseCommandLine(9, argv);
    EXPECT_EQ(cl.error, "");
    EXPECT_EQ(cl.file, fsys::path("a.conf"));
    // Both spellings are accepted: the value as the next argument, or joined with an equals sign.
    // "--set=log=true" is split at the first one, leaving "log=true". Arguments that are not
    // settings flags go to rest in their original order.
    EXPECT_EQ(cl.overrides, (std::vector<std::string>{"api_host=x.test", "log=true"}));
    EXPECT_EQ(cl.rest, (std::vector<std::string>{"--headless", "--frames", "10"}));

    // A flag at the very end has no argument to take, which is reported in the result's error
    // field.
    const char* dangling[] = {"zemdo", "--set"};
    EXPECT_EQ(rt::Settings::parseCommandLine(2, dangling).error, "--set needs a value");
    EXPECT_EQ(rt::Settings::environmentName("api_host"), "ZEMDO_API_HOST");
}

}  // namespace
