/*
 * Collects what code expects of the art in an ArtRequests and checks which of those requests a
 * loaded library cannot meet. Plain requests for symbols, labels and children run against one
 * library read from the fixtures folder, while the rule for waits runs against dialogs given as
 * text. In both, the entries go to checkRequested, which answers with one line for an unmet
 * request and none for a met one. A last test loads the game's own art folder.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "runtime/library/ArtRequests.h"
#include "runtime/library/Library.h"

namespace {

// Built from the source directory, so the tests do not depend on the folder they are started in.
const std::filesystem::path kFixtures =
    std::filesystem::path(ZEMDO_SOURCE_DIR) / "tests/runtime/library/fixtures";

struct RequestCase {
    const char* name;
    // A plain function pointer, so the rows can use only lambdas that capture nothing.
    void (*ask)(rt::ArtRequests&);
    std::vector<std::string> missing;  // each a substring of one line, in order
};

// The library is loaded once for the whole suite and shared by its rows. That works as long as the
// tests only query it; a test that loaded more into it would change the answers for later ones.
class CheckRequested : public ::testing::TestWithParam<RequestCase> {
protected:
    static void SetUpTestSuite() {
        lib = std::make_unique<rt::Library>();
        ASSERT_TRUE(lib->loadFolder(kFixtures / "good").ok());
    }
    static void TearDownTestSuite() { lib.reset(); }
    static std::unique_ptr<rt::Library> lib;
};
std::unique_ptr<rt::Library> CheckRequested::lib;

TEST_P(CheckRequested, AnswersOneLinePerUnmetRequest) {
    rt::ArtRequests wanted;
    GetParam().ask(wanted);
    auto got = lib->checkRequested(wanted.entries());
    // Must stop the test on a mismatch, because the loop below uses the same index for both lists.
    ASSERT_EQ(got.size(), GetParam().missing.size()) << ::testing::PrintToString(got);
    for (std::size_t i = 0; i < got.size(); ++i)
        EXPECT_THAT(got[i], ::testing::HasSubstr(GetParam().missing[i]));
}

// Expected texts begin at the folder name "good/", since the start of the path depends on where
// the sources lie.
INSTANTIATE_TEST_SUITE_P(
    Library, CheckRequested,
    ::testing::Values(RequestCase{"AllPresent",
                                  [](rt::ArtRequests& r) {
                                      r.requireSymbol("parts.Star");
                                      r.requireLabel("mc.Cover", "covered");
                                      r.requireChild("mc.Cover", "_in");
                                      r.requireChild("mc.Cover",
                                                     "_title");  // inline text fields count
                                  },
                                  {}},
                      RequestCase{"MissingSymbol",
                                  [](rt::ArtRequests& r) { r.requireSymbol("hako.HAKO_NONE"); },
                                  {"no symbol \"hako.HAKO_NONE\""}},
                      RequestCase{"MissingLabel",
                                  [](rt::ArtRequests& r) { r.requireLabel("mc.Cover", "closed"); },
                                  {"good/cover.json: symbol \"mc.Cover\": no label \"closed\""}},
                      RequestCase{"MissingChild",
                                  [](rt::ArtRequests& r) { r.requireChild("parts.Face", "_in"); },
                                  {"good/parts.json: symbol \"parts.Face\": no child \"_in\""}},
                      RequestCase{"LabelOfMissingSymbolNamesTheSymbol",
                                  [](rt::ArtRequests& r) {
                                      // A label asked of an absent symbol is reported as the
                                      // absent symbol, without naming the label. The second
                                      // request shows that the check carries on after a fault and
                                      // keeps the order of the requests.
                                      r.requireLabel("mc.Gone", "start");
                                      r.requireChild("mc.Cover", "_out");
                                  },
                                  {"no symbol \"mc.Gone\"", "no child \"_out\""}}),
    [](const ::testing::TestParamInfo<RequestCase>& i) { return std::string(i.param.name); });

// The timeline rule of a wait, on a dialog whose art stops on frame 8 before its opening has
// reached "POP_ANIM_END" on frame 10, and on a dialog that gets it right.
constexpr const char* kDialogs = R"({"symbols": [
  {"name": "pop.Early", "frames": 18,
   "labels": {"2": "POP_OPEN", "10": "POP_ANIM_END", "11": "POP_CLOSE"},
   "scripts": {"1": ["stop"], "8": ["stop"]}},
  {"name": "pop.Good", "frames": 18,
   "labels": {"2": "POP_OPEN", "10": "POP_ANIM_END", "11": "POP_CLOSE"},
   "scripts": {"1": ["stop"], "18": ["stop"]}},
  {"name": "pop.Face", "kind": "picture", "width": 10, "height": 10}]})";

struct WaitCase {
    const char* name;
    const char* symbol;
    const char* from;
    const char* awaited;
    // The frame on which the code itself stops the clip, or 0 when it does not, which leaves only
    // the stops in the art.
    int codeStop;
    const char* fault;  // empty: the rule holds
};

class WaitRule : public ::testing::TestWithParam<WaitCase> {};

// Playing from one label reaches the awaited one only if no stop comes first, whether from the art
// or from code. In pop.Early play starts on frame 2, so the stop on frame 1 does not matter, but
// the one on frame 8 comes before the awaited frame 10.
TEST_P(WaitRule, AwaitedLabelLiesBetweenTheStartAndTheFirstStop) {
    const auto& c = GetParam();
    rt::Library lib;
    // The name given here opens the fault lines, so they can be compared whole instead of by
    // substring.
    ASSERT_TRUE(lib.loadTexts({{"pop.json", kDialogs}}).ok());
    rt::ArtRequests wanted;
    wanted.requireWait(c.symbol, c.from, c.awaited, c.codeStop);
    auto got = lib.checkRequested(wanted.entries());
    if (std::string(c.fault).empty()) {
        // Compared with an empty list rather than tested for emptiness, so that a failure prints
        // the unexpected lines.
        EXPECT_EQ(got, std::vector<std::string>{});
    } else {
        ASSERT_EQ(got.size(), 1u) << ::testing::PrintToString(got);
        EXPECT_EQ(got[0], c.fault);
    }
}

// The limits are inclusive: a stop on frame 10 still reaches the label there, while one on frame 9
// does not. A code stop may be at most the frame count, so 18 is accepted and 19 is a fault of its
// own.
INSTANTIATE_TEST_SUITE_P(
    Library, WaitRule,
    ::testing::Values(
        WaitCase{"StopOnTheAwaitedFrame", "pop.Good", "POP_OPEN", "POP_ANIM_END", 10, ""},
        WaitCase{"NoStopBeforeTheArtsLast", "pop.Good", "POP_OPEN", "POP_ANIM_END", 0, ""},
        WaitCase{"CodeStopsBeforeTheLabel", "pop.Good", "POP_OPEN", "POP_ANIM_END", 9,
                 "pop.json: symbol \"pop.Good\": label \"POP_ANIM_END\" on frame 10 lies after "
                 "the stop on frame 9: code that plays from \"POP_OPEN\" waits for it in vain"},
        WaitCase{"ArtStopsBeforeTheLabel", "pop.Early", "POP_OPEN", "POP_ANIM_END", 10,
                 "pop.json: symbol \"pop.Early\": label \"POP_ANIM_END\" on frame 10 lies "
                 "after the stop on frame 8: code that plays from \"POP_OPEN\" waits for it in "
                 "vain"},
        WaitCase{"LabelBeforeTheStart", "pop.Good", "POP_CLOSE", "POP_ANIM_END", 18,
                 "pop.json: symbol \"pop.Good\": label \"POP_ANIM_END\" on frame 10 lies before "
                 "\"POP_CLOSE\" on frame 11, where code plays from"},
        WaitCase{"MissingLabel", "pop.Good", "POP_OPEN", "POP_END", 10,
                 "pop.json: symbol \"pop.Good\": no label \"POP_END\" for the wait for "
                 "\"POP_END\""},
        WaitCase{"CodeStopBeyondTheFrames", "pop.Good", "POP_OPEN", "POP_ANIM_END", 19,
                 "pop.json: symbol \"pop.Good\": code stops on frame 19, beyond the frame "
                 "count 18"},
        WaitCase{"NotAClip", "pop.Face", "POP_OPEN", "POP_ANIM_END", 0,
                 "pop.json: symbol \"pop.Face\": is not a clip, so no wait for "
                 "\"POP_ANIM_END\""}),
    [](const ::testing::TestParamInfo<WaitCase>& i) { return std::string(i.param.name); });

// The art shipped with the game must load as a whole.
TEST(ShippedArt, EveryManifestUnderAssetsArtLoads) {
    rt::Library lib;
    auto r = lib.loadFolder(std::filesystem::path(ZEMDO_SOURCE_DIR) / "assets/art");
    EXPECT_TRUE(r.ok()) << ::testing::PrintToString(r.errors);
    // Looks up one known symbol as well, because a load that found no manifests could report no
    // errors either.
    EXPECT_NE(lib.symbol("test.TestScene"), nullptr);
}

}  // namespace
