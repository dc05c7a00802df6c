/*
 * Checks reading of the application descriptor at two levels: three tests go through load() with
 * file paths, and a table drives parse() with JSON held in memory. Both report failure through a
 * result that tests false plus a text in the caller's error string, so the tests compare exact
 * texts. The file tests also pin what load() adds around parsing: the path in the message and, for
 * a missing file, a log line.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "runtime/core/Log.h"
#include "runtime/device/ApplicationDescriptor.h"

namespace {

TEST(ApplicationDescriptor, TheShippedDescriptorReads) {
    std::string error;
    // The values below mirror the asset in the source tree, so changing its version, namespace or
    // push environment means changing this test too.
    auto d =
        rt::ApplicationDescriptor::load(std::filesystem::path(ZEMDO_SOURCE_DIR) / "assets" /
                                            std::string(rt::ApplicationDescriptor::kRelativePath),
                                        error);
    ASSERT_TRUE(d) << error;
    EXPECT_EQ(d->versionNumber(), "1.0.0");
    EXPECT_EQ(d->runtimeVersion(), "1.0");
    EXPECT_EQ(d->pushEnvironment(), "production");
}

TEST(ApplicationDescriptor, MissingFileIsAClearLoggedError) {
    std::vector<std::string> logs;
    rt::setLogSink([&](rt::LogLevel, std::string_view t) { logs.emplace_back(t); });
    std::string error;
    auto d = rt::ApplicationDescriptor::load("/nonexistent-rt-dir/application.json", error);
    // The sink refers to the local logs, and a failing ASSERT_EQ leaves the function early, so it
    // is detached before the checks.
    rt::setLogSink({});
    EXPECT_FALSE(d);
    EXPECT_EQ(error, "no descriptor file at /nonexistent-rt-dir/application.json");
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_EQ(logs[0], "[ApplicationDescriptor] <ERROR> load() @ " + error);
}

TEST(ApplicationDescriptor, BrokenFileNamesTheFileAndTheFault) {
    auto file = std::filesystem::temp_directory_path() /
                ("rt-descriptor-broken-" + std::to_string(::getpid()) + ".json");
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before load() reads it. The text stops after a comma, so the object is never closed.
    std::ofstream(file) << "{\"versionNumber\": \"1.0.0\",";
    std::string error;
    EXPECT_FALSE(rt::ApplicationDescriptor::load(file, error));
    // parse() alone reports just "not valid JSON" (see the NotJson row); load() puts the path and
    // a colon in front.
    EXPECT_EQ(error, file.string() + ": not valid JSON");
    std::filesystem::remove(file);
}

// The error field decides what a row demands. When it is empty a descriptor must come back and its
// three values are compared; otherwise none may come back and the version, runtime and push fields
// are not looked at.
struct ParseCase {
    // Becomes part of the test name, so it has to be unique in the table and made of letters and
    // digits only.
    const char* name;
    std::string json;
    std::string error;  // "" when the descriptor is good
    std::string version, runtime;
    std::optional<std::string> push;
};

class Descriptors : public ::testing::TestWithParam<ParseCase> {};

TEST_P(Descriptors, Parse) {
    const auto& c = GetParam();
    std::string error;
    auto d = rt::ApplicationDescriptor::parse(c.json, error);
    EXPECT_EQ(error, c.error);
    ASSERT_EQ(d.has_value(), c.error.empty());
    if (!d) return;
    EXPECT_EQ(d->versionNumber(), c.version);
    EXPECT_EQ(d->runtimeVersion(), c.runtime);
    EXPECT_EQ(d->pushEnvironment(), c.push);
}

const std::string kVersionError =
    "\"versionNumber\" must be a text of digits and dots, like \"1.0.0\"";

INSTANTIATE_TEST_SUITE_P(
    Table, Descriptors,
    ::testing::Values(
        ParseCase{
            "Development",
            R"({"versionNumber":"2.3","namespace":"urn:x:runtime/33.1","pushEnvironment":"development"})",
            "", "2.3", "33.1", "development"},
        ParseCase{"NoPushEnvironment", R"({"versionNumber":"1","namespace":"plain"})", "", "1",
                  "plain", std::nullopt},
        ParseCase{"UnknownPushEnvironment",
                  R"({"versionNumber":"1.0.0","namespace":"a/1","pushEnvironment":"sandbox"})",
                  "\"pushEnvironment\" must be \"production\" or \"development\"",
                  "",
                  "",
                  {}},
        ParseCase{"NotJson", "versionNumber=1.0.0", "not valid JSON", "", "", {}},
        ParseCase{"NotAnObject", R"(["1.0.0"])", "not a JSON object", "", "", {}},
        ParseCase{"NoVersion", R"({"namespace":"a/1"})", kVersionError, "", "", {}},
        ParseCase{"VersionNotText",
                  R"({"versionNumber":1.0,"namespace":"a/1"})",
                  kVersionError,
                  "",
                  "",
                  {}},
        ParseCase{"VersionWithLetters",
                  R"({"versionNumber":"1.0.0b","namespace":"a/1"})",
                  kVersionError,
                  "",
                  "",
                  {}},
        ParseCase{"VersionTrailingDot",
                  R"({"versionNumber":"1.0.","namespace":"a/1"})",
                  kVersionError,
                  "",
                  "",
                  {}},
        ParseCase{"VersionFourParts",
                  R"({"versionNumber":"1.0.0.0","namespace":"a/1"})",
                  kVersionError,
                  "",
                  "",
                  {}},
        ParseCase{"EmptyNamespace",
                  R"({"versionNumber":"1.0.0","namespace":""})",
                  "\"namespace\" must be a non-empty text",
                  "",
                  "",
                  {}}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
