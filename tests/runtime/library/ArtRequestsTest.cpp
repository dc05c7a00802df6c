#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "runtime/library/ArtRequests.h"
#include "runtime/library/Library.h"

namespace {

const std::filesystem::path kFixtures =
    std::filesystem::path(ZEMDO_SOURCE_DIR) / "tests/runtime/library/fixtures";

struct RequestCase {
    const char* name;
    void (*ask)(rt::ArtRequests&);
    std::vector<std::string> missing;  // each a substring of one line, in order
};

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
    ASSERT_EQ(got.size(), GetParam().missing.size()) << ::testing::PrintToString(got);
    for (std::size_t i = 0; i < got.size(); ++i)
        EXPECT_THAT(got[i], ::testing::HasSubstr(GetParam().missing[i]));
}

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
                                      r.requireLabel("mc.Gone", "start");
                                      r.requireChild("mc.Cover", "_out");
                                  },
                                  {"no symbol \"mc.Gone\"", "no child \"_out\""}}),
    [](const ::testing::TestParamInfo<RequestCase>& i) { return std::string(i.param.name); });

// The art shipped with the game must load as a whole.
TEST(ShippedArt, EveryManifestUnderAssetsArtLoads) {
    rt::Library lib;
    auto r = lib.loadFolder(std::filesystem::path(ZEMDO_SOURCE_DIR) / "assets/art");
    EXPECT_TRUE(r.ok()) << ::testing::PrintToString(r.errors);
    EXPECT_NE(lib.symbol("test.TestScene"), nullptr);
}

}  // namespace
